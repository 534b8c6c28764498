// File handle slots: the handle table, opening by mode and by flags, reads,
// writes, positions, flushing, and values that are not open handles.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "file_fixture.h"

using qorven::test::in_host;
using qorven::test::ScopedUmask;
using qorven::test::TempDir;

namespace {

// Drives the fs_ calls of the API table against real files in a temporary directory that the Files
// fixture makes for each test. A body runs as the application through in_host, and the test then
// reads the directory directly to see what reached the disk. Failures of the stream calls are read
// back through fs_last_error, while fs_open_flags returns a status and leaves that value alone;
// mark_last_error plants a known value first, so that untouched and cleared can be told apart.
// kTableSize is how many handles can be open at once, and a full table must recover when a handle
// is closed or a new run starts.
constexpr int kTableSize = 64;

class Files : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on paths below an
  // empty root.
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  std::string path(const std::string& name) const { return dir.path(name); }
  TempDir dir;
};

// Leaves a known value in LastError through a failure that touches nothing.
void mark_last_error(const tavix_api& api) {
  // Handle 0 is never open, so this fails with EBADF, the value of kMarked, without touching a
  // stream.
  ASSERT_EQ(api.fs_close(0), -1);
}

// Fills `count` slots with `file` opened for reading; each must open.
std::vector<tavix_handle> open_many(const tavix_api& api, const std::string& file, int count) {
  std::vector<tavix_handle> handles;
  for (int i = 0; i < count; ++i) {
    handles.push_back(api.fs_open(file.c_str(), "r"));
    EXPECT_NE(handles.back(), 0u) << "open number " << i + 1 << " of " << count;
  }
  return handles;
}

void close_all(const tavix_api& api, const std::vector<tavix_handle>& handles) {
  for (tavix_handle h : handles)
    EXPECT_EQ(api.fs_close(h), 0) << "closing handle " << h;
}

TEST_F(Files, SixtyFifthOpenFailsUntilASlotIsFreed) {
  dir.write("f", "x");
  in_host([&](const tavix_api& api) {
    std::vector<tavix_handle> handles = open_many(api, path("f"), kTableSize);
    EXPECT_EQ(api.fs_open(path("f").c_str(), "r"), 0u);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EMFILE});
    tavix_handle out = 77;
    EXPECT_EQ(api.fs_open_flags(path("f").c_str(), FS_OPEN_READ, &out), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(out, 0u);

    ASSERT_EQ(api.fs_close(handles[10]), 0);
    EXPECT_EQ(api.fs_last_error(), 0u);
    handles[10] = api.fs_open(path("f").c_str(), "r");
    EXPECT_NE(handles[10], 0u);
    EXPECT_EQ(api.fs_open(path("f").c_str(), "r"), 0u);
    close_all(api, handles);
  });
}

TEST_F(Files, NextRunStartsWithAnEmptyTableAndEarlierDataOnDisk) {
  in_host([&](const tavix_api& api) {
    tavix_handle unflushed = api.fs_open(path("f").c_str(), "w");
    ASSERT_NE(unflushed, 0u);
    EXPECT_EQ(api.fs_write("kept", 1, 4, unflushed), 4u);
    open_many(api, path("f"), kTableSize - 1);  // left open for the run's end
    EXPECT_EQ(api.fs_open(path("f").c_str(), "r"), 0u);
  });
  EXPECT_EQ(dir.read("f"), "") << "still buffered after the run";
  in_host([&](const tavix_api& api) {
    EXPECT_EQ(api.fs_last_error(), 0u);
    EXPECT_EQ(dir.read("f"), "kept");
    open_many(api, path("f"), kTableSize);
  });
}

struct OpenCase {
  const char* name;
  bool null_path;
  bool null_mode;
  // Null stands for an empty path, because any other text, even an empty one, is put behind the
  // directory's name.
  const char* file;
  const char* mode;
  bool opens;
  // The expected LastError after the call: 0 for an open that works, kMarked for one refused
  // without setting it.
  uint64_t last_error;
};

// kMarked: LastError keeps the value mark_last_error left.
constexpr uint64_t kMarked = EBADF;

