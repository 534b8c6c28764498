// The main thread and a worker throw and catch at the same time, each as many
// times as the argument says; each must catch exactly what it threw, with
// the runtime's per-thread counts right at every step.
#include <stdio.h>
#include <stdlib.h>

#include <exception>

#include <tavix/application.h>

namespace {

struct Token {
  tavix_handle thread;
  long sequence;
};

const tavix_api* Table = nullptr;
long Rounds = 0;
int WorkerStarted = 0;

void throw_token(tavix_handle self, long sequence) {
  throw Token{self, sequence};
}

// The number of throws that came back wrong.
long throw_and_catch(tavix_handle self) {
  long wrong = 0;
  for (long i = 0; i < Rounds; ++i) {
    try {
      throw_token(self, i);
    } catch (const Token& token) {
      if (token.thread != self || token.sequence != i || std::uncaught_exceptions() != 0)
        ++wrong;
      // A nested exception inside the handler: the caught stack is per thread.
      try {
        throw_token(self, -i);
      } catch (const Token& inner) {
        if (inner.sequence != -i || inner.thread != self)
          ++wrong;
      }
      if (std::current_exception() == nullptr)
        ++wrong;
    }
  }
  return wrong;
}

TAVIX_CALL uint64_t worker(void*) {
  __atomic_store_n(&WorkerStarted, 1, __ATOMIC_RELEASE);
  return static_cast<uint64_t>(throw_and_catch(Table->thread_self()));
}

}  // namespace

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  Table = api;
  Rounds = strtol(api->arguments, nullptr, 10);
  tavix_handle other = api->thread_create(worker, nullptr, 0);
  if (other == 0)
    return 2;
  // The first sleep releases the worker; from then on both run at once.
  while (__atomic_load_n(&WorkerStarted, __ATOMIC_ACQUIRE) == 0)
    api->runtime_sleep(1);
  long main_wrong = throw_and_catch(api->thread_self());
  uint64_t worker_wrong = 0;
  if (api->thread_join(other, &worker_wrong) != 0)
    return 3;
  char line[80];
  snprintf(line, sizeof line, "wrong: main %ld worker %llu\n", main_wrong,
           static_cast<unsigned long long>(worker_wrong));
  api->text_write(line);
  return 0;
}
