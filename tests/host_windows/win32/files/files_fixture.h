// Each test works in a fresh directory of its own, made the current one, with
// the file table, FsError and the listing cursor as it found them, and every
// wide path counted: none may be left alive when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "files_slots.h"
#include "files_state.h"
#include "wide_path_counter.h"

namespace qorven::test {

// The UTF-8 form of a wide text, for names the system reports.
std::string utf8(const std::wstring& text);

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a file in the test directory with `content`.
  void make_file(const std::string& name, const std::string& content = "");
  // The file's whole content, read through the system.
  std::string content_of(const std::string& name);

  // The test directory, UTF-8, without a trailing slash.
  std::string directory_;
  WidePathCounter counter_;

 private:
  std::wstring saved_cwd_;
  std::wstring directory_wide_;
  std::array<tavix_handle, kFileSlots> saved_files_{};
  std::array<uint8_t, kFileSlots> saved_errors_{};
  uint64_t saved_error_ = 0;
};

}  // namespace qorven::test