// A null path or mode is turned down without a trace in LastError, whereas an empty path or an
// unusable mode leaves an error code. A successful open clears the value, which is why the
// expected 0 differs from the mark.
const OpenCase kOpenCases[] = {
    {"nullPath", true, false, "", "r", false, kMarked},
    {"nullMode", false, true, "present", "r", false, kMarked},
    {"emptyPath", false, false, nullptr, "r", false, ENOENT},
    {"missing", false, false, "missing", "r", false, ENOENT},
    {"badMode", false, false, "present", "", false, EINVAL},
    {"unknownMode", false, false, "present", "z", false, EINVAL},
    {"read", false, false, "present", "rb", true, 0},
    {"readWriteBinary", false, false, "present", "rb+", true, 0},
    {"create", false, false, "new", "w+", true, 0},
    // The text reaches the system library unchanged, its extensions too.
    {"libraryExclusive", false, false, "present", "wx", false, EEXIST},
};

void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << c.name;
}

// Combines the temporary directory of Files with a table parameter; the other parameterized
// fixtures below are built the same way.
class OpenByMode : public Files, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenByMode, ReturnsHandleAndLastError) {
  const OpenCase& c = GetParam();
  dir.write("present", "abc");
  std::string file = c.file != nullptr ? path(c.file) : "";
  in_host([&](const tavix_api& api) {
    // Without the mark, an open that leaves LastError alone could not be told from one that sets
    // it to 0.
    mark_last_error(api);
    tavix_handle h =
        api.fs_open(c.null_path ? nullptr : file.c_str(), c.null_mode ? nullptr : c.mode);
    EXPECT_EQ(h != 0, c.opens);
    EXPECT_EQ(api.fs_last_error(), c.last_error);
    if (h != 0) {
      EXPECT_EQ(api.fs_close(h), 0);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenByMode, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, OpenFlagsRefusesBadArgumentsAndClearsOut) {
  dir.write("f", "abc");
  // Each of these flag values must be refused even though the file exists and the path is good.
  const uint32_t kInvalid[] = {0x00, 0x40, 0x08, 0x09, 0x11, 0x21, 0x80000001u, 0x0C};
  in_host([&](const tavix_api& api) {
    for (uint32_t flags : kInvalid) {
      tavix_handle out = 77;
      EXPECT_EQ(api.fs_open_flags(path("f").c_str(), flags, &out), EFI_INVALID_PARAMETER) << flags;
      EXPECT_EQ(out, 0u) << flags;
    }
    // The cast gives both list elements the type const char*; a bare nullptr beside a string would
    // not let the list's type be deduced.
    for (const char* bad_path : {static_cast<const char*>(nullptr), ""}) {
      tavix_handle out = 77;
      EXPECT_EQ(api.fs_open_flags(bad_path, FS_OPEN_READ, &out), EFI_INVALID_PARAMETER);
      EXPECT_EQ(out, 0u);
    }
    // Without a place for the handle there is nothing to clear, and the call must fail without
    // writing through the null.
    EXPECT_EQ(api.fs_open_flags(path("f").c_str(), FS_OPEN_READ, nullptr), EFI_INVALID_PARAMETER);
    mark_last_error(api);
    tavix_handle out = 0;
    EXPECT_EQ(api.fs_open_flags(path("missing").c_str(), FS_OPEN_READ, &out), EFI_NOT_FOUND);
    EXPECT_EQ(api.fs_last_error(), kMarked) << "fs_open_flags never touches LastError";
  });
}

struct FlagsCase {
  const char* name;
  uint32_t flags;
  bool exists;
  tavix_status status;
  // The length right after the open and before any write; -1 means that there is no such file.
  off_t length_at_open;
  // The file's content after the test has sought to the start and written XY, or its unchanged
  // content if the open fails; null skips the check.
  const char* after_writing_xy_at_start;
};

constexpr uint32_t kRW = FS_OPEN_READ | FS_OPEN_WRITE;

// Append shows in the content: after a seek to 0, writing XY to "hello" gives "helloXY" in append
// mode and "XYllo" otherwise. Truncation already shows in the length at opening, 0 in place of 5.
// The refused exclusive open must leave "hello" as it was.
const FlagsCase kFlagsCases[] = {
    {"exclusiveOnExisting", FS_OPEN_WRITE | FS_OPEN_CREATE | FS_OPEN_EXCLUSIVE, true,
     EFI_ALREADY_STARTED, 5, "hello"},
    {"exclusiveOnMissing", FS_OPEN_WRITE | FS_OPEN_CREATE | FS_OPEN_EXCLUSIVE, false, EFI_SUCCESS,
     0, "XY"},
    {"readMissing", FS_OPEN_READ, false, EFI_NOT_FOUND, -1, nullptr},
    {"writeMissing", FS_OPEN_WRITE, false, EFI_NOT_FOUND, -1, nullptr},
    {"appendEndsEveryWrite", FS_OPEN_WRITE | FS_OPEN_APPEND, true, EFI_SUCCESS, 5, "helloXY"},
    {"readAppend", kRW | FS_OPEN_APPEND, true, EFI_SUCCESS, 5, "helloXY"},
    {"truncateEmpties", FS_OPEN_WRITE | FS_OPEN_TRUNCATE, true, EFI_SUCCESS, 0, "XY"},
    {"createKeepsLength", FS_OPEN_WRITE | FS_OPEN_CREATE, true, EFI_SUCCESS, 5, "XYllo"},
    {"readWrite", kRW, true, EFI_SUCCESS, 5, "XYllo"},
};

void PrintTo(const FlagsCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenByFlags : public Files, public ::testing::WithParamInterface<FlagsCase> {};

// Asks the file system and not the stream, so it sees only what has reached the file; a missing
// file gives -1.
off_t length_of(const std::string& file) {
  struct stat metadata;
  return stat(file.c_str(), &metadata) == 0 ? metadata.st_size : -1;
}

TEST_P(OpenByFlags, OpensAndShapesTheFile) {
  const FlagsCase& c = GetParam();
  if (c.exists)
    dir.write("f", "hello");
  in_host([&](const tavix_api& api) {
    tavix_handle h = 77;
    ASSERT_EQ(api.fs_open_flags(path("f").c_str(), c.flags, &h), c.status);
    // Checked before the status is looked at, so that a failed open is also shown not to have
    // created or emptied the file.
    EXPECT_EQ(length_of(path("f")), c.length_at_open);
    if (c.status != EFI_SUCCESS) {
      EXPECT_EQ(h, 0u);
      // Leaves only the body; the content check after in_host still runs for a failed open.
      return;
    }
    // Moving to the start is what separates the modes: an append stream must still write at the
    // end.
    ASSERT_EQ(api.fs_seek(h, 0, 0), 0);
    EXPECT_EQ(api.fs_write("XY", 1, 2, h), 2u);
    EXPECT_EQ(api.fs_close(h), 0);
  });
  if (c.after_writing_xy_at_start != nullptr) {
    EXPECT_EQ(dir.read("f"), c.after_writing_xy_at_start);
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, OpenByFlags, ::testing::ValuesIn(kFlagsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stream's mode follows the access bits: a read-only open refuses
// writes and a write-only one reads, and nothing else is assumed.
TEST_F(Files, OpenFlagsStreamFollowsTheAccessBits) {
  dir.write("f", "hello");
  in_host([&](const tavix_api& api) {
    tavix_handle reader = 0;
    ASSERT_EQ(api.fs_open_flags(path("f").c_str(), FS_OPEN_READ, &reader), EFI_SUCCESS);
    char buffer[5];
    EXPECT_EQ(api.fs_read(buffer, 1, 5, reader), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // The refused write moves no items and leaves EBADF, the system's error for a descriptor
    // opened without that access.
    EXPECT_EQ(api.fs_write("x", 1, 1, reader), 0u);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EBADF});
    EXPECT_EQ(api.fs_close(reader), 0);

    tavix_handle writer = 0;
    ASSERT_EQ(api.fs_open_flags(path("f").c_str(), FS_OPEN_WRITE, &writer), EFI_SUCCESS);
    EXPECT_EQ(api.fs_read(buffer, 1, 1, writer), 0u);
    EXPECT_EQ(api.fs_error(writer), 1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EBADF});
    EXPECT_EQ(api.fs_close(writer), 0);

    tavix_handle created = 0;
    // Reading together with creating is allowed and makes an empty file, so the first read already
    // meets its end.
    ASSERT_EQ(api.fs_open_flags(path("new").c_str(), FS_OPEN_READ | FS_OPEN_CREATE, &created),
              EFI_SUCCESS);
    EXPECT_EQ(api.fs_getchar(created), -1);
    EXPECT_EQ(api.fs_eof(created), 1);
    EXPECT_EQ(api.fs_close(created), 0);
  });
  EXPECT_EQ(dir.read("f"), "hello");
  // 0 and not -1: the file was created and exists.
  EXPECT_EQ(length_of(path("new")), 0);
}

struct OpenFailure {
  const char* name;
  // A path inside the test directory; null stands for a name of 256 characters, one more than the
  // 255 that Linux file systems commonly allow.
  const char* target;
  uint32_t flags;
  tavix_status status;
};

// Different system errors can share a status: opening a directory for writing and following a link
// loop both end as EFI_DEVICE_ERROR. A path that goes through a regular file counts as not found.
const OpenFailure kOpenFailures[] = {
    {"writeDirectory", "sub", FS_OPEN_WRITE, EFI_DEVICE_ERROR},
    {"throughAFile", "f/inside", FS_OPEN_READ, EFI_NOT_FOUND},
    {"nameTooLong", nullptr, FS_OPEN_WRITE | FS_OPEN_CREATE, EFI_BAD_BUFFER_SIZE},
    {"symbolicLinkLoop", "loop", FS_OPEN_READ, EFI_DEVICE_ERROR},
};

void PrintTo(const OpenFailure& c, std::ostream* os) {
  *os << c.name;
}

class OpenFlagsFails : public Files, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFlagsFails, WithTheStatusOfTheSystemError) {
  const OpenFailure& c = GetParam();
  dir.write("f", "x");
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  // The link names itself, so resolving it never ends and the system gives up with an error.
  ASSERT_EQ(symlink("loop", path("loop").c_str()), 0);
  std::string target = c.target != nullptr ? path(c.target) : path(std::string(256, 'n'));
  in_host([&](const tavix_api& api) {
    tavix_handle out = 77;
    EXPECT_EQ(api.fs_open_flags(target.c_str(), c.flags, &out), c.status);
    EXPECT_EQ(out, 0u);
  });
}

INSTANTIATE_TEST_SUITE_P(Errors, OpenFlagsFails, ::testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.name); });

struct CreationMask {
  const char* name;
  mode_t mask;
  // The mode expected is 0666 without the bits of the mask: 0666 less 027 is 0640.
  mode_t file_mode;
};

void PrintTo(const CreationMask& c, std::ostream* os) {
  *os << c.name;
}

class CreatedFile : public Files, public ::testing::WithParamInterface<CreationMask> {
 protected:
  mode_t mode_of(const std::string& name) const { return dir.permissions(name); }

 private:
  // As a member of the derived class it is set after the base has made the directory and restored
  // before the directory is removed, so the mask affects only the files of the test.
  ScopedUmask mask_{GetParam().mask};
};

TEST_P(CreatedFile, GetsReadWriteForAllLessTheMask) {
  in_host([&](const tavix_api& api) {
    tavix_handle h = 0;
    ASSERT_EQ(api.fs_open_flags(path("flags").c_str(), FS_OPEN_WRITE | FS_OPEN_CREATE, &h),
              EFI_SUCCESS);
    EXPECT_EQ(api.fs_close(h), 0);
    // The second file is made through fs_open, because both ways of creating a file must give the
    // same permissions.
    h = api.fs_open(path("mode").c_str(), "w");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(api.fs_close(h), 0);
  });
  EXPECT_EQ(mode_of("flags"), GetParam().file_mode);
  EXPECT_EQ(mode_of("mode"), GetParam().file_mode);
}

INSTANTIATE_TEST_SUITE_P(Masks, CreatedFile,
                         ::testing::Values(CreationMask{"none", 0, 0666},
                                           CreationMask{"groupAndOthers", 027, 0640}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, ShortReadAtEndIsNotAnError) {
  dir.write("f", std::string(17, 'a'));
  in_host([&](const tavix_api& api) {
    tavix_handle h = api.fs_open(path("f").c_str(), "rb");
    ASSERT_NE(h, 0u);
    mark_last_error(api);
    uint32_t items[10];
    // Seventeen bytes hold four whole items of 4 bytes and one byte over. Only whole items are
    // counted, though the read went on to the end of the file.
    EXPECT_EQ(api.fs_read(items, 4, 10, h), 4u);
    EXPECT_EQ(api.fs_eof(h), 1);
    EXPECT_EQ(api.fs_error(h), 0);
    // Reaching the end is not a failure, so the marked value survives the read.
    EXPECT_EQ(api.fs_last_error(), kMarked);
    EXPECT_EQ(api.fs_getchar(h), -1);

    // The third argument is the starting point: 0 for the start of the file, 1 for the current
    // position, 2 for the end.
    ASSERT_EQ(api.fs_seek(h, 0, 2), 0);
    EXPECT_EQ(api.fs_tell(h), 17);
    // Two back from 17 is position 15, where there is again a byte to read.
    ASSERT_EQ(api.fs_seek(h, -2, 1), 0);
    EXPECT_EQ(api.fs_eof(h), 0) << "a successful seek clears end of file";
    EXPECT_EQ(api.fs_getchar(h), 'a');
    EXPECT_EQ(api.fs_close(h), 0);
  });
}

TEST_F(Files, FailedSeeksReportTheSystemError) {
  dir.write("f", "abc");
  in_host([&](const tavix_api& api) {
    tavix_handle h = api.fs_open(path("f").c_str(), "r");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(api.fs_seek(h, -1, 0), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EINVAL});
    // The seek before this left EINVAL too. Replacing it shows that the next failure sets the
    // value itself.
    mark_last_error(api);
    // 3 is none of the three starting points.
    EXPECT_EQ(api.fs_seek(h, 0, 3), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EINVAL});
    // Neither failed seek may have moved the position.
    EXPECT_EQ(api.fs_tell(h), 0);
    EXPECT_EQ(api.fs_close(h), 0);
  });
}

TEST_F(Files, WrittenBytesReachTheDisk) {
  in_host([&](const tavix_api& api) {
    tavix_handle h = api.fs_open(path("f").c_str(), "wb");
    ASSERT_NE(h, 0u);
    // The count returned is in items, so two items of 4 bytes give 2 and not 8.
    EXPECT_EQ(api.fs_write("abcdefgh", 4, 2, h), 2u);
    EXPECT_EQ(api.fs_putchar(0x149, h), 0x49) << "only the low byte is written";
    EXPECT_EQ(api.fs_putchar('\n', h), '\n');
    EXPECT_EQ(api.fs_close(h), 0);
  });
  EXPECT_EQ(dir.read("f"), "abcdefghI\n");
}

TEST_F(Files, FlushWritesEveryOpenStream) {
  in_host([&](const tavix_api& api) {
    // Handle 0 means every open stream here, and having none is a success.
    EXPECT_EQ(api.fs_flush(0), 0) << "nothing open";
    tavix_handle a = api.fs_open(path("a").c_str(), "w");
    tavix_handle b = api.fs_open(path("b").c_str(), "w");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    api.fs_write("one", 1, 3, a);
    api.fs_write("two", 1, 3, b);
    EXPECT_EQ(api.fs_flush(0), 0);
    // Both streams are still open, so it was the flush and not a close that brought the bytes to
    // the disk.
    EXPECT_EQ(dir.read("a"), "one");
    EXPECT_EQ(dir.read("b"), "two");
    api.fs_write("!", 1, 1, a);
    // A real handle flushes just that stream.
    EXPECT_EQ(api.fs_flush(a), 0);
    EXPECT_EQ(dir.read("a"), "one!");
    api.fs_close(a);
    api.fs_close(b);
  });
}

// /dev/full takes buffered bytes and fails when they are written out.
TEST_F(Files, FlushAllGoesOnPastAFailure) {
  in_host([&](const tavix_api& api) {
    // Opened before the ordinary file, so that a flush in the order of opening meets the failure
    // first.
    tavix_handle full = api.fs_open("/dev/full", "w");
    tavix_handle file = api.fs_open(path("f").c_str(), "w");
    ASSERT_NE(full, 0u);
    ASSERT_NE(file, 0u);
    // The write reports success because the bytes only go into the buffer; the error comes with
    // the flush.
    EXPECT_EQ(api.fs_write("lost", 1, 4, full), 4u);
    EXPECT_EQ(api.fs_write("kept", 1, 4, file), 4u);
    mark_last_error(api);
    EXPECT_EQ(api.fs_flush(0), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{ENOSPC});
    EXPECT_EQ(dir.read("f"), "kept") << "the walk went on after the failure";

    // ENOSPC is already in LastError from the flush of all streams. The mark makes the flush of
    // this one stream prove its own report.
    mark_last_error(api);
    EXPECT_EQ(api.fs_putchar('x', full), 'x');
    EXPECT_EQ(api.fs_flush(full), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{ENOSPC});
    // The result is not checked, because bytes that could not be written may make the close fail
    // as well.
    api.fs_close(full);
    EXPECT_EQ(api.fs_close(file), 0);
  });
}

TEST_F(Files, FailedCloseStillFreesTheSlot) {
  dir.write("f", "x");
  in_host([&](const tavix_api& api) {
    tavix_handle full = api.fs_open("/dev/full", "w");
    ASSERT_NE(full, 0u);
    EXPECT_EQ(api.fs_putchar('x', full), 'x');
    EXPECT_EQ(api.fs_close(full), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{ENOSPC});
    EXPECT_EQ(api.fs_close(full), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EBADF});
    close_all(api, open_many(api, path("f"), kTableSize));
  });
}

