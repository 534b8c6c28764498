/* A small thread pool on <pthread.h>: workers take tasks from a queue under
 * a mutex and two conditions, keep a per-thread tally in a key whose
 * destructor hands it in, and meet a once routine, a recursive and an
 * error-checking mutex, pthread_exit, a detached thread and trylock. Only
 * the main thread prints, after the workers are done. */
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

/* Squares the tasks 1 to 200 on four workers and adds up the results under Lock, then exercises
   other pthread calls one at a time. main fills Queue, waits for Finished to reach kTasks, sets
   Closing and joins the workers; each worker's exit runs hand_in, so the tallies are complete once
   the joins return. After that come the error-checking mutex, a mutex held across threads,
   detached threads that report through DetachedRan, and shared_stream, where four threads write to
   one temporary file. */
enum { kWorkers = 4, kTasks = 200 };

static pthread_mutex_t Lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t WorkReady = PTHREAD_COND_INITIALIZER;
static pthread_cond_t AllDone = PTHREAD_COND_INITIALIZER;
static int Queue[kTasks];
/* Taken <= Queued <= kTasks holds throughout: both indexes only grow, so each slot is used once
   and needs no wrap-around. */
static int Queued = 0, Taken = 0, Finished = 0;
static long long Sum = 0;
static int Closing = 0;

static pthread_key_t Tally;
static int TalliesHandedIn = 0;
static int TasksCounted = 0;
static pthread_once_t Once = PTHREAD_ONCE_INIT;
static int OnceRuns = 0;
static pthread_mutex_t Recursive;
static int RecursiveDepthReached = 0;

/* Runs on the exiting worker's own thread and takes Lock, so a worker must have released Lock
   before pthread_exit. */
static void hand_in(void* tally) {
  pthread_mutex_lock(&Lock);
  ++TalliesHandedIn;
  TasksCounted += *(int*)tally;
  pthread_mutex_unlock(&Lock);
  free(tally);
}

static void count_once(void) {
  ++OnceRuns;
}

static void* worker(void* argument) {
  (void)argument;
  pthread_once(&Once, count_once);
  int* tally = calloc(1, sizeof *tally);
  pthread_setspecific(Tally, tally);
  pthread_mutex_lock(&Recursive);
  /* A second lock by the same thread succeeds only because Recursive has the recursive type, and
     it takes two unlocks to free it. */
  pthread_mutex_lock(&Recursive);
  ++RecursiveDepthReached;
  pthread_mutex_unlock(&Recursive);
  pthread_mutex_unlock(&Recursive);
  pthread_mutex_lock(&Lock);
  for (;;) {
    while (Taken == Queued && !Closing)
      pthread_cond_wait(&WorkReady, &Lock);
    /* Reached with the queue empty only when Closing is set, so queued tasks are finished before a
       worker leaves; the break keeps Lock held for the unlock after the loop. */
    if (Taken == Queued)
      break;
    int task = Queue[Taken++];
    /* Squaring and the tally happen unlocked so that other workers can take tasks; the tally
       belongs to this thread alone. */
    pthread_mutex_unlock(&Lock);
    long long square = (long long)task * task;
    ++*(int*)pthread_getspecific(Tally);
    if (task % 50 == 0)
      sched_yield();
    pthread_mutex_lock(&Lock);
    Sum += square;
    if (++Finished == kTasks)
      pthread_cond_broadcast(&AllDone);
  }
  pthread_mutex_unlock(&Lock);
  /* The value goes to the joiner; the tally still goes to its destructor. */
  pthread_exit((void*)(long)(pthread_equal(pthread_self(), pthread_self()) ? 7 : 0));
}

/* Several threads at once on one stream: stdio's own locks keep each line
 * whole. */
enum { kWriters = 3, kLinesEach = 400 };
static FILE* Shared;

static void* write_lines(void* argument) {
  long writer = (long)argument;
  for (int line = 0; line < kLinesEach; ++line) {
    fprintf(Shared, "writer %ld line %03d of the shared stream\n", writer, line);
    if (line % 100 == 0)
      sched_yield();
  }
  return NULL;
}

static void shared_stream(void) {
  Shared = tmpfile();
  /* A 39-byte line does not divide 256 evenly, so a buffer of that size fills in the middle of a
     line, where unlocked writers would mix their text. */
  setvbuf(Shared, NULL, _IOFBF, 256);
  pthread_t writers[kWriters];
  for (long i = 0; i < kWriters; ++i)
    pthread_create(&writers[i], NULL, write_lines, (void*)(i + 1));
  write_lines((void*)0L);
  for (int i = 0; i < kWriters; ++i)
    pthread_join(writers[i], NULL);
  rewind(Shared);
  char line[128];
  int whole = 0, counts[kWriters + 1] = {0};
  long writer;
  int number;
  while (fgets(line, sizeof line, Shared) != NULL) {
    char tail[64];
    /* The number must be the next one expected from that writer, so a torn or lost line leaves
       counts behind and that writer's later lines fail too. The range check on writer has to come
       before it indexes counts. */
    if (sscanf(line, "writer %ld line %d of the %63[^\n]", &writer, &number, tail) == 3 &&
        writer >= 0 && writer <= kWriters && number == counts[writer]) {
      ++counts[writer];
      ++whole;
    }
  }
  fclose(Shared);
  printf("shared stream: %d whole lines in order of %d\n", whole, (kWriters + 1) * kLinesEach);
}

