// std::thread's compiled part, in place of the one in GCC's library: that
// one is built for glibc, whose pthread_t has 8 bytes where newlib's has 4,
// so its join and detach read (and join wrote) the neighbour's bytes too.
// Its own archive, so that only a program that uses std::thread takes it,
// ahead of GCC's library.
#include <errno.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace {

// A thread's start: the state runs once and is released; an exception that
// leaves it ends the program, as the standard has it.
void* run_state(void* state) noexcept {
  std::thread::_State_ptr owned(static_cast<std::thread::_State*>(state));
  owned->_M_run();
  return nullptr;
}

}  // namespace

namespace std {

thread::_State::~_State() = default;

void thread::_M_start_thread(_State_ptr state, void (*)()) {
  int error = pthread_create(&_M_id._M_thread, nullptr, run_state, state.get());
  if (error != 0)
    __throw_system_error(error);
  state.release();
}

void thread::join() {
  int error = _M_id == id() ? EINVAL : pthread_join(_M_id._M_thread, nullptr);
  if (error != 0)
    __throw_system_error(error);
  _M_id = id();
}

void thread::detach() {
  int error = _M_id == id() ? EINVAL : pthread_detach(_M_id._M_thread);
  if (error != 0)
    __throw_system_error(error);
  _M_id = id();
}

unsigned int thread::hardware_concurrency() noexcept {
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  return processors > 0 ? static_cast<unsigned int>(processors) : 0;
}

namespace this_thread {

void __sleep_for(chrono::seconds seconds, chrono::nanoseconds nanoseconds) {
  timespec left{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
  while (nanosleep(&left, &left) == -1 && errno == EINTR) {
  }
}

}  // namespace this_thread

}  // namespace std
