// A program that runs one case under qorven.dll's TavixRun, with an entry
// and a descriptor of its own: the case is named by TAVIX_PROBE, so that the
// command line is the test's to choose. What it prints and its exit code are
// what the tests compare.
#include <windows.h>
#include <xmmintrin.h>

#include <tavix/tavix.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Everything the host offers without a window or audio.
constexpr uint64_t kServicesWithoutWindow = 0x6D;

const tavix_api* Api = nullptr;
int32_t ExitCode = 0;

void say(const std::string& text) {
  Api->text_write(text.c_str());
}

int32_t return_exit_code(const tavix_api* api) {
  Api = api;
  return ExitCode;
}

// Names each check that fails on the output, where the test shows it; the
// entry's result is 1 when any failed.
class Checks {
 public:
  explicit Checks(const tavix_api* api) : api_(api) {}

  void expect(bool holds, const char* what) {
    if (holds)
      return;
    api_->text_write(("check failed: " + std::string(what) + "\n").c_str());
    failed_ = true;
  }

  int32_t result() const { return failed_ ? 1 : 0; }

 private:
  const tavix_api* api_;
  bool failed_ = false;
};

int32_t print_arguments(const tavix_api* api) {
  Api = api;
  say("[" + std::string(api->arguments) + "]");
  return 0;
}

// Output that goes where the standard output handle points at the time.
bool follows_the_output_handle(const tavix_api* api) {
  char folder[MAX_PATH];
  char path[MAX_PATH];
  if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "tvx", 0, path) == 0)
    return false;
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  api->text_write("moved");
  SetStdHandle(STD_OUTPUT_HANDLE, output);
  char text[16] = {};
  DWORD read = 0;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ReadFile(file, text, sizeof text - 1, &read, nullptr);
  CloseHandle(file);
  return std::string_view(text, read) == "moved";
}

int32_t write_text(const tavix_api* api) {
  api->text_write("a\nb");
  api->text_write("");
  api->text_write(nullptr);
  Checks checks(api);
  checks.expect(api->text_style(6) == -1, "text_style(6) is -1");
  checks.expect(api->text_style(3) == 0, "text_style(3) is 0");
  checks.expect(follows_the_output_handle(api), "a new output handle is used");
  return checks.result();
}

// Turning the main fiber back into a thread behind the scheduler's back
// makes its clean-up fail.
int32_t leave_the_fiber(const tavix_api*) {
  return ConvertFiberToThread() ? 0 : 1;
}

int32_t read_clocks(const tavix_api* api) {
  const uint64_t first = api->time_ns();
  const uint64_t second = api->time_ns();
  const uint64_t waited = api->time_delay(2000000);
  const uint64_t third = api->time_ns();
  date_time now{};
  const int32_t filled = api->time_now(&now);
  const uint64_t unix_ns = api->time_unix();
  std::printf("%04u-%02u-%02u %02u:%02u:%02u.%09u %u %llu\n", unsigned{now.year},
              unsigned{now.month}, unsigned{now.day}, unsigned{now.hour}, unsigned{now.minute},
              unsigned{now.second}, now.nanosecond, unsigned{now.weekday},
              static_cast<unsigned long long>(unix_ns));
  std::fflush(stdout);
  Checks checks(api);
  // Started within the last ten seconds, however loaded the machine.
  checks.expect(first < 10000000000ull, "time_ns counts from the start of the run");
  checks.expect(second >= first, "time_ns never goes back");
  checks.expect(waited >= 2000000, "time_delay waits at least what was asked");
  checks.expect(third - second >= waited, "time_delay's result is at most the time it took");
  checks.expect(filled == 0, "time_now fills a record");
  checks.expect(api->time_now(nullptr) == -1, "time_now(null) is -1");
  checks.expect(now.nanosecond % 1000000 == 0, "time_now has millisecond precision");
  checks.expect(api->tick_rate > 0 && api->time_ticks() > 0, "the tick counter runs");
  return checks.result();
}

