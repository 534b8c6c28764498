// Files through the table against the system library directly: paging
// directories of 1,000 to 50,000 entries against a plain readdir and
// fstatat loop, and sequential 64 KiB reads and writes.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <tavix/tavix.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "paired.h"

namespace {

constexpr int kDirectorySizes[] = {1000, 10000, 50000};
constexpr uint32_t kPage = 64;
constexpr size_t kBlock = 64 * 1024;
constexpr int kBlocksPerFile = 256;

// Directories of files and a 16 MiB file, made once and removed at exit.
class Corpus {
 public:
  Corpus() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavix-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      std::abort();
    root_ = pattern;
    for (int entries : kDirectorySizes) {
      std::filesystem::create_directory(listing(entries));
      for (int i = 0; i < entries; ++i) {
        std::fclose(std::fopen((listing(entries) + "/entry" + std::to_string(i)).c_str(), "w"));
      }
    }
    std::vector<char> block(kBlock, 'b');
    FILE* file = std::fopen(data().c_str(), "w");
    for (int i = 0; i < kBlocksPerFile; ++i)
      std::fwrite(block.data(), 1, block.size(), file);
    std::fclose(file);
    // A listing continues between pages only in a directory that has not
    // changed for a couple of seconds; a freshly made one pages as if
    // opened afresh each time.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  }
  ~Corpus() { std::filesystem::remove_all(root_); }
  std::string listing(int entries) const { return root_ + "/listing" + std::to_string(entries); }
  std::string data() const { return root_ + "/data"; }
  std::string scratch() const { return root_ + "/scratch"; }

 private:
  std::string root_;
};

const Corpus& corpus() {
  static Corpus instance;
  return instance;
}

// Runs `body` with the host's table as the application entry would see it.
std::function<void(const tavix_api&)> Body;
TAVIX_CALL int32_t bench_entry(const tavix_api* api) {
  Body(*api);
  return 0;
}
void in_host(std::function<void(const tavix_api&)> body) {
  Body = std::move(body);
  tavix_descriptor d{sizeof d, 1, 0, 1528, 19, SERVICES_STARTUP};
  if (TavixRun(bench_entry, &d) != 0)
    std::abort();
}

bool page_through_batch(const tavix_api& api, const std::string& path,
                        std::vector<path_entry>& page) {
  uint32_t count = kPage;
  for (uint32_t first = 0; count == kPage; first += kPage) {
    if (api.fs_read_dir_batch(path.c_str(), first, page.data(), kPage, &count) != EFI_SUCCESS)
      return false;
    benchmark::DoNotOptimize(page.data());
  }
  return true;
}

void list_plainly(const std::string& path) {
  DIR* directory = opendir(path.c_str());
  while (dirent* entry = readdir(directory)) {
    struct stat metadata;
    benchmark::DoNotOptimize(fstatat(dirfd(directory), entry->d_name, &metadata, 0));
  }
  closedir(directory);
}

// A whole pass through a directory in pages of 64, against the plain loop.
void BM_PageDirectory(benchmark::State& state) {
  const int entries = int(state.range(0));
  const std::string path = corpus().listing(entries);
  in_host([&](const tavix_api& api) {
    std::vector<path_entry> page(kPage);
    bool listed = true;
    tavix::bench::time_against(
        state, [&] { listed = page_through_batch(api, path, page) && listed; },
        [&] { list_plainly(path); });
    if (!listed)
      state.SkipWithError("listing failed");
  });
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_PageDirectory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ReadThroughSlots(benchmark::State& state) {
  in_host([&](const tavix_api& api) {
    std::vector<char> block(kBlock);
    tavix_handle file = api.fs_open(corpus().data().c_str(), "rb");
    for (auto _ : state) {
      if (api.fs_read(block.data(), 1, kBlock, file) != kBlock)
        api.fs_seek(file, 0, 0);
    }
    api.fs_close(file);
  });
  state.SetBytesProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ReadThroughSlots);

void BM_ReadPlain(benchmark::State& state) {
  std::vector<char> block(kBlock);
  FILE* file = std::fopen(corpus().data().c_str(), "rb");
  for (auto _ : state) {
    if (std::fread(block.data(), 1, kBlock, file) != kBlock)
      fseeko(file, 0, SEEK_SET);
  }
  std::fclose(file);
  state.SetBytesProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ReadPlain);

// Writes wrap around a 16 MiB file so that the disk does not fill.
void BM_WriteThroughSlots(benchmark::State& state) {
  in_host([&](const tavix_api& api) {
    std::vector<char> block(kBlock, 'w');
    tavix_handle file = api.fs_open(corpus().scratch().c_str(), "wb");
    int64_t written = 0;
    for (auto _ : state) {
      api.fs_write(block.data(), 1, kBlock, file);
      if (++written % kBlocksPerFile == 0)
        api.fs_seek(file, 0, 0);
    }
    api.fs_close(file);
  });
  state.SetBytesProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_WriteThroughSlots);

void BM_WritePlain(benchmark::State& state) {
  std::vector<char> block(kBlock, 'w');
  FILE* file = std::fopen(corpus().scratch().c_str(), "wb");
  int64_t written = 0;
  for (auto _ : state) {
    std::fwrite(block.data(), 1, kBlock, file);
    if (++written % kBlocksPerFile == 0)
      fseeko(file, 0, SEEK_SET);
  }
  std::fclose(file);
  state.SetBytesProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_WritePlain);

}  // namespace