TEST_F(Files, StreamErrorStaysSetAndIsReportedAgain) {
  dir.write("f", "abc");
  in_host([&](const tavix_api& api) {
    tavix_handle h = api.fs_open(path("f").c_str(), "r");
    ASSERT_NE(h, 0u);
    // Writing to a stream opened for reading sets its error flag, which no later call in this test
    // clears.
    EXPECT_EQ(api.fs_write("x", 1, 1, h), 0u);
    EXPECT_EQ(api.fs_error(h), 1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EBADF});
    EXPECT_EQ(api.fs_putchar('x', h), -1);

    // A failing open of another file leaves ENOENT behind, so that a change made by the next read
    // can be seen.
    EXPECT_EQ(api.fs_open(path("missing").c_str(), "r"), 0u);
    char buffer[3];
    // The read itself still works and delivers all three bytes in spite of the error flag.
    EXPECT_EQ(api.fs_read(buffer, 1, 3, h), 3u);
    EXPECT_NE(api.fs_last_error(), uint64_t{ENOENT}) << "the sticky error is reported again";
    EXPECT_NE(api.fs_last_error(), 0u);
    EXPECT_EQ(api.fs_close(h), 0);
  });
}

// Sizes whose product does not fit in 64 bits, and null buffers, are
// refused before the stream sees them.
TEST_F(Files, TransfersThatNoBufferCanHoldAreRefused) {
  dir.write("f", "abcdefgh");
  in_host([&](const tavix_api& api) {
    // Opened for reading and writing, so no refusal below can come from the access mode.
    tavix_handle h = api.fs_open(path("f").c_str(), "r+");
    ASSERT_NE(h, 0u);
    char buffer[8] = {};
    // 2 to the power 33. Multiplied by itself it gives 2 to the power 66, which wraps to 0 in 64
    // bits and would pass for a transfer of nothing.
    constexpr uint64_t kHalf = uint64_t{1} << 33;
    EXPECT_EQ(api.fs_read(buffer, kHalf, kHalf, h), 0u);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EINVAL});
    // This product wraps to 2 to the power 33 and not to 0, so a check that only looks for a zero
    // product would miss it.
    EXPECT_EQ(api.fs_write(buffer, kHalf, kHalf + 1, h), 0u);
    EXPECT_EQ(api.fs_read(nullptr, 1, 4, h), 0u);
    EXPECT_EQ(api.fs_write(nullptr, 4, 1, h), 0u);
    EXPECT_EQ(api.fs_read(nullptr, 0, 4, h), 0u);
    EXPECT_EQ(api.fs_error(h), 0) << "the stream was never touched";
    // Starting from the first byte shows that the refused calls have not moved the position
    // either.
    EXPECT_EQ(api.fs_read(buffer, 2, 4, h), 4u);
    EXPECT_EQ(std::string(buffer, 8), "abcdefgh");
    EXPECT_EQ(api.fs_close(h), 0);
  });
}