int32_t read_the_table(const tavix_api* api) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(api);
  const auto zero = [bytes](std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to; ++at) {
      if (bytes[at] != 0)
        return false;
    }
    return true;
  };
  const bool reserved_zero = zero(1136, 1152) && zero(1292, 1296) && zero(1432, 1456) &&
                             zero(1512, 1520) && zero(1536, 1544);
  Checks checks(api);
  checks.expect(api->size == 1576 && api->api_level == 23, "size 1576, level 23");
  checks.expect(api->display_width == 960 && api->display_height == 640, "display 960 x 640");
  checks.expect(reserved_zero, "reserved words are zero");
  checks.expect(api->arguments != nullptr, "the arguments are there");
  checks.expect(api->text_write != nullptr && api->text_style != nullptr,
                "the console slots are there");
  return checks.result();
}

TAVIX_CALL uint64_t answer(void* argument) {
  return reinterpret_cast<uintptr_t>(argument) + 1;
}

TAVIX_CALL int32_t add(uint64_t a, uint64_t b, uint64_t, uint32_t) {
  return static_cast<int32_t>(a + b);
}

// The scheduler, sync and dispatch slots reached through the table.
int32_t use_threads(const tavix_api* api) {
  Checks checks(api);
  checks.expect(api->thread_self() == 1, "the entry runs as thread 1");
  const tavix_handle worker = api->thread_create(answer, reinterpret_cast<void*>(41), 0);
  uint64_t result = 0;
  checks.expect(worker != 0 && api->thread_join(worker, &result) == 0 && result == 42,
                "a thread is created and joined with its result");
  const tavix_handle mutex = api->mutex_create();
  checks.expect(api->mutex_lock(mutex) == 0 && api->mutex_unlock(mutex) == 0 &&
                    api->mutex_destroy(mutex) == 0,
                "a mutex is locked, unlocked and destroyed");
  const uint64_t request = api->dispatch_submit(add, 2, 3, 0, 0);
  api->runtime_sleep(1);  // the scheduler's sleep: it serves main work
  int32_t sum = 0;
  checks.expect(request != 0 && api->dispatch_wait(request, 0, &sum) == 1 && sum == 5,
                "a dispatch request is served by the sleep slot");
  return checks.result();
}

// The entry starts from the default floating-point control state, whatever
// the carrier left (main spoils it first).
int32_t read_float_control(const tavix_api* api) {
  uint16_t x87_control = 0;
  asm volatile("fnstcw %0" : "=m"(x87_control));
  const unsigned mxcsr = _mm_getcsr();
  Checks checks(api);
  checks.expect((mxcsr & ~0x3Fu) == 0x1F80, "MXCSR control is 0x1F80");
  checks.expect(x87_control == 0x037F, "the x87 control word is 0x037F");
  return checks.result();
}

void spoil_float_control() {
  const uint16_t x87_control = 0x0C7F;  // round toward zero, single precision
  asm volatile("fldcw %0" : : "m"(x87_control));
  _mm_setcsr(0xFFC0);  // flush to zero, denormals are zero, round toward zero
}

MEMORY_BASIC_INFORMATION query(const void* address) {
  MEMORY_BASIC_INFORMATION region{};
  VirtualQuery(address, &region, sizeof region);
  return region;
}

// The first block of a fresh region sits right after its 32-byte header, at
// the start of the reservation; emptied, the region is kept for the next
// region of its size.
int32_t use_heap_pages(const tavix_api* api) {
  Checks checks(api);
  auto* block = static_cast<char*>(api->heap_alloc(100000));
  checks.expect(block != nullptr, "a block of 100000 bytes is given");
  if (block == nullptr)
    return checks.result();
  std::memset(block, 0x5A, 100000);
  const MEMORY_BASIC_INFORMATION held = query(block);
  checks.expect(held.AllocationBase == block - 32, "the block starts its reservation");
  checks.expect(held.State == MEM_COMMIT && held.Protect == PAGE_READWRITE,
                "its pages are committed read-write");
  checks.expect(api->heap_free(block) == 0, "heap_free gives 0");
  checks.expect(api->heap_alloc(100000) == block, "the emptied region serves the next one");
  return checks.result();
}

