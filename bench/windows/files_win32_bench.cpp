// Paging a 10,000-entry directory and 64 KiB sequential reads and writes
// through the file slots, against the same loops on the wide-character
// calls. Prints the median of seven runs of each, and their ratio.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files_report.h"
#include "files_slots.h"

namespace qorven {

// The file slots' messages go to stderr, which keeps them out of the result table on stdout.
void files_report(const char* text) {
  std::fputs(text, stderr);
}

}  // namespace qorven

namespace {

using namespace qorven;

constexpr int kEntries = 10000;
// Also the length of the page array in page_through_slots, so no capacity passed there may exceed
// it.
constexpr uint32_t kPage = 64;
constexpr size_t kBlock = 64 * 1024;
constexpr int kBlocks = 512;  // 32 MiB a pass
constexpr int kRuns = 7;

// Everything in `loop` is timed, including any preparation it does. With seven runs the sorted
// element at index 3 is the median, so one slow run does not shift the figure.
double median_ms(const std::function<void()>& loop) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    loop();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[kRuns / 2];
}

// A ratio above 1 means the slots took longer than the direct calls.
void report(const char* name, double slots, double direct) {
  std::printf("%-38s slots %9.2f ms  direct %9.2f ms  ratio %.2f\n", name, slots, direct,
              slots / direct);
}

// Dates the directory's last change `seconds_back` before now.
void date_last_change(const wchar_t* dir, uint64_t seconds_back) {
  // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS, and SetFileTime needs the
  // FILE_WRITE_ATTRIBUTES access.
  HANDLE handle = CreateFileW(dir, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // The two halves are joined so that the subtraction can borrow across them. FILETIME counts 100
  // ns units, so 3600 seconds back is 36,000,000,000 units.
  ULARGE_INTEGER back{{now.dwLowDateTime, now.dwHighDateTime}};
  back.QuadPart -= seconds_back * 10'000'000;
  const FILETIME written{back.LowPart, back.HighPart};
  SetFileTime(handle, nullptr, nullptr, &written);
  CloseHandle(handle);
}

// Starting the numbers at 100000 gives every name six digits, entry100000 to entry109999. What an
// interrupted run left behind is reused: the existing directory stays and CREATE_ALWAYS empties
// the files.
void make_directory(const std::wstring& dir) {
  CreateDirectoryW(dir.c_str(), nullptr);
  for (int i = 0; i < kEntries; ++i) {
    const std::wstring name = dir + L"\\entry" + std::to_wstring(100000 + i);
    CloseHandle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
}

// Returns the number of entries, or 0 if a page fails. `capacity` must be from 1 to kPage; with 0
// no page would ever count as short and the loop would not end.
uint32_t page_through_slots(const char* dir, uint32_t capacity = kPage) {
  path_entry page[kPage];
  uint32_t total = 0;
  for (uint32_t first = 0;; first += capacity) {
    uint32_t count = 0;
    if (fs_read_dir_batch(dir, first, page, capacity, &count) != EFI_SUCCESS)
      return 0;
    total += count;
    // A short page marks the end. With 64 a page, 10,000 entries make 156 full pages and one of
    // 16; with 16 a page they fill exactly 625, so one more, empty page is needed to stop.
    if (count < capacity)
      return total;
  }
}

// The same listing straight on the system: one search, each name converted.
uint32_t list_directly(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
  uint32_t total = 0;
  char name[256];
  do {
    // Drops the "." and ".." entries, which would otherwise push the total past kEntries.
    if (found.cFileName[0] == L'.')
      continue;
    // The name and the date below are discarded; they are converted only so that this loop bears
    // that work too.
    WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, sizeof name, nullptr, nullptr);
    // Local time by the zone's rule for that date, as the slots convert it.
    SYSTEMTIME utc, local;
    FILETIME local_file;
    WORD date, time;
    FileTimeToSystemTime(&found.ftLastWriteTime, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    SystemTimeToFileTime(&local, &local_file);
    FileTimeToDosDateTime(&local_file, &date, &time);
    ++total;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return total;
}

// Opening and closing are part of the timed work, and "wb" empties the file, so each run writes
// the full 32 MiB afresh.
void write_slots(const char* path, const std::vector<char>& block) {
  const tavix_handle file = fs_open(path, "wb");
  for (int i = 0; i < kBlocks; ++i)
    fs_write(block.data(), 1, block.size(), file);
  fs_close(file);
}

void write_directly(const wchar_t* path, const std::vector<char>& block) {
  FILE* file = _wfopen(path, L"wb");
  for (int i = 0; i < kBlocks; ++i)
    std::fwrite(block.data(), 1, block.size(), file);
  std::fclose(file);
}

void read_slots(const char* path, std::vector<char>& block) {
  const tavix_handle file = fs_open(path, "rb");
  // The file is a whole number of blocks, so the loop ends on the 513th read, which finds nothing
  // left.
  while (fs_read(block.data(), 1, block.size(), file) == block.size()) {
  }
  fs_close(file);
}

void read_directly(const wchar_t* path, std::vector<char>& block) {
  FILE* file = _wfopen(path, L"rb");
  while (std::fread(block.data(), 1, block.size(), file) == block.size()) {
  }
  std::fclose(file);
}

}  // namespace

int main() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring root = std::wstring(temp) + L"tavix-files-bench";
  CreateDirectoryW(root.c_str(), nullptr);
  // The slots take narrow paths and the direct calls wide ones; relative names under one working
  // directory make both reach the same files.
  SetCurrentDirectoryW(root.c_str());
  make_directory(L"many");
  if (page_through_slots("many") != kEntries || list_directly(L"many") != kEntries) {
    std::printf("the listing does not hold %d entries\n", kEntries);
    return 1;
  }
  // A directory changed in the last two seconds is walked from its start for
  // every page; one left alone lets each page go on from the last.
  const double direct = median_ms([] { list_directly(L"many"); });
  for (const uint32_t capacity : {kPage, 16u}) {
    const double changed = median_ms([capacity] {
      // Dated anew inside every timed run, so that the directory still counts as just changed in
      // the later runs; the cost of doing so is included.
      date_last_change(L"many", 0);
      page_through_slots("many", capacity);
    });
    // An hour is well past the two seconds, and listing does not alter the date, so setting it
    // once serves all seven runs.
    date_last_change(L"many", 3600);
    const double left_alone = median_ms([capacity] { page_through_slots("many", capacity); });
    const std::string pages = "10,000 entries, " + std::to_string(capacity) + " a page, ";
    report((pages + "changed").c_str(), changed, direct);
    report((pages + "left alone").c_str(), left_alone, direct);
  }

  std::vector<char> block(kBlock, 'x');
  // The writes must come before the reads, which use the file they leave.
  const double slots_write = median_ms([&] { write_slots("data", block); });
  const double direct_write = median_ms([&] { write_directly(L"data", block); });
  report("32 MiB written in 64 KiB blocks", slots_write, direct_write);
  const double slots_read = median_ms([&] { read_slots("data", block); });
  const double direct_read = median_ms([&] { read_directly(L"data", block); });
  report("32 MiB read in 64 KiB blocks", slots_read, direct_read);

  DeleteFileW(L"data");
  for (int i = 0; i < kEntries; ++i)
    DeleteFileW((L"many\\entry" + std::to_wstring(100000 + i)).c_str());
  RemoveDirectoryW(L"many");
  // Windows does not remove a directory that is a process's current one or that still has entries,
  // so the files go first, then `many`, and the root only after leaving it.
  SetCurrentDirectoryW(temp);
  RemoveDirectoryW(root.c_str());
  return 0;
}
