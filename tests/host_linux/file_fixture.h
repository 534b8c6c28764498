// A fresh temporary directory for file and path tests, and a way to run a
// test body as the application inside the host.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "host_harness.h"

namespace qorven::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavix-files-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
      root_ = pattern;
    char* cwd = getcwd(nullptr, 0);
    if (cwd != nullptr)
      start_ = cwd;
    free(cwd);
  }
  ~TempDir() {
    // Tests may leave the process inside the directory.
    if (!start_.empty()) {
      EXPECT_EQ(chdir(start_.c_str()), 0);
    }
    std::error_code ignored;
    if (!root_.empty())
      std::filesystem::remove_all(root_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !root_.empty(); }
  std::string path(const std::string& name = "") const { return root_ + "/" + name; }

  void write(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void make_sparse(const std::string& name, off_t length) const {
    write(name, "");
    ASSERT_EQ(truncate(path(name).c_str(), length), 0);
  }
  // The permission bits of an entry, 0 when it does not exist.
  mode_t permissions(const std::string& name) const {
    struct stat metadata;
    return stat(path(name).c_str(), &metadata) == 0 ? metadata.st_mode & 0777 : 0;
  }

 private:
  std::string root_;
  std::string start_;
};

// Sets the process's file creation mask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
  ~ScopedUmask() { umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

// Runs `body` as the application entry; gtest assertions may return early.
inline void in_host(const std::function<void(const tavix_api&)>& body) {
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              body(api);
              return 0;
            }),
            0);
}

}  // namespace qorven::test