// Zero bytes to move: 0 before anything else, with a null buffer, with or
// without an open handle (the system library must never see the null).
TEST_F(Files, ZeroLengthTransfersReturnZeroAtOnce) {
  dir.write("f", "abc");
  in_host([&](const tavix_api& api) {
    tavix_handle h = api.fs_open(path("f").c_str(), "r+");
    ASSERT_NE(h, 0u);
    char buffer[1];
    constexpr uint64_t kHalf = uint64_t{1} << 33;
    // Handle 0 is included because an empty transfer must return before the handle is looked up.
    for (tavix_handle handle : {h, tavix_handle{0}}) {
      // The first pair is written with its type so that the list's type can be deduced; the rest
      // follow it.
      for (auto [size, count] : {std::pair<uint64_t, uint64_t>{0, 4}, {4, 0}, {0, 0}}) {
        SCOPED_TRACE(testing::Message() << handle << " " << size << "x" << count);
        EXPECT_EQ(api.fs_read(buffer, kHalf, kHalf, h), 0u);  // leaves EINVAL behind
        EXPECT_EQ(api.fs_write(nullptr, size, count, handle), 0u);
        EXPECT_EQ(api.fs_read(nullptr, size, count, handle), 0u);
        // The EINVAL is still there, so the empty transfers neither cleared it nor reported EBADF
        // for handle 0.
        EXPECT_EQ(api.fs_last_error(), uint64_t{EINVAL});
      }
    }
    EXPECT_EQ(api.fs_error(h), 0);
    EXPECT_EQ(api.fs_tell(h), 0);
    EXPECT_EQ(api.fs_close(h), 0);
  });
}

