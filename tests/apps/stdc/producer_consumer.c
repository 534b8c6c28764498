/* A producer and a consumer over a bounded buffer with timed waits, once
 * with <pthread.h> (the consumer's condition on the monotonic clock) and
 * once with C11 <threads.h>; and timed waits that time out. Only the main
 * thread prints. */
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <threads.h>
#include <time.h>

/* Passes the numbers 1 to 300 through a four-slot ring guarded by Lock, then checks how timed
   waits end. pthread_side sets up the conditions before it starts produce and consume, and reads
   the total only after joining both. c11_side does a one-value handoff with c11_worker, then tries
   to lock a mutex that holder keeps until told to let go. main runs the two sides in turn, so
   their threads never overlap. */
enum { kSlots = 4, kItems = 300 };

static pthread_mutex_t Lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t NotFull;
static pthread_cond_t NotEmpty;
static int Buffer[kSlots];
static int Count = 0, Head = 0;

static struct timespec in_a_while(clockid_t clock, long milliseconds) {
  struct timespec deadline;
  clock_gettime(clock, &deadline);
  deadline.tv_nsec += milliseconds % 1000 * 1000000;
  /* The carry into seconds has to be taken before the next line reduces tv_nsec. With 980000000 ns
     on the clock and 50 ms asked for, the sum is 1030000000, which becomes one more second and
     30000000 ns. */
  deadline.tv_sec += milliseconds / 1000 + deadline.tv_nsec / 1000000000;
  deadline.tv_nsec %= 1000000000;
  return deadline;
}

/* Either side waits at most 50 ms at a time and then looks again, as a
 * program that also has other things to do would. */
static void* produce(void* argument) {
  (void)argument;
  for (int item = 1; item <= kItems; ++item) {
    pthread_mutex_lock(&Lock);
    /* The result of the wait is ignored because a signal, a timeout and a spurious wakeup all lead
       to the same fresh look at Count. */
    while (Count == kSlots) {
      struct timespec deadline = in_a_while(CLOCK_REALTIME, 50);
      pthread_cond_timedwait(&NotFull, &Lock, &deadline);
    }
    /* The free slot lies Count places after the oldest item: with Head 3 and Count 2 the item goes
       to index 1, and Count becomes 3. */
    Buffer[(Head + Count++) % kSlots] = item;
    pthread_cond_signal(&NotEmpty);
    pthread_mutex_unlock(&Lock);
  }
  return NULL;
}

static void* consume(void* argument) {
  long long* total = argument;
  for (int taken = 0; taken < kItems; ++taken) {
    pthread_mutex_lock(&Lock);
    while (Count == 0) {
      /* NotEmpty is initialised with the monotonic clock, so its deadline must be read from that
         clock; produce uses the realtime clock for NotFull, which has default attributes. */
      struct timespec deadline = in_a_while(CLOCK_MONOTONIC, 50);
      pthread_cond_timedwait(&NotEmpty, &Lock, &deadline);
    }
    *total += Buffer[Head];
    Head = (Head + 1) % kSlots;
    --Count;
    pthread_cond_signal(&NotFull);
    pthread_mutex_unlock(&Lock);
  }
  return NULL;
}

static mtx_t C11Lock;
static cnd_t C11Ready;
static int C11Value = 0;
static tss_t C11Key;

static int c11_worker(void* argument) {
  tss_set(C11Key, argument);
  mtx_lock(&C11Lock);
  C11Value = *(int*)tss_get(C11Key);
  cnd_signal(&C11Ready);
  mtx_unlock(&C11Lock);
  return C11Value + 1;
}

static mtx_t Held;
static int HolderHolds = 0, HolderMayGo = 0;

static int holder(void* argument) {
  (void)argument;
  mtx_lock(&Held);
  __atomic_store_n(&HolderHolds, 1, __ATOMIC_RELEASE);
  while (!__atomic_load_n(&HolderMayGo, __ATOMIC_ACQUIRE))
    thrd_yield();
  mtx_unlock(&Held);
  return 0;
}

