// Reaches every limit and differing result that <tavix/tavix.h> documents
// per host, prints what it found beside the documented value, and ends with
// "limits: as documented" (exit code 0) or the number that differ (1). The
// same file runs under both hosts; it works in the current directory.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <tavix/application.h>

namespace {

const tavix_api* Api = nullptr;
bool OnWindows = false;
int Differences = 0;

// Counts above this are not pursued; a host documented to allow more agrees
// when it reaches it.
constexpr uint64_t kCap = 4096;

void print(const char* format, ...) __attribute__((format(printf, 1, 2)));

void print(const char* format, ...) {
  char text[300];
  va_list values;
  va_start(values, format);
  vsnprintf(text, sizeof text, format, values);
  va_end(values);
  Api->text_write(text);
}

// A limit the host does not set itself (the system's memory).
constexpr uint64_t kUnlimited = UINT64_MAX;

uint64_t documented(uint64_t linux_value, uint64_t windows_value) {
  return OnWindows ? windows_value : linux_value;
}

// Counts in decimal, colours and status values in hexadecimal. A count that
// reached `cap` agrees with any documented value above it.
void compare(const char* name, uint64_t reached, uint64_t expected, bool hex = false,
             uint64_t cap = kCap) {
  bool agrees = reached == expected || (reached == cap && expected > cap);
  Differences += agrees ? 0 : 1;
  char value[40] = "none of its own";
  if (expected != kUnlimited)
    snprintf(value, sizeof value, hex ? "0x%llx" : "%llu",
             static_cast<unsigned long long>(expected));
  print(hex ? "%s: 0x%llx%s, documented %s%s\n" : "%s: %llu%s, documented %s%s\n", name,
        static_cast<unsigned long long>(reached), reached == cap ? " (as far as tried)" : "", value,
        agrees ? "" : "  <-- differs");
}

TAVIX_CALL uint64_t worker_entry(void*) {
  return 0;
}

TAVIX_CALL int32_t dispatch_work(uint64_t a, uint64_t, uint64_t, uint32_t) {
  return static_cast<int32_t>(a);
}

// Handles made by `make` until it fails or kCap are reached; all given back.
template <typename Make, typename Release>
uint64_t count_handles(Make make, Release release) {
  static tavix_handle handles[kCap];
  uint64_t made = 0;
  while (made < kCap && (handles[made] = make()) != 0)
    ++made;
  for (uint64_t i = 0; i < made; ++i)
    release(handles[i]);
  return made;
}

void threads() {
  const uint32_t stack = 4 * TAVIX_WINDOWS_MIN_STACK;
  compare("workers",
          count_handles([] { return Api->thread_create(worker_entry, nullptr, stack); },
                        [](tavix_handle h) { Api->thread_join(h, nullptr); }),
          documented(TAVIX_LINUX_MAX_WORKERS, TAVIX_WINDOWS_MAX_WORKERS));
  // Sizes outside the Windows range: Linux takes its default stack instead.
  const uint32_t outside[] = {TAVIX_WINDOWS_MIN_STACK / 2, 2 * TAVIX_WINDOWS_MAX_STACK};
  for (uint32_t size : outside) {
    tavix_handle worker = Api->thread_create(worker_entry, nullptr, size);
    if (worker != 0)
      Api->thread_join(worker, nullptr);
    char name[40];
    snprintf(name, sizeof name, "workers.stack_%u", size);
    compare(name, worker != 0, documented(1, 0));
  }
  compare("mutexes", count_handles(Api->mutex_create, Api->mutex_destroy),
          documented(TAVIX_LINUX_MAX_MUTEXES, TAVIX_WINDOWS_MAX_MUTEXES));
  compare("conditions", count_handles(Api->condition_create, Api->condition_destroy),
          documented(TAVIX_LINUX_MAX_MUTEXES, TAVIX_WINDOWS_MAX_CONDITIONS));
}

void layers() {
  int32_t made[TAVIX_MAX_LAYERS + 1];
  uint64_t count = 0;
  while (count <= TAVIX_MAX_LAYERS && (made[count] = Api->layer_create(1, 1)) >= 0)
    ++count;
  for (uint64_t i = 0; i < count; ++i)
    Api->layer_destroy(made[i]);
  compare("layers", count, TAVIX_MAX_LAYERS);
  // Layer 0 before anything is drawn.
  compare("layer0.start_color", Api->gfx_getpixel(0, 0), documented(0xFF000000u, 0xFFFFFFFFu),
          true);
}

void files() {
  const char* path = "limits.tmp";
  Api->fs_close(Api->fs_open(path, "wb"));
  tavix_handle open[TAVIX_MAX_FILES + 1];
  uint64_t count = 0;
  while (count <= TAVIX_MAX_FILES && (open[count] = Api->fs_open(path, "rb")) != 0)
    ++count;
  compare("files", count, TAVIX_MAX_FILES);
  compare("files.beyond_kind", tavix_error_kind_of(Api->fs_last_error()), TAVIX_ERROR_NO_RESOURCES);
  for (uint64_t i = 0; i < count; ++i)
    Api->fs_close(open[i]);
  Api->fs_remove(path);

  compare("missing.open", Api->fs_open("limits-missing", "rb"), 0);
  uint64_t error = Api->fs_last_error();
  compare("missing.last_error", error, documented(2, EFI_NOT_FOUND), true);
  compare("missing.is_not_found", tavix_error_is_not_found(error), 1);

  uint32_t pages = 0;
  path_entry entries[TAVIX_DIR_BATCH_MAX + 1];
  compare("dir_batch.over_capacity",
          Api->fs_read_dir_batch(".", 0, entries, TAVIX_DIR_BATCH_MAX + 1, &pages),
          EFI_INVALID_PARAMETER, true);
}

void dispatch() {
  uint64_t ids[TAVIX_MAX_DISPATCH_REQUESTS + 1];
  uint64_t count = 0;
  while (count <= TAVIX_MAX_DISPATCH_REQUESTS &&
         (ids[count] = Api->dispatch_submit(dispatch_work, count, 0, 0, 0)) != 0)
    ++count;
  uint64_t collected = 0;
  for (uint64_t i = 0; i < count; ++i) {
    int32_t result = -1;
    if (Api->dispatch_wait(ids[i], 10000, &result) == 1 && result == static_cast<int32_t>(i))
      ++collected;
  }
  compare("dispatch_requests", count, TAVIX_MAX_DISPATCH_REQUESTS);
  compare("dispatch_requests.collected", collected, count);
}

constexpr uint64_t kHeapMibTried = 1024;

// MiB of 64 KiB blocks the heap gives before it refuses one, up to
// kHeapMibTried.
uint64_t heap_mib() {
  constexpr uint64_t kBlock = 64 * 1024;
  constexpr uint64_t kMost = kHeapMibTried * 16;
  static void* blocks[kMost];
  uint64_t count = 0;
  while (count < kMost && (blocks[count] = Api->heap_alloc(kBlock)) != nullptr)
    ++count;
  for (uint64_t i = 0; i < count; ++i)
    Api->heap_free(blocks[i]);
  return count * kBlock / (1024 * 1024);
}

void heap() {
  void* empty = Api->heap_alloc(0);
  Api->heap_free(empty);
  compare("heap.alloc_0", empty != nullptr, documented(1, 0));
  // Linux: what the system gives. Windows: 128 regions, seven growing from
  // 64 KiB, the rest of 4 MiB, each holding as many blocks with their
  // 32-byte headers as fit.
  compare("heap.mib_of_64k_blocks", heap_mib(), documented(kUnlimited, 484), false, kHeapMibTried);
}

void audio() {
  if (Api->audio_free == nullptr || Api->audio_available == 0) {
    print("audio: unavailable, not measured\n");
    return;
  }
  compare("audio.free_closed", Api->audio_free(), documented(TAVIX_AUDIO_QUEUE_FRAMES, 0));
  if (Api->audio_open(48000) != 0 && Api->audio_open(44100) != 0) {
    print("audio: no stream opens, queue not measured\n");
    return;
  }
  static const int16_t silence[2 * (TAVIX_AUDIO_QUEUE_FRAMES + 100)] = {};
  Api->audio_volume(0);
  compare("audio.queue", Api->audio_write(silence, TAVIX_AUDIO_QUEUE_FRAMES + 100),
          TAVIX_AUDIO_QUEUE_FRAMES);
  Api->audio_stop();
  Api->audio_volume(100);
}

}  // namespace

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  Api = api;
  // Only the Windows host serves the disk slots.
  OnWindows = api->disk_read != nullptr;
  print("host: %s\n", OnWindows ? "windows" : "linux");
  threads();
  layers();
  files();
  dispatch();
  heap();
  audio();
  if (Differences == 0) {
    print("limits: as documented\n");
    return 0;
  }
  print("limits: %d differ\n", Differences);
  return 1;
}