// The region goes back to the system behind the heap's back, so that the
// heap's own release at the end fails.
int32_t steal_heap_pages(const tavix_api* api) {
  auto* block = static_cast<char*>(api->heap_alloc(64));
  return block != nullptr && VirtualFree(block - 32, 0, MEM_RELEASE) ? 7 : 1;
}

struct DescriptorCase {
  const char* name;
  bool entry;
  bool descriptor;
  tavix_descriptor value;
};

constexpr tavix_descriptor kFitting{
    32, 1, 0, TAVIX_STARTUP_API_BYTES, TAVIX_STARTUP_API_LEVEL, kServicesWithoutWindow};

tavix_descriptor changed(tavix_descriptor descriptor, void (*change)(tavix_descriptor&)) {
  change(descriptor);
  return descriptor;
}

const DescriptorCase DescriptorCases[] = {
    {"fitting", true, true, kFitting},
    {"null_entry", false, true, kFitting},
    {"null_descriptor", true, false, kFitting},
    {"null_both", false, false, kFitting},
    {"size_16", true, true, changed(kFitting, [](tavix_descriptor& d) { d.size = 16; })},
    {"size_16_parallel", true, true,
     changed(kFitting,
             [](tavix_descriptor& d) {
               d.size = 16;
               d.services |= SERVICE_PARALLEL_THREADS;
             })},
    {"parallel", true, true,
     changed(kFitting, [](tavix_descriptor& d) { d.services |= SERVICE_PARALLEL_THREADS; })},
    {"size_40_parallel", true, true,
     changed(kFitting,
             [](tavix_descriptor& d) {
               d.size = 40;
               d.services |= SERVICE_PARALLEL_THREADS;
             })},
    {"minor_1", true, true, changed(kFitting, [](tavix_descriptor& d) { d.version_minor = 1; })},
    {"api_24", true, true, changed(kFitting, [](tavix_descriptor& d) { d.api_level = 24; })},
    {"bytes_1577", true, true, changed(kFitting, [](tavix_descriptor& d) { d.api_bytes = 1577; })},
    {"largest", true, true,
     changed(kFitting,
             [](tavix_descriptor& d) {
               d.api_bytes = TAVIX_API_SIZE;
               d.api_level = TAVIX_API_LEVEL;
             })},
    {"graphics", true, true,
     changed(kFitting, [](tavix_descriptor& d) { d.services |= SERVICE_GRAPHICS; })},
    {"audio", true, true,
     changed(kFitting, [](tavix_descriptor& d) { d.services |= SERVICE_AUDIO; })},
};

struct EntryCase {
  const char* name;
  tavix_entry entry;
};

const EntryCase EntryCases[] = {
    {"arguments", print_arguments},     {"text", write_text},
    {"cleanup_fails", leave_the_fiber}, {"clocks", read_clocks},
    {"heap_pages", use_heap_pages},     {"heap_release_fails", steal_heap_pages},
    {"table", read_the_table},          {"threads", use_threads},
};

int32_t run(tavix_entry entry, const tavix_descriptor* descriptor) {
  return TavixRun(entry, descriptor);
}

}  // namespace

int main() {
  const char* probe = std::getenv("TAVIX_PROBE");
  const std::string_view name = probe != nullptr ? probe : "";
  const tavix_descriptor fitting = kFitting;
  if (name == "float_control") {
    spoil_float_control();
    return run(read_float_control, &fitting);
  }
  if (name.starts_with("exit:")) {
    ExitCode = std::atoi(probe + 5);
    return run(return_exit_code, &fitting);
  }
  for (const EntryCase& one : EntryCases) {
    if (name == one.name)
      return run(one.entry, &fitting);
  }
  for (const DescriptorCase& one : DescriptorCases) {
    if (name == one.name)
      return run(one.entry ? return_exit_code : nullptr, one.descriptor ? &one.value : nullptr);
  }
  std::fprintf(stderr, "dll_probe: unknown case \"%s\"\n", name.data());
  return 2;
}