static void pthread_side(void) {
  pthread_condattr_t monotonic;
  pthread_condattr_init(&monotonic);
  pthread_condattr_setclock(&monotonic, CLOCK_MONOTONIC);
  pthread_cond_init(&NotEmpty, &monotonic);
  pthread_cond_init(&NotFull, NULL);
  long long total = 0;
  pthread_t producer, consumer;
  pthread_create(&consumer, NULL, consume, &total);
  pthread_create(&producer, NULL, produce, NULL);
  pthread_join(producer, NULL);
  pthread_join(consumer, NULL);
  printf("consumed total: %lld (expected %d), left: %d\n", total, kItems * (kItems + 1) / 2, Count);

  pthread_mutex_lock(&Lock);
  struct timespec soon = in_a_while(CLOCK_MONOTONIC, 20);
  printf("timed wait with nobody signalling: %s",
         pthread_cond_timedwait(&NotEmpty, &Lock, &soon) == ETIMEDOUT ? "ETIMEDOUT" : "?");
  struct timespec past = {0, 0};
  printf(", with a deadline passed: %s",
         pthread_cond_timedwait(&NotFull, &Lock, &past) == ETIMEDOUT ? "ETIMEDOUT" : "?");
  printf(", then unlocked: %d\n", pthread_mutex_unlock(&Lock));
  struct timespec bad = {0, 1000000000};
  printf("invalid deadline: %s\n",
         pthread_cond_timedwait(&NotFull, &Lock, &bad) == EINVAL ? "EINVAL" : "?");
  pthread_cond_destroy(&NotEmpty);
  pthread_cond_destroy(&NotFull);
  pthread_condattr_destroy(&monotonic);
}

static void c11_side(void) {
  mtx_init(&C11Lock, mtx_timed);
  cnd_init(&C11Ready);
  tss_create(&C11Key, NULL);
  static int seven = 7;
  thrd_t thread;
  /* Taken before the worker starts, so the worker can set C11Value and signal only once
     cnd_timedwait has released the lock; the signal cannot come too early. */
  mtx_lock(&C11Lock);
  thrd_create(&thread, c11_worker, &seven);
  struct timespec deadline;
  timespec_get(&deadline, TIME_UTC);
  deadline.tv_sec += 5;
  int waited = thrd_success;
  while (C11Value == 0 && waited == thrd_success)
    waited = cnd_timedwait(&C11Ready, &C11Lock, &deadline);
  mtx_unlock(&C11Lock);
  int result = 0;
  thrd_join(thread, &result);
  printf("C11: value %d, thread result %d, wait %s\n", C11Value, result,
         waited == thrd_success ? "thrd_success" : "timed out");

  mtx_init(&Held, mtx_timed);
  thrd_create(&thread, holder, NULL);
  /* Waits until holder really has the mutex; otherwise the timed lock below could win it. */
  while (!__atomic_load_n(&HolderHolds, __ATOMIC_ACQUIRE))
    thrd_yield();
  timespec_get(&deadline, TIME_UTC);
  deadline.tv_nsec += 20000000;
  if (deadline.tv_nsec >= 1000000000) {
    deadline.tv_nsec -= 1000000000;
    ++deadline.tv_sec;
  }
  int timed = mtx_timedlock(&Held, &deadline);
  int busy = mtx_trylock(&Held);
  printf("C11 timed lock of a held mutex: %s, trylock: %s\n",
         timed == thrd_timedout ? "thrd_timedout" : "?", busy == thrd_busy ? "thrd_busy" : "?");
  __atomic_store_n(&HolderMayGo, 1, __ATOMIC_RELEASE);
  printf("C11 join of the holder: %s", thrd_join(thread, NULL) == thrd_success ? "yes" : "?");
  /* The deadline has already passed, but a free mutex is taken at once without looking at it, and
     the join guarantees that holder has unlocked. */
  printf(", then timed lock: %s\n",
         mtx_timedlock(&Held, &deadline) == thrd_success ? "thrd_success" : "?");
  mtx_unlock(&Held);
  mtx_destroy(&Held);
  cnd_destroy(&C11Ready);
  mtx_destroy(&C11Lock);
  tss_delete(C11Key);
}

int main(void) {
  pthread_side();
  c11_side();
  return 0;
}
