// Directory listings under Wine: fs_readdir by position, and the batch
// listings with their cursor across pages.
#include <algorithm>
#include <set>
#include <vector>

#include "files_fixture.h"

namespace qorven::test {
namespace {

class Listings : public FilesTest {
 protected:
  // Creates `count` files "nNNN" in `dir`.
  void make_files(const std::string& dir, int count) {
    for (int i = 0; i < count; ++i)
      make_file(dir + "/n" + std::to_string(1000 + i));
  }
  // Dates the directory's last change an hour back, as a directory that has
  // been left alone for a while.
  static void settle(const std::string& dir) {
    const std::wstring wide(dir.begin(), dir.end());
    HANDLE handle =
        CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER back{{now.dwLowDateTime, now.dwHighDateTime}};
    back.QuadPart -= 3600ull * 10'000'000;
    const FILETIME written{back.LowPart, back.HighPart};
    ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &written));
    CloseHandle(handle);
  }
  // The names the system lists in `dir`, in its order, without "." and "..".
  static std::vector<std::string> system_listing(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const std::wstring pattern = std::wstring(dir.begin(), dir.end()) + L"\\*";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..")
        names.push_back(utf8(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }
  // Pages through `dir` with the short form; the names in page order.
  static std::vector<std::string> page_through(const std::string& dir, uint32_t capacity) {
    std::vector<std::string> names;
    path_entry page[64];
    for (uint32_t first = 0;; first += capacity) {
      uint32_t count = 99;
      EXPECT_EQ(fs_read_dir_batch(dir.c_str(), first, page, capacity, &count), EFI_SUCCESS);
      for (uint32_t i = 0; i < count; ++i)
        names.push_back(page[i].name);
      if (count < capacity)
        return names;
    }
  }
};

TEST_F(Listings, BatchArguments) {
  make_file("file");
  EXPECT_EQ(fs_mkdir("empty"), 0);
  path_entry page[65];
  uint32_t count = 7;
  EXPECT_EQ(fs_read_dir_batch(".", 0, page, 0, &count), EFI_INVALID_PARAMETER);
  EXPECT_EQ(count, 0u);
  count = 7;
  EXPECT_EQ(fs_read_dir_batch(".", 0, page, 65, &count), EFI_INVALID_PARAMETER);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(fs_read_dir_batch(".", 0, nullptr, 4, &count), EFI_INVALID_PARAMETER);
  EXPECT_EQ(fs_read_dir_batch(nullptr, 0, page, 4, &count), EFI_INVALID_PARAMETER);
  EXPECT_EQ(fs_read_dir_batch(".", 0, page, 4, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(fs_read_dir_batch("file", 0, page, 4, &count), EFI_INVALID_PARAMETER);
  EXPECT_EQ(fs_read_dir_batch("missing", 0, page, 4, &count), EFI_NOT_FOUND);
  count = 7;
  EXPECT_EQ(fs_read_dir_batch("empty", 0, page, 4, &count), EFI_SUCCESS);
  EXPECT_EQ(count, 0u);
  path_entry_long long_page[2];
  EXPECT_EQ(fs_read_dir_batch_long("file", 0, long_page, 2, &count), EFI_INVALID_PARAMETER);
  EXPECT_EQ(fs_read_dir_batch_long("empty", 0, long_page, 2, &count), EFI_SUCCESS);
  EXPECT_EQ(count, 0u);
}

TEST_F(Listings, BatchFirstAndEntries) {
  EXPECT_EQ(fs_mkdir("five"), 0);
  make_files("five", 4);
  EXPECT_EQ(fs_mkdir("five/sub"), 0);
  make_file("five/n1000", "12345");
  const std::vector<std::string> all = system_listing("five");
  ASSERT_EQ(all.size(), 5u);
  for (const char* path : {"five", "five/", "five\\"}) {
    SCOPED_TRACE(path);
    path_entry page[64];
    uint32_t count = 0;
    ASSERT_EQ(fs_read_dir_batch(path, 3, page, 64, &count), EFI_SUCCESS);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(page[0].name, all[3]);
    EXPECT_EQ(page[1].name, all[4]);
    path_entry_long long_page[64];
    ASSERT_EQ(fs_read_dir_batch_long(path, 0, long_page, 64, &count), EFI_SUCCESS);
    ASSERT_EQ(count, 5u);
    for (uint32_t i = 0; i < count; ++i) {
      SCOPED_TRACE(long_page[i].name);
      EXPECT_EQ(long_page[i].name, all[i]);
      const bool sub = all[i] == "sub";
      EXPECT_EQ(long_page[i].directory, sub ? 1u : 0u);
      EXPECT_EQ(long_page[i].size, all[i] == "n1000" ? 5u : 0u);
      EXPECT_NE(long_page[i].date, 0);
      EXPECT_EQ(long_page[i].name[767], 0);
    }
    EXPECT_EQ(fs_read_dir_batch(path, 5, page, 64, &count), EFI_SUCCESS);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(fs_read_dir_batch(path, 0xFFFFFFFF, page, 64, &count), EFI_SUCCESS);
    EXPECT_EQ(count, 0u);
  }
}

// Page after page, a directory left alone is listed whole, each entry once,
// in the system's order, whether or not the cursor may go on.
TEST_F(Listings, PagesOfAnUnchangedDirectory) {
  EXPECT_EQ(fs_mkdir("many"), 0);
  make_files("many", 150);
  const std::vector<std::string> all = system_listing("many");
  EXPECT_EQ(page_through("many", 64), all);
  settle("many");
  EXPECT_EQ(page_through("many", 64), all);
  EXPECT_EQ(page_through("many", 7), all);
  EXPECT_EQ(page_through("many", 64), all);
}

// A change between pages makes the next page a fresh walk, which lists the
// directory as it is now.
TEST_F(Listings, ChangeBetweenPages) {
  EXPECT_EQ(fs_mkdir("many"), 0);
  make_files("many", 100);
  settle("many");
  path_entry page[64];
  uint32_t count = 0;
  ASSERT_EQ(fs_read_dir_batch("many", 0, page, 64, &count), EFI_SUCCESS);
  ASSERT_EQ(count, 64u);
  for (const std::string& name : system_listing("many")) {
    if (name == page[0].name) {
      EXPECT_EQ(fs_remove(("many/" + name).c_str()), 0);
      break;
    }
  }
  make_file("many/added");
  const std::vector<std::string> now = system_listing("many");
  ASSERT_EQ(fs_read_dir_batch("many", 64, page, 64, &count), EFI_SUCCESS);
  ASSERT_EQ(count, now.size() - 64);
  for (uint32_t i = 0; i < count; ++i)
    EXPECT_EQ(page[i].name, now[64 + i]);
  // A page that does not start where the last one ended walks afresh too.
  ASSERT_EQ(fs_read_dir_batch("many", 10, page, 3, &count), EFI_SUCCESS);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(page[0].name, now[10]);
}

// A directory whose page kept its search open can be emptied, removed and
// made again at once.
TEST_F(Listings, RemovingAPagedDirectory) {
  EXPECT_EQ(fs_mkdir("paged"), 0);
  make_files("paged", 3);
  settle("paged");
  path_entry page[2];
  uint32_t count = 0;
  ASSERT_EQ(fs_read_dir_batch("paged", 0, page, 2, &count), EFI_SUCCESS);
  ASSERT_EQ(count, 2u);
  for (const std::string& name : system_listing("paged"))
    EXPECT_EQ(fs_remove(("paged/" + name).c_str()), 0);
  EXPECT_EQ(fs_rmdir("paged"), 0);
  EXPECT_EQ(fs_make_dir_status("paged"), EFI_SUCCESS);
  EXPECT_EQ(fs_read_dir_batch("paged", 2, page, 2, &count), EFI_SUCCESS);
  EXPECT_EQ(count, 0u);
}

TEST_F(Listings, ReaddirByPosition) {
  make_files(".", 7);
  EXPECT_EQ(fs_mkdir("sub"), 0);
  const std::vector<std::string> all = system_listing(".");
  ASSERT_EQ(all.size(), 8u);
  path_entry entry;
  for (int round = 0; round < 2; ++round) {
    for (int32_t index = 0; index < 8; ++index) {
      FsError = EFI_DEVICE_ERROR;
      ASSERT_EQ(fs_readdir(index, &entry), 1);
      EXPECT_EQ(FsError, 0u);
      EXPECT_EQ(entry.name, all[static_cast<size_t>(index)]);
      EXPECT_EQ(entry.directory, all[static_cast<size_t>(index)] == "sub" ? 1u : 0u);
    }
    FsError = EFI_DEVICE_ERROR;
    EXPECT_EQ(fs_readdir(8, &entry), 0);
    EXPECT_EQ(FsError, 0u);
  }
  ASSERT_EQ(fs_readdir(5, &entry), 1);
  EXPECT_EQ(entry.name, all[5]);
  EXPECT_EQ(fs_readdir(-1, &entry), 0);
  EXPECT_EQ(FsError, 0u);
  EXPECT_EQ(fs_readdir(0, nullptr), 0);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
}

TEST_F(Listings, ReaddirOfAnEmptyDirectory) {
  path_entry entry;
  FsError = EFI_DEVICE_ERROR;
  EXPECT_EQ(fs_readdir(0, &entry), 0);
  EXPECT_EQ(FsError, 0u);
}

}  // namespace
}  // namespace qorven::test