static pthread_mutex_t Held = PTHREAD_MUTEX_INITIALIZER;
static int TryResult = -1, UnlockResult = -1;

static void* try_held(void* argument) {
  (void)argument;
  TryResult = pthread_mutex_trylock(&Held);
  UnlockResult = pthread_mutex_unlock(&Held);
  return NULL;
}

static pthread_mutex_t DetachedLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t DetachedDone = PTHREAD_COND_INITIALIZER;
static int DetachedRan = 0;

static void* detached(void* argument) {
  pthread_mutex_lock(&DetachedLock);
  DetachedRan = *(int*)argument;
  pthread_cond_signal(&DetachedDone);
  pthread_mutex_unlock(&DetachedLock);
  return NULL;
}

int main(void) {
  pthread_key_create(&Tally, hand_in);
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&Recursive, &attributes);

  pthread_t workers[kWorkers];
  for (int i = 0; i < kWorkers; ++i)
    if (pthread_create(&workers[i], NULL, worker, NULL) != 0)
      return 1;
  /* Holding Lock for the whole fill means no task is taken until the wait below releases it. */
  pthread_mutex_lock(&Lock);
  for (int task = 1; task <= kTasks; ++task) {
    Queue[Queued++] = task;
    pthread_cond_signal(&WorkReady);
  }
  /* Finished, not Taken, is tested because Taken rises before the square is added to Sum. */
  while (Finished < kTasks)
    pthread_cond_wait(&AllDone, &Lock);
  Closing = 1;
  pthread_cond_broadcast(&WorkReady);
  pthread_mutex_unlock(&Lock);
  int all_seven = 1;
  for (int i = 0; i < kWorkers; ++i) {
    void* result = NULL;
    pthread_join(workers[i], &result);
    all_seven = all_seven && (long)result == 7;
  }
  /* For 200 tasks the expected value is 200 * 201 * 401 / 6 = 2686700. */
  printf("sum of squares 1..%d: %lld (expected %lld)\n", kTasks, Sum,
         (long long)kTasks * (kTasks + 1) * (2 * kTasks + 1) / 6);
  printf("tallies handed in: %d, tasks counted: %d\n", TalliesHandedIn, TasksCounted);
  printf("once ran: %d, recursive depth reached by: %d, pthread_exit values: %d\n", OnceRuns,
         RecursiveDepthReached, all_seven);

  /* Changing the attributes affects only mutexes initialised from now on; Recursive keeps its
     type. */
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_t checked;
  pthread_mutex_init(&checked, &attributes);
  pthread_mutex_lock(&checked);
  printf("error-checking relock: %s", pthread_mutex_lock(&checked) == EDEADLK ? "EDEADLK" : "?");
  pthread_mutex_unlock(&checked);
  printf(", unlock when free: %s\n", pthread_mutex_unlock(&checked) == EPERM ? "EPERM" : "?");
  pthread_mutex_destroy(&checked);
  pthread_mutexattr_destroy(&attributes);

  pthread_t other;
  pthread_mutex_lock(&Held);
  pthread_create(&other, NULL, try_held, NULL);
  pthread_join(other, NULL);
  printf("trylock of a held mutex: %s, unlock by another thread: %s\n",
         TryResult == EBUSY ? "EBUSY" : "?", UnlockResult == EPERM ? "EPERM" : "?");
  printf("destroy while held: %s\n", pthread_mutex_destroy(&Held) == EBUSY ? "EBUSY" : "?");
  pthread_mutex_unlock(&Held);

  /* The value must not be 0, since DetachedRan == 0 means the thread has not run yet. */
  static int token = 42;
  pthread_attr_t detach;
  pthread_attr_init(&detach);
  pthread_attr_setdetachstate(&detach, PTHREAD_CREATE_DETACHED);
  pthread_mutex_lock(&DetachedLock);
  pthread_create(&other, &detach, detached, &token);
  while (DetachedRan == 0)
    pthread_cond_wait(&DetachedDone, &DetachedLock);
  pthread_mutex_unlock(&DetachedLock);
  printf("detached thread ran: %d, join of it: %s\n", DetachedRan,
         pthread_join(other, NULL) == EINVAL ? "EINVAL" : "?");
  /* More threads than any host's slots, one after another: detached ones
   * give theirs back. */
  int started = 0;
  for (int i = 0; i < 40; ++i) {
    pthread_mutex_lock(&DetachedLock);
    /* Reset before the new thread starts, or the 42 left by the last one would end the wait at
       once. */
    DetachedRan = 0;
    started += pthread_create(&other, &detach, detached, &token) == 0;
    while (DetachedRan == 0)
      pthread_cond_wait(&DetachedDone, &DetachedLock);
    pthread_mutex_unlock(&DetachedLock);
  }
  printf("detached threads started one after another: %d\n", started);
  printf("join of self: %s, join of nothing: %s\n",
         pthread_join(pthread_self(), NULL) == EDEADLK ? "EDEADLK" : "?",
         pthread_join(9999, NULL) == ESRCH ? "ESRCH" : "?");
  pthread_attr_destroy(&detach);
  pthread_key_delete(Tally);
  shared_stream();
  return 0;
}
