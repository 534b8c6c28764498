// What the capture layer needs of the system it runs on: the files of the
// run's folder and the end of the process. tavix-load implements it with
// POSIX calls, the capturing carrier with Win32 ones.
#ifndef TAVIX_TOOLS_CAPTURE_CAPTURE_FOLDER_H
#define TAVIX_TOOLS_CAPTURE_CAPTURE_FOLDER_H

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace tavix::capture {

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // False once a write has failed; the file then takes nothing more.
  virtual bool write(const void* data, size_t size) = 0;
  // Hands what is buffered to the system, where it outlasts the process
  // being killed; false if anything was lost.
  virtual bool flush() = 0;
  // Writes out what is buffered; false if anything was lost.
  virtual bool close() = 0;
};

class CaptureFolder {
 public:
  virtual ~CaptureFolder() = default;
  // The whole file `name` of the folder; nothing if it cannot be read.
  virtual std::optional<std::string> read(const char* name) = 0;
  // A new file `name`; null if it exists already or cannot be made.
  virtual std::unique_ptr<OutputFile> create(const char* name) = 0;
  // Ends the process at once with `code`, the host and the application
  // included; the run's files are closed before.
  [[noreturn]] virtual void end_process(int code) = 0;
};

}  // namespace tavix::capture

#endif
