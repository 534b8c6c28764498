/*
 * Gives the capture layer access to its folder through POSIX calls: reading a file whole, creating
 * a new one and ending the process. capture_folder_from_environment opens the folder once, and
 * PosixFolder resolves names against that descriptor, so a later change of the working directory
 * has no effect. Created files are handed out as PosixFile objects, which own their streams.
 */
#include "posix_capture_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "capture_request.h"
#include "load_error.h"

namespace tavix::load {
namespace {

using tavix::capture::OutputFile;

// Failure is sticky: after one failed write or flush, later ones are skipped and close reports
// false even if closing works.
class PosixFile : public OutputFile {
 public:
  explicit PosixFile(FILE* file) : file_(file) {}
  ~PosixFile() override { close(); }

  bool write(const void* data, size_t size) override {
    good_ = good_ && file_ != nullptr && std::fwrite(data, 1, size, file_) == size;
    return good_;
  }

  bool flush() override {
    good_ = good_ && file_ != nullptr && std::fflush(file_) == 0;
    return good_;
  }

  bool close() override {
    if (file_ == nullptr)
      return good_;
    // fclose stands first so that the stream is closed even after an earlier failure. It also
    // writes out buffered data, so it can be the first call to fail.
    good_ = std::fclose(file_) == 0 && good_;
    file_ = nullptr;
    return good_;
  }

 private:
  FILE* file_;
  bool good_ = true;
};

// Files are opened relative to the folder, never through a link, and only
// made new: nothing outside the folder is read or overwritten.
class PosixFolder : public tavix::capture::CaptureFolder {
 public:
  explicit PosixFolder(int directory) : directory_(directory) {}
  ~PosixFolder() override { ::close(directory_); }

  std::optional<std::string> read(const char* name) override {
    const int descriptor = openat(directory_, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
      return std::nullopt;
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // An interrupted read is retried; 0 ends the loop as end of file. Any other error discards the
    // text gathered so far.
    while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
      if (got > 0)
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(descriptor);
    if (got < 0)
      return std::nullopt;
    return text;
  }

  std::unique_ptr<OutputFile> create(const char* name) override {
    // O_EXCL makes an existing name fail, which gives the caller a null pointer; 0600 limits the
    // new file to its owner.
    const int descriptor =
        openat(directory_, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
      return nullptr;
    // On success the stream owns the descriptor; on failure it must be closed here.
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
      ::close(descriptor);
      return nullptr;
    }
    return std::make_unique<PosixFile>(file);
  }

  [[noreturn]] void end_process(int code) override {
    // What the application wrote to the console is still in the streams' buffers.
    std::fflush(nullptr);
    // Skips destructors and exit handlers, and with them the usual flush of the streams.
    _exit(code);
  }

 private:
  int directory_;
};

}  // namespace

std::unique_ptr<tavix::capture::CaptureFolder> capture_folder_from_environment() {
  const char* path = std::getenv(tavix::capture::kCaptureVariable);
  // An unset or empty variable means no capture, whereas a folder that cannot be opened is an
  // error.
  if (path == nullptr || *path == 0)
    return nullptr;
  const int directory = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0)
    throw tavix::elf::LoadError(std::string("cannot open the capture folder ") + path + ": " +
                                std::strerror(errno));
  return std::make_unique<PosixFolder>(directory);
}

}  // namespace tavix::load