struct BadHandle {
  const char* name;
  // A function and not a value, because the closed handle can only be made while the host is
  // running. The junk buffer belongs to the caller and must outlive the use of the handle.
  tavix_handle (*make)(const tavix_api&, const std::string& file, char* junk);
};

const BadHandle kBadHandles[] = {
    {"zero", [](const tavix_api&, const std::string&, char*) { return tavix_handle{0}; }},
    {"madeUp", [](const tavix_api&, const std::string&,
                  char* junk) { return reinterpret_cast<tavix_handle>(junk); }},
    {"closed",
     [](const tavix_api& api, const std::string& file, char*) {
       // The value was a real handle until the close, so a check for null alone would let it
       // through.
       tavix_handle h = api.fs_open(file.c_str(), "r");
       EXPECT_EQ(api.fs_close(h), 0);
       return h;
     }},
};

void PrintTo(const BadHandle& c, std::ostream* os) {
  *os << c.name;
}

class NotAnOpenHandle : public Files, public ::testing::WithParamInterface<BadHandle> {};

// A value that reached a stream function would crash or corrupt memory
// (ASan reports the closed one as a use after free).
TEST_P(NotAnOpenHandle, EverySlotFailsWithBadHandle) {
  dir.write("f", "abc");
  in_host([&](const tavix_api& api) {
    // The address of this buffer serves as the made-up handle. Its fill pattern is compared at the
    // end, to show that no call wrote through it.
    std::array<char, 512> junk;
    junk.fill('\xA5');
    tavix_handle bad = GetParam().make(api, path("f"), junk.data());
    char buffer[4];
    // Widens every result to 64 bits so that calls with different return types fit into one table.
    struct Result {
      const char* slot;
      int64_t value;
      int64_t expected;
    };
    // The failure value depends on the call: transfers give 0 items, end of file says no, the
    // error query says yes, and the others give -1.
    const std::vector<std::function<Result()>> calls = {
        [&] {
          return Result{"close", api.fs_close(bad), -1};
        },
        [&] {
          return Result{"read", int64_t(api.fs_read(buffer, 1, 4, bad)), 0};
        },
        [&] {
          return Result{"write", int64_t(api.fs_write("abcd", 1, 4, bad)), 0};
        },
        [&] {
          return Result{"seek", api.fs_seek(bad, 0, 0), -1};
        },
        [&] {
          return Result{"tell", api.fs_tell(bad), -1};
        },
        [&] {
          return Result{"eof", api.fs_eof(bad), 0};
        },
        [&] {
          return Result{"error", api.fs_error(bad), 1};
        },
        [&] {
          return Result{"getchar", api.fs_getchar(bad), -1};
        },
        [&] {
          return Result{"putchar", api.fs_putchar('x', bad), -1};
        },
    };
    for (const auto& call : calls) {
      // Leaves ENOENT in LastError before every call. Otherwise the EBADF of one call could hide
      // that the next one sets nothing.
      EXPECT_EQ(api.fs_open(path("missing").c_str(), "r"), 0u);
      Result r = call();
      EXPECT_EQ(r.value, r.expected) << r.slot;
      EXPECT_EQ(api.fs_last_error(), uint64_t{EBADF}) << r.slot;
    }
    // Zero is left out because fs_flush takes it to mean all streams, which is no error.
    if (bad != 0) {
      EXPECT_EQ(api.fs_flush(bad), -1);
      EXPECT_EQ(api.fs_last_error(), uint64_t{EBADF});
    }
    for (char c : junk)
      ASSERT_EQ(c, '\xA5');
  });
}

