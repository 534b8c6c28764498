// Paging a directory that stays open between pages: every page must equal
// what a fresh opening that passes over the first entries gives, whatever
// happens to the directory between pages.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "file_fixture.h"

using qorven::test::in_host;
using qorven::test::TempDir;

namespace {

constexpr uint32_t kPage = 64;
constexpr int kEntries = 150;

struct Listed {
  std::string name;
  uint32_t size;
  uint32_t directory;
  bool operator==(const Listed&) const = default;
};

// The page as a fresh opening of `path` gives it: entries `first` on, at
// most kPage of them.
std::vector<Listed> fresh_page(const std::string& path, uint32_t first) {
  std::vector<Listed> page;
  DIR* d = opendir(path.c_str());
  uint32_t seen = 0;
  while (dirent* e = d != nullptr && page.size() < kPage ? readdir(d) : nullptr) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || seen++ < first)
      continue;
    struct stat metadata;
    EXPECT_EQ(fstatat(dirfd(d), e->d_name, &metadata, 0), 0) << name;
    const bool directory = S_ISDIR(metadata.st_mode);
    page.push_back({name, directory ? 0u : uint32_t(metadata.st_size), directory ? 1u : 0u});
  }
  if (d != nullptr)
    closedir(d);
  return page;
}

std::vector<Listed> host_page(const tavix_api& api, const std::string& path, uint32_t first) {
  std::vector<path_entry> entries(kPage);
  uint32_t count = 0;
  EXPECT_EQ(api.fs_read_dir_batch(path.c_str(), first, entries.data(), kPage, &count), EFI_SUCCESS);
  std::vector<Listed> page;
  for (uint32_t i = 0; i < count; ++i)
    page.push_back({entries[i].name, entries[i].size, entries[i].directory});
  return page;
}

void fill(const std::string& directory, const std::string& prefix) {
  std::filesystem::create_directory(directory);
  for (int i = 0; i < kEntries; ++i) {
    std::FILE* f = std::fopen((directory + "/" + prefix + std::to_string(i)).c_str(), "w");
    std::fputs(std::string(i % 7, 'x').c_str(), f);
    std::fclose(f);
  }
}

// The names the first page of `directory` showed and the ones it did not.
struct Split {
  std::vector<std::string> shown, unseen;
};
Split split_after_first_page(const std::string& directory) {
  Split split;
  for (const Listed& e : fresh_page(directory, 0))
    split.shown.push_back(e.name);
  for (uint32_t first = kPage;; first += kPage) {
    const std::vector<Listed> page = fresh_page(directory, first);
    for (const Listed& e : page)
      split.unseen.push_back(e.name);
    if (page.size() < kPage)
      return split;
  }
}

struct Scenario {
  const char* name;
  // Runs between the calls of index `at` - 1 and `at`; root holds "d", the
  // listed directory (the path "d" relative to the root), and "other".
  void (*change)(const std::string& root);
  size_t at;
  std::vector<uint32_t> firsts;
};

void rename_into(const std::string& from, const std::string& to) {
  ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from;
}

