// Files through the table against the system library directly: paging a
// large directory, and sequential 64 KiB reads and writes.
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
#include <vector>

namespace {

constexpr int kDirectoryEntries = 10000;
constexpr uint32_t kPage = 64;
constexpr size_t kBlock = 64 * 1024;
constexpr int kBlocksPerFile = 256;

// A directory of files and a 16 MiB file, made once and removed at exit.
class Corpus {
 public:
  Corpus() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavix-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      std::abort();
    root_ = pattern;
    std::filesystem::create_directory(listing());
    for (int i = 0; i < kDirectoryEntries; ++i) {
      std::fclose(std::fopen((listing() + "/entry" + std::to_string(i)).c_str(), "w"));
    }
    std::vector<char> block(kBlock, 'b');
    FILE* file = std::fopen(data().c_str(), "w");
    for (int i = 0; i < kBlocksPerFile; ++i)
      std::fwrite(block.data(), 1, block.size(), file);
    std::fclose(file);
  }
  ~Corpus() { std::filesystem::remove_all(root_); }
  std::string listing() const { return root_ + "/listing"; }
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

void BM_PageDirectoryThroughBatch(benchmark::State& state) {
  std::string path = corpus().listing();
  in_host([&](const tavix_api& api) {
    std::vector<path_entry> page(kPage);
    for (auto _ : state) {
      uint32_t count = kPage;
      for (uint32_t first = 0; count == kPage; first += kPage) {
        if (api.fs_read_dir_batch(path.c_str(), first, page.data(), kPage, &count) != EFI_SUCCESS) {
          state.SkipWithError("listing failed");
          return;
        }
        benchmark::DoNotOptimize(page.data());
      }
    }
  });
  state.SetItemsProcessed(state.iterations() * kDirectoryEntries);
}
BENCHMARK(BM_PageDirectoryThroughBatch)->Unit(benchmark::kMillisecond);

void BM_PageDirectoryPlainLoop(benchmark::State& state) {
  std::string path = corpus().listing();
  for (auto _ : state) {
    DIR* directory = opendir(path.c_str());
    while (dirent* entry = readdir(directory)) {
      struct stat metadata;
      benchmark::DoNotOptimize(fstatat(dirfd(directory), entry->d_name, &metadata, 0));
    }
    closedir(directory);
  }
  state.SetItemsProcessed(state.iterations() * kDirectoryEntries);
}
BENCHMARK(BM_PageDirectoryPlainLoop)->Unit(benchmark::kMillisecond);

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
