// A directory per test, removed with all it holds at the end.
#include "files_fixture.h"

#include <cstdio>

#include "dir_cursor.h"

namespace qorven::test {

namespace {

std::wstring current_directory() {
  wchar_t buffer[MAX_PATH];
  const DWORD units = GetCurrentDirectoryW(MAX_PATH, buffer);
  return std::wstring(buffer, units);
}

// Works depth first, since RemoveDirectoryW takes only an empty directory. A path that does not
// exist is harmless: the search and the removal both fail and are ignored. Nothing here reports a
// failure; SetUp would notice leftovers when CreateDirectoryW refuses an existing directory.
void remove_tree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Following these two entries would recurse into the same directory or climb to its parent.
      if (name == L"." || name == L"..")
        continue;
      const std::wstring child = path + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        remove_tree(child);
      else
        DeleteFileW(child.c_str());
    } while (FindNextFileW(search, &found));
    // An open search keeps the directory in use, so it ends before the removal.
    FindClose(search);
  }
  RemoveDirectoryW(path.c_str());
}

std::wstring widen(const std::string& text) {
  // A length of -1 counts the terminator too: "ab" gives 3 units, and the resize below drops the
  // last one.
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(units), 0);
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), units);
  wide.resize(static_cast<size_t>(units - 1));
  return wide;
}

}  // namespace

std::string utf8(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes), 0);
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), bytes, nullptr, nullptr);
  out.resize(static_cast<size_t>(bytes - 1));
  return out;
}

void FilesTest::SetUp() {
  // State is saved before the first assertion, because TearDown runs even when SetUp fails.
  saved_files_ = Files;
  saved_errors_ = FileErrors;
  saved_error_ = FsError;
  saved_cwd_ = current_directory();
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  directory_wide_ = std::wstring(temp) + L"tavix-files-" + std::to_wstring(GetCurrentProcessId()) +
                    L"-" + widen(info->name());
  remove_tree(directory_wide_);
  ASSERT_TRUE(CreateDirectoryW(directory_wide_.c_str(), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(directory_wide_.c_str()));
  directory_ = utf8(directory_wide_);
}

void FilesTest::TearDown() {
  EXPECT_EQ(counter_.live(), 0) << "a wide path was not freed";
  // Closes only streams the test left open; a handle that was in the same slot before the test is
  // kept.
  for (size_t i = 0; i < kFileSlots; ++i) {
    if (Files[i] != saved_files_[i] && Files[i] != 0)
      std::fclose(reinterpret_cast<FILE*>(Files[i]));
  }
  // A cursor still holding a search on the test directory could block its removal.
  dir_cursor_close();
  Files = saved_files_;
  FileErrors = saved_errors_;
  FsError = saved_error_;
  // The process has to leave the test directory first, as Windows does not remove a current
  // directory.
  SetCurrentDirectoryW(saved_cwd_.c_str());
  remove_tree(directory_wide_);
}

// A relative name lands in the test directory, and an existing file is replaced, not appended to.
void FilesTest::make_file(const std::string& name, const std::string& content) {
  HANDLE file = CreateFileW(widen(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, content.size());
}

std::string FilesTest::content_of(const std::string& name) {
  // Sharing writes lets a test read a file that a stream still holds open, as the flush tests do.
  HANDLE file = CreateFileW(widen(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return "(missing)";
  std::string content;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    content.append(buffer, got);
  CloseHandle(file);
  return content;
}

}  // namespace qorven::test