const Scenario kScenarios[] = {
    {"unchanged", [](const std::string&) {}, 1, {0, 64, 128, 192}},
    {"pagesAgainFromTheStart", [](const std::string&) {}, 1, {0, 64, 0, 64, 128}},
    {"skipsAhead", [](const std::string&) {}, 1, {0, 128, 10, 74, 138}},
    {"entryAdded",
     [](const std::string& root) { fill(root + "/d/new", "n"); },
     1,
     {0, 64, 128, 192}},
    {"unseenEntryRemoved",
     [](const std::string& root) {
       ASSERT_EQ(
           std::remove((root + "/d/" + split_after_first_page(root + "/d").unseen[5]).c_str()), 0);
     },
     1,
     {0, 64, 128}},
    {"shownEntryRemoved",
     [](const std::string& root) {
       ASSERT_EQ(std::remove((root + "/d/" + split_after_first_page(root + "/d").shown[3]).c_str()),
                 0);
     },
     1,
     {0, 64, 128}},
    {"unseenEntryRenamed",
     [](const std::string& root) {
       const std::string name = split_after_first_page(root + "/d").unseen[0];
       rename_into(root + "/d/" + name, root + "/d/renamed");
     },
     1,
     {0, 64, 128}},
    {"directoryReplaced",
     [](const std::string& root) {
       rename_into(root + "/d", root + "/old");
       rename_into(root + "/other", root + "/d");
     },
     1,
     {0, 64, 128}},
    {"pathNamesAnotherDirectory",
     [](const std::string& root) { ASSERT_EQ(chdir((root + "/other").c_str()), 0); },
     2,
     {0, 64, 128}},
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

class DirectoryPaging : public ::testing::TestWithParam<Scenario> {};

// Listings continue only from a directory that changed no later than a
// couple of seconds before it was opened; the scenarios wait for that once.
class SettledRoots {
  // Every entry's time is 12:37:42 local time, so that a listed entry's time
  // field holds no zero byte.
  static std::unique_ptr<TempDir> stamped_root() {
    auto root = std::make_unique<TempDir>();
    fill(root->path("d"), "s");
    std::tm local{};
    local.tm_year = 120;
    local.tm_mon = 5;
    local.tm_mday = 15;
    local.tm_hour = 12;
    local.tm_min = 37;
    local.tm_sec = 42;
    local.tm_isdst = -1;
    const timespec stamp{std::mktime(&local), 0};
    const timespec times[2] = {stamp, stamp};
    for (const auto& entry : std::filesystem::directory_iterator(root->path("d")))
      EXPECT_EQ(utimensat(AT_FDCWD, entry.path().c_str(), times, 0), 0);
    return root;
  }

 public:
  SettledRoots() {
    roots_.emplace_back("stamped", stamped_root());
    for (const Scenario& scenario : kScenarios) {
      auto root = std::make_unique<TempDir>();
      fill(root->path("d"), "e");
      fill(root->path("other"), "o");
      fill(root->path("other/d"), "f");
      roots_.emplace_back(scenario.name, std::move(root));
    }
    struct stat metadata;
    EXPECT_EQ(stat(roots_.back().second->path("other/d").c_str(), &metadata), 0);
    std::this_thread::sleep_until(std::chrono::system_clock::from_time_t(metadata.st_ctim.tv_sec) +
                                  std::chrono::milliseconds(2100));
  }
  const TempDir& root(const char* name) const {
    for (const auto& [scenario, root] : roots_) {
      if (scenario == name)
        return *root;
    }
    std::abort();
  }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TempDir>>> roots_;
};

const SettledRoots& settled_roots() {
  static const SettledRoots roots;
  return roots;
}

TEST_P(DirectoryPaging, EveryPageEqualsAFreshOpening) {
  const Scenario& scenario = GetParam();
  const TempDir& root = settled_roots().root(scenario.name);
  char* start = getcwd(nullptr, 0);
  ASSERT_NE(start, nullptr);
  ASSERT_EQ(chdir(root.path().c_str()), 0);
  in_host([&](const tavix_api& api) {
    for (size_t call = 0; call < scenario.firsts.size(); ++call) {
      if (call == scenario.at)
        scenario.change(root.path());
      const uint32_t first = scenario.firsts[call];
      const std::vector<Listed> expected = fresh_page("d", first);
      EXPECT_EQ(host_page(api, "d", first), expected) << "call " << call << " first " << first;
    }
  });
  EXPECT_EQ(chdir(start), 0);
  free(start);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DirectoryPaging, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// The paging above only proves something if full pages of a settled
// directory really stay open between calls, and only until the listing ends.
TEST(DirectoryPagingCursor, AFullPageKeepsItsDirectoryOpenUntilTheEnd) {
  const TempDir& root = settled_roots().root("unchanged");
  const std::string listed = std::filesystem::canonical(root.path("d")).string();
  const auto open_count = [&] {
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ignored;
      count += std::filesystem::read_symlink(fd.path(), ignored) == listed;
    }
    return count;
  };
  in_host([&](const tavix_api& api) {
    EXPECT_EQ(host_page(api, listed, 0).size(), kPage);
    EXPECT_EQ(open_count(), 1);
    EXPECT_EQ(host_page(api, listed, 64).size(), kPage);
    EXPECT_EQ(open_count(), 1);
    EXPECT_EQ(host_page(api, listed, 128).size(), size_t(kEntries - 128));
    EXPECT_EQ(open_count(), 0);
  });
}

// A path that lies inside the entries is read before they are written: here
// it ends at the last byte of the page, so reading it again afterwards would
// run past the page (the address sanitizer tree reports that).
TEST(DirectoryPagingCursor, APathInsideTheEntriesIsTakenFirst) {
  const TempDir& root = settled_roots().root("stamped");
  char* start = getcwd(nullptr, 0);
  ASSERT_NE(start, nullptr);
  ASSERT_EQ(chdir(root.path().c_str()), 0);
  auto page = std::make_unique<path_entry[]>(1);
  char* path = reinterpret_cast<char*>(&page[0].time);
  std::memcpy(path, "d", 2);
  in_host([&](const tavix_api& api) {
    uint32_t count = 0;
    EXPECT_EQ(api.fs_read_dir_batch(path, 0, page.get(), 1, &count), EFI_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_NE(page[0].time & 0xFF, 0);
    EXPECT_NE(page[0].time >> 8, 0);
  });
  EXPECT_EQ(chdir(start), 0);
  free(start);
}

}  // namespace