INSTANTIATE_TEST_SUITE_P(Values, NotAnOpenHandle, ::testing::ValuesIn(kBadHandles),
                         [](const auto& info) { return std::string(info.param.name); });

// Two threads opening and closing at once must never share a slot or
// lose one; run under ThreadSanitizer to see the table's locking.
TEST_F(Files, ConcurrentOpensAndClosesKeepTheTableWhole) {
  dir.write("f", "abc");
  in_host([&](const tavix_api& api) {
    auto churn = [&] {
      std::array<tavix_handle, 16> held{};
      for (int round = 0; round < 300; ++round) {
        for (auto& h : held)
          h = api.fs_open(path("f").c_str(), "r");
        for (auto h : held)
          EXPECT_NE(h, 0u);
        for (auto h : held)
          EXPECT_EQ(api.fs_getchar(h), 'a');
        for (auto h : held)
          EXPECT_EQ(api.fs_close(h), 0);
      }
    };
    std::thread worker(churn);
    churn();
    worker.join();
    close_all(api, open_many(api, path("f"), kTableSize));
  });
}

// A close while another thread is inside a slot with the same handle waits
// for it, and the stream is never used after it is freed.
TEST_F(Files, CloseWhileAnotherThreadUsesTheHandle) {
  dir.write("f", std::string(4096, 'z'));
  in_host([&](const tavix_api& api) {
    tavix_handle h = api.fs_open(path("f").c_str(), "r");
    ASSERT_NE(h, 0u);
    std::atomic<bool> reading{false};
    std::thread reader([&] {
      char byte;
      for (;;) {
        // Once the handle is closed, the seek or the read fails and the loop ends; this is the
        // only way out of it.
        if (api.fs_seek(h, 0, 0) != 0)
          break;
        if (api.fs_read(&byte, 1, 1, h) != 1)
          break;
        reading = true;
      }
    });
    // Waits for one full round of the reader, so that the close comes while the other thread is
    // busy with the handle.
    while (!reading)
      std::this_thread::yield();
    EXPECT_EQ(api.fs_close(h), 0);
    // Returns only because calls with the closed handle fail; if they went on succeeding, the
    // reader would never stop.
    reader.join();
    EXPECT_EQ(api.fs_tell(h), -1);
  });
}

}  // namespace
