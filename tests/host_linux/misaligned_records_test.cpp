// Every slot that fills a record or a value for the application, or reads
// an array of records from it, works at any address: each call at an odd
// address must give what the same call gives at an aligned one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "dummy_drivers.h"
#include "file_fixture.h"

namespace {

using qorven::test::run_in_host;
using qorven::test::TempDir;

// Fills the record at `at` and describes what it holds.
using Fill = std::string (*)(const tavix_api& api, char* at);

// Goes through memcpy because `at` may be odd: reading a T through a misaligned pointer is
// undefined behaviour.
template <typename T>
T read_back(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Date and time are left out, so the comparison covers name, size and directory flag.
std::string describe(const path_entry& e) {
  return std::string(e.name) + "/" + std::to_string(e.size) + "/" + std::to_string(e.directory);
}

// Hands back its first argument, so the value passed to dispatch_submit is the result to expect
// from dispatch_wait.
TAVIX_CALL int32_t answer(uint64_t a, uint64_t, uint64_t, uint32_t) {
  return static_cast<int32_t>(a);
}
TAVIX_CALL uint64_t seven(void*) {
  return 7;
}

// `fill` runs four times within one run, once aligned and once per odd offset, so it must be
// repeatable and its text must not depend on addresses or handle values.
struct Case {
  const char* slot;
  Fill fill;
};

const Case kCases[] = {
    {"time_now",
     [](const tavix_api& api, char* at) {
       int32_t status = api.time_now(reinterpret_cast<date_time*>(at));
       // Only the year is compared, because finer fields can move on between the aligned call and
       // the odd ones.
       return std::to_string(status) + " " + std::to_string(read_back<date_time>(at).year);
     }},
    {"fs_stat_path",
     [](const tavix_api& api, char* at) {
       tavix_status status = api.fs_stat_path("file", reinterpret_cast<path_entry*>(at));
       return std::to_string(status) + " " + describe(read_back<path_entry>(at));
     }},
    {"fs_readdir",
     [](const tavix_api& api, char* at) {
       std::string seen;
       // Index 0 restarts the listing, so each fill walks the directory from its start.
       for (int32_t i = 0; api.fs_readdir(i, reinterpret_cast<path_entry*>(at)) == 1; ++i)
         seen += describe(read_back<path_entry>(at)) + " ";
       return seen;
     }},
    {"fs_read_dir_batch",
     [](const tavix_api& api, char* at) {
       // The count right after the entry, at an odd address too.
       char* count = at + sizeof(path_entry);
       tavix_status status = api.fs_read_dir_batch(".", 0, reinterpret_cast<path_entry*>(at), 1,
                                                   reinterpret_cast<uint32_t*>(count));
       return std::to_string(status) + " " + std::to_string(read_back<uint32_t>(count)) + " " +
              describe(read_back<path_entry>(at));
     }},
    {"fs_read_dir_batch_long",
     [](const tavix_api& api, char* at) {
       char* count = at + sizeof(path_entry_long);
       tavix_status status = api.fs_read_dir_batch_long(
           ".", 0, reinterpret_cast<path_entry_long*>(at), 1, reinterpret_cast<uint32_t*>(count));
       auto entry = read_back<path_entry_long>(at);
       return std::to_string(status) + " " + std::to_string(read_back<uint32_t>(count)) + " " +
              entry.name + "/" + std::to_string(entry.size);
     }},
    {"drive_info",
     [](const tavix_api& api, char* at) {
       int32_t filled = api.drive_info(0, reinterpret_cast<drive_record*>(at));
       auto record = read_back<drive_record>(at);
       return std::to_string(filled) + " " + record.letter + std::to_string(record.writable);
     }},
    {"fs_open_flags",
     [](const tavix_api& api, char* at) {
       tavix_status status =
           api.fs_open_flags("file", FS_OPEN_READ, reinterpret_cast<tavix_handle*>(at));
       // The handle's value may differ from call to call, so the text holds the result of closing
       // it instead. The close succeeds only if the bytes at `at` form the right handle.
       tavix_handle h = read_back<tavix_handle>(at);
       return std::to_string(status) + " " + std::to_string(api.fs_close(h));
     }},
    {"thread_join",
     [](const tavix_api& api, char* at) {
       tavix_handle worker = api.thread_create(seven, nullptr, 0);
       int32_t joined = api.thread_join(worker, reinterpret_cast<uint64_t*>(at));
       return std::to_string(joined) + " " + std::to_string(read_back<uint64_t>(at));
     }},
    {"dispatch_wait",
     [](const tavix_api& api, char* at) {
       uint64_t id = api.dispatch_submit(answer, 42, 0, 0, 0);
       api.dispatch_poll();
       int32_t done = api.dispatch_wait(id, 0, reinterpret_cast<int32_t*>(at));
       return std::to_string(done) + " " + std::to_string(read_back<int32_t>(at));
     }},
    {"gfx_fillrects",
     [](const tavix_api& api, char* at) {
       const color_rect rect = {5, 6, 3, 2, 0xFF123456};
       // Here the record is input: it is copied bytewise to the test address and the slot has to
       // read it from there.
       std::memcpy(at, &rect, sizeof rect);
       // Clearing first wipes the pixel an earlier fill drew, so a rectangle that was not drawn
       // cannot pass on the old colour.
       api.gfx_color(0xFF000000);
       api.gfx_clear();
       api.gfx_fillrects(reinterpret_cast<const color_rect*>(at), 1);
       return std::to_string(api.gfx_getpixel(6, 7));
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the slot name instead of the raw
// bytes of the Case.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.slot;
}

class MisalignedRecord : public ::testing::TestWithParam<Case> {};

TEST_P(MisalignedRecord, IsFilledAsAnAlignedOne) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  dir.write("file", "twelve bytes");
  // The cases name "file" and "." relatively, so the directory must be current before they run.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  qorven::test::DummyDrivers drivers;
  run_in_host([](const tavix_api& api) {
    // The longest layout is a path_entry_long and its 4-byte count at offset 7, which needs
    // sizeof(path_entry_long) + 11 bytes and so fits.
    alignas(16) char buffer[2 * sizeof(path_entry_long) + 32] = {};
    std::string aligned = GetParam().fill(api, buffer);
    // Wipes what the aligned call stored, so that the first odd call starts from zeros.
    std::memset(buffer, 0, sizeof buffer);
    // Odd offsets from a 16-byte boundary break 2, 4 and 8-byte alignment alike.
    for (size_t offset : {1, 3, 7}) {
      SCOPED_TRACE(offset);
      EXPECT_EQ(GetParam().fill(api, buffer + offset), aligned);
    }
    return 0;
  });
}

// The slot string becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EverySlot, MisalignedRecord, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.slot); });

}  // namespace
