// An output file held in memory, for the capture layer's parts that write.
#ifndef TAVIX_TESTS_TOOLS_CAPTURE_MEMORY_FILE_H
#define TAVIX_TESTS_TOOLS_CAPTURE_MEMORY_FILE_H

#include <string>

#include "capture_folder.h"

namespace tavix::capture::test {

class MemoryFile : public tavix::capture::OutputFile {
 public:
  // Takes no more than `room` bytes, like a full disk.
  explicit MemoryFile(size_t room = std::string::npos) : room_(room) {}

  bool write(const void* data, size_t size) override {
    good_ = good_ && bytes.size() + size <= room_;
    if (good_)
      bytes.append(static_cast<const char*>(data), size);
    return good_;
  }
  bool flush() override { return good_; }
  bool close() override { return good_; }

  std::string bytes;

 private:
  size_t room_;
  bool good_ = true;
};

}  // namespace tavix::capture::test

#endif
