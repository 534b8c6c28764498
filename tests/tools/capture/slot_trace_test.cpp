// The trace's lines for the file slots over a stand-in host: file handles
// as the host's stream addresses, the handle an open writes, open flags by
// name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "memory_file.h"
#include "slot_families.h"
#include "slot_trace.h"

namespace {

constexpr tavix_handle kStream = 0x556e2cb40320;

TAVIX_CALL tavix_handle main_thread() {
  // The [1] that starts each expected line.
  return 1;
}

TAVIX_CALL tavix_handle open_existing(const char* path, const char*) {
  // The 0 of a failed open is what the trace must show as NULL.
  return std::strcmp(path, "save.dat") == 0 ? kStream : 0;
}

TAVIX_CALL int64_t position_zero(tavix_handle) {
  return 0;
}

// Leaves *out alone on failure, as the cases without a shown handle need.
TAVIX_CALL tavix_status open_existing_with_flags(const char* path, uint32_t, tavix_handle* out) {
  if (std::strcmp(path, "p.txt") != 0)
    return EFI_NOT_FOUND;
  *out = kStream;
  return EFI_SUCCESS;
}

std::string address(const void* pointer) {
  char text[24];
  std::snprintf(text, sizeof text, "%p", pointer);
  return text;
}

// Slots not set here stay null, so the tests call only the file slots given.
tavix_api stand_in_host() {
  tavix_api host{};
  host.thread_self = main_thread;
  host.fs_open = open_existing;
  host.fs_tell = position_zero;
  host.fs_open_flags = open_existing_with_flags;
  return host;
}

class FileSlotTrace : public ::testing::Test {
 protected:
  // The members below are already built when this body runs, so trace_ can be installed.
  FileSlotTrace() { trace_.install(table_); }

  // Order matters: table_ copies host_, and trace_ is given both out_ and host_, so it comes last.
  const tavix_api host_ = stand_in_host();
  tavix_api table_ = host_;
  tavix::capture::test::MemoryFile out_;
  tavix::capture::SlotTrace trace_{out_, host_, tavix::capture::kFamilyFiles};
};

TEST_F(FileSlotTrace, NamesHandlesAsTheHostsStreamAddresses) {
  const tavix_handle file = table_.fs_open("save.dat", "rb");
  table_.fs_tell(file);
  table_.fs_open("missing", "rb");
  EXPECT_EQ(out_.bytes,
            "[1] fs_open(\"save.dat\", \"rb\") = 0x556e2cb40320\n"
            "[1] fs_tell(0x556e2cb40320) = 0\n"
            "[1] fs_open(\"missing\", \"rb\") = NULL\n");
}

TEST_F(FileSlotTrace, ShowsTheHandleAnOpenWroteAndItsFlagsByName) {
  struct Case {
    const char* path;
    uint32_t flags;
    const char* shown;  // with @ for the out-parameter's address
  };
  const Case cases[] = {
      {"p.txt", FS_OPEN_READ | FS_OPEN_WRITE | FS_OPEN_CREATE,
       "fs_open_flags(\"p.txt\", READ|WRITE|CREATE, @) = EFI_SUCCESS -> 0x556e2cb40320"},
      {"p.txt", FS_OPEN_WRITE | FS_OPEN_EXCLUSIVE | FS_OPEN_TRUNCATE | FS_OPEN_APPEND,
       "fs_open_flags(\"p.txt\", WRITE|EXCLUSIVE|TRUNCATE|APPEND, @) = EFI_SUCCESS -> "
       "0x556e2cb40320"},
      // A failed open wrote nothing: no handle is shown.
      {"missing", FS_OPEN_READ, "fs_open_flags(\"missing\", READ, @) = EFI_NOT_FOUND"},
      {"missing", FS_OPEN_READ | 0x40u, "fs_open_flags(\"missing\", READ|0x40, @) = EFI_NOT_FOUND"},
      {"missing", 0, "fs_open_flags(\"missing\", 0x0, @) = EFI_NOT_FOUND"},
  };
  for (const Case& c : cases) {
    // Each case then compares one line alone.
    out_.bytes.clear();
    tavix_handle written = 0;
    table_.fs_open_flags(c.path, c.flags, &written);
    std::string expected = std::string("[1] ") + c.shown + "\n";
    // The out-parameter's address is known only at run time, so it takes the place of the @ here.
    expected.replace(expected.find('@'), 1, address(&written));
    EXPECT_EQ(out_.bytes, expected);
  }
}

}  // namespace
