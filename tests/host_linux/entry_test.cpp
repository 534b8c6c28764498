// TavixRun: negotiation, the table the core fills, arguments, console, heap.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "host_harness.h"

using qorven::test::run_in_host;

namespace {

// These tests follow a run of TavixRun from the descriptor check, through the table handed to the
// entry, to the exit code. A refused descriptor must give code 1 and exactly this line on stderr,
// without the entry being called. Accepted runs execute a body inside run_in_host, which inspects
// the table or calls through it, and the body's result comes back as the code. Arguments are set
// before the run that reads them. The last test looks at the built library from outside and
// compares its exported names.
const char kIncompatible[] = "TAVIX Linux runtime incompatible with application\n";

// Each case changes at most one field of a startup descriptor that is accepted as it stands, so a
// refusal can be laid to that field.
struct DescriptorCase {
  const char* name;
  void (*change)(tavix_descriptor&);
  bool accepted;
};

// The size has to be exactly 32, since 31 and 33 are both refused, while api_bytes is an upper
// limit: 0 and 1576 pass and 1577 does not. Services may be fewer than the startup set, but asking
// for one the host does not offer ends the run.
const DescriptorCase kDescriptorCases[] = {
    {"startup", [](tavix_descriptor&) {}, true},
    {"size31", [](tavix_descriptor& d) { d.size = 31; }, false},
    {"size33", [](tavix_descriptor& d) { d.size = 33; }, false},
    {"major2", [](tavix_descriptor& d) { d.version_major = 2; }, false},
    {"minor1", [](tavix_descriptor& d) { d.version_minor = 1; }, false},
    {"bytes1576", [](tavix_descriptor& d) { d.api_bytes = 1576; }, true},
    {"bytes1577", [](tavix_descriptor& d) { d.api_bytes = 1577; }, false},
    {"bytesHuge", [](tavix_descriptor& d) { d.api_bytes = ~0ull; }, false},
    {"bytes0", [](tavix_descriptor& d) { d.api_bytes = 0; }, true},
    {"level23", [](tavix_descriptor& d) { d.api_level = 23; }, true},
    {"level24", [](tavix_descriptor& d) { d.api_level = 24; }, false},
    {"servicesBase", [](tavix_descriptor& d) { d.services = SERVICES_BASE; }, true},
    {"parallel", [](tavix_descriptor& d) { d.services = SERVICE_PARALLEL_THREADS; }, false},
    {"bit7", [](tavix_descriptor& d) { d.services = 0x80; }, false},
    {"bit63", [](tavix_descriptor& d) { d.services = 1ull << 63; }, false},
};

// GoogleTest finds this overload by the argument's type and prints the case name; otherwise it
// would show the struct as raw bytes.
void PrintTo(const DescriptorCase& c, std::ostream* os) {
  *os << c.name;
}

class DescriptorMatrix : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorMatrix, AcceptsOrRefusesWithExactLine) {
  tavix_descriptor d = tavix_startup_descriptor(SERVICES_STARTUP);
  GetParam().change(d);
  bool called = false;
  testing::internal::CaptureStderr();
  int32_t code = run_in_host(
      [&](const tavix_api&) {
        called = true;
        // 42 cannot be mistaken for the refusal code 1.
        return 42;
      },
      &d);
  std::string err = testing::internal::GetCapturedStderr();
  if (GetParam().accepted) {
    EXPECT_TRUE(called);
    EXPECT_EQ(code, 42);
    EXPECT_EQ(err, "");
  } else {
    EXPECT_FALSE(called);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, kIncompatible);
  }
}

// The case names become part of the test names, so they have to be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Negotiation, DescriptorMatrix, ::testing::ValuesIn(kDescriptorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Negotiation, NullEntryOrDescriptorRefused) {
  tavix_descriptor d = tavix_startup_descriptor(SERVICES_STARTUP);
  testing::internal::CaptureStderr();
  EXPECT_EQ(TavixRun(nullptr, &d), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kIncompatible);

  bool called = false;
  // The body is installed although it must not run: if the entry were started in spite of the null
  // descriptor, `called` would show it.
  qorven::test::set_entry_body([&](const tavix_api&) {
    called = true;
    return 0;
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(TavixRun(qorven::test::tavix_test_entry, nullptr), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kIncompatible);
  EXPECT_FALSE(called);
}

// A descriptor that says it is 4 bytes long may end at the last byte of a
// mapping; reading past `size` would fault.
TEST(Negotiation, ShortDescriptorAtEndOfMappingIsRefusedWithoutFault) {
  long page = sysconf(_SC_PAGESIZE);
  auto* pages = static_cast<uint8_t*>(
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  // Mapping two pages and giving the second back leaves a hole right behind the first; with a
  // single page, some other mapping might happen to follow it.
  ASSERT_EQ(munmap(pages + page, page), 0);
  // With 4096-byte pages the descriptor starts at byte 4092, and its size field fills the last
  // four bytes.
  uint8_t* tail = pages + page - 4;
  uint32_t four = 4;
  std::memcpy(tail, &four, 4);
  testing::internal::CaptureStderr();
  int32_t code = run_in_host([](const tavix_api&) { return 0; },
                             reinterpret_cast<const tavix_descriptor*>(tail));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kIncompatible);
  EXPECT_EQ(code, 1);
  munmap(pages, page);
}

TEST(Run, EntryResultIsTheExitCode) {
  // 256 and -1 show that the full 32-bit result comes back: cut to eight bits they would be 0 and
  // 255.
  for (int32_t result : {0, 7, 255, 256, -1}) {
    EXPECT_EQ(run_in_host([&](const tavix_api&) { return result; }), result);
  }
}

TEST(Run, EntryRunsOnTheCallingThread) {
  pthread_t caller = pthread_self();
  bool same = false;
  run_in_host([&](const tavix_api&) {
    same = pthread_equal(caller, pthread_self());
    return 0;
  });
  EXPECT_TRUE(same);
}

const uint8_t* bytes(const tavix_api& api) {
  return reinterpret_cast<const uint8_t*>(&api);
}

// Copying the bytes reads any field as a 64-bit word without breaking alignment or aliasing rules.
// The offset counts from the start of the table and must leave eight bytes before its end.
uint64_t word(const tavix_api& api, size_t offset) {
  uint64_t value;
  std::memcpy(&value, bytes(api) + offset, sizeof value);
  return value;
}

TEST(Table, HeaderValuesAndReservedBytes) {
  run_in_host([](const tavix_api& api) {
    EXPECT_EQ(api.size, 1576u);
    EXPECT_EQ(api.api_level, 23u);
    EXPECT_NE(api.arguments, nullptr);
    EXPECT_EQ(api.display_width, 960u);
    EXPECT_EQ(api.display_height, 640u);
    EXPECT_EQ(api.tick_rate, 1000000000u);
    EXPECT_EQ(api.keyboard_caps, 3u);
    EXPECT_EQ(api.mouse_caps, 3u);
    EXPECT_EQ(api.volume_count, 1u);
    for (size_t offset : {1136, 1144, 1432, 1440, 1448, 1512, 1536}) {
      EXPECT_EQ(word(api, offset), 0u) << "byte " << offset;
    }
    EXPECT_EQ(api.reserved_1292, 0u);
    // No raw volume access on Linux.
    EXPECT_EQ(api.disk_read, nullptr);
    EXPECT_EQ(api.disk_write, nullptr);
    EXPECT_EQ(api.disk_flush, nullptr);
    // input_state is zero until the first poll.
    for (size_t offset = 200; offset < 992; ++offset) {
      EXPECT_EQ(bytes(api)[offset], 0) << "byte " << offset;
    }
    return 0;
  });
}

TEST(Table, CoreSlotsArePresent) {
  run_in_host([](const tavix_api& api) {
    EXPECT_NE(api.text_write, nullptr);
    EXPECT_NE(api.text_style, nullptr);
    EXPECT_NE(api.heap_alloc, nullptr);
    EXPECT_NE(api.heap_calloc, nullptr);
    EXPECT_NE(api.heap_realloc, nullptr);
    EXPECT_NE(api.heap_free, nullptr);
    // Offsets 48 to 192 in steps of 8 are 19 pointer-sized slots, tested by position instead of by
    // name.
    for (size_t offset = 48; offset <= 192; offset += 8) {
      EXPECT_NE(word(api, offset), 0u) << "byte " << offset;
    }
    EXPECT_NE(api.gfx_drawimage, nullptr);
    return 0;
  });
}

TEST(Table, ClearedAgainOnEveryRun) {
  run_in_host([](const tavix_api& api) {
    // This dirties bytes 1136 to 1151, two words that have to be zero at the start of a run. The
    // second run sees zeros only if the table is cleared again.
    std::memset(const_cast<uint8_t*>(bytes(api)) + 1136, 0xAB, 16);
    return 0;
  });
  run_in_host([](const tavix_api& api) {
    EXPECT_EQ(word(api, 1136), 0u);
    EXPECT_EQ(word(api, 1144), 0u);
    return 0;
  });
}

TEST(Arguments, CopiedBoundedAndNullIsEmpty) {
  std::string line(5000, 'a');
  // Index 4094 holds the last character kept: 4095 characters and the terminator make 4096 bytes.
  // A cut one place earlier or later would not end in 'z'.
  line[4094] = 'z';
  // The return value is the length of the whole line, not of the part that is kept.
  EXPECT_EQ(tavix_linux_set_arguments(line.c_str()), 5000);
  run_in_host([](const tavix_api& api) {
    std::string seen = api.arguments;
    EXPECT_EQ(seen.size(), 4095u);
    EXPECT_EQ(seen.back(), 'z');
    return 0;
  });
  tavix_linux_set_arguments("one two");
  run_in_host([](const tavix_api& api) {
    EXPECT_STREQ(api.arguments, "one two");
    return 0;
  });
  // The line set before was "one two", so an empty string in the next run shows that null replaces
  // it.
  EXPECT_EQ(tavix_linux_set_arguments(nullptr), 0);
  run_in_host([](const tavix_api& api) {
    EXPECT_STREQ(api.arguments, "");
    return 0;
  });
}

TEST(Console, WritesExactBytesToStdout) {
  // The texts cover a missing newline, a present one, and non-ASCII and control bytes, all of
  // which have to come out unchanged.
  const char* texts[] = {"plain", "no newline added", "line\n", "\xC3\xA9\t\r"};
  for (const char* text : texts) {
    testing::internal::CaptureStdout();
    run_in_host([&](const tavix_api& api) {
      api.text_write(text);
      return 0;
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
  }
}

TEST(Console, NullAndEmptyWriteNothing) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run_in_host([](const tavix_api& api) {
    api.text_write(nullptr);
    api.text_write("");
    return 0;
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Console, StylesZeroToFiveOnly) {
  testing::internal::CaptureStdout();
  run_in_host([](const tavix_api& api) {
    for (uint32_t style = 0; style <= 5; ++style)
      EXPECT_EQ(api.text_style(style), 0);
    for (uint32_t style : {6u, 7u, 255u, 0xFFFFFFFFu})
      EXPECT_EQ(api.text_style(style), -1);
    return 0;
  });
  // Even the accepted styles put nothing on stdout.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Heap, SystemAllocatorSemantics) {
  run_in_host([](const tavix_api& api) {
    auto* block = static_cast<uint8_t*>(api.heap_alloc(100));
    EXPECT_NE(block, nullptr);
    std::memset(block, 0x5A, 100);
    block = static_cast<uint8_t*>(api.heap_realloc(block, 4000));
    EXPECT_NE(block, nullptr);
    // Byte 99 is the last of the original 100, so it shows that growing the block kept its
    // contents.
    EXPECT_EQ(block[99], 0x5A);
    EXPECT_EQ(api.heap_free(block), 0);

    auto* zeroed = static_cast<uint8_t*>(api.heap_calloc(16, 16));
    EXPECT_NE(zeroed, nullptr);
    for (int i = 0; i < 256; ++i)
      EXPECT_EQ(zeroed[i], 0);
    EXPECT_EQ(api.heap_free(zeroed), 0);

    EXPECT_EQ(api.heap_free(nullptr), 0);
    EXPECT_EQ(api.heap_alloc(~0ull), nullptr);
    // The product of 2^64 - 1 and 16 does not fit in 64 bits, so the call has to fail and not
    // allocate a wrapped size.
    EXPECT_EQ(api.heap_calloc(~0ull, 16), nullptr);
    // Reallocating null acts as a plain allocation.
    void* fresh = api.heap_realloc(nullptr, 32);
    EXPECT_NE(fresh, nullptr);
    api.heap_free(fresh);
    return 0;
  });
}

// A leaked allocator or stream function would interpose the application's
// newlib inside the host.
TEST(Library, ExportsExactlyTheFourEntries) {
  // The -D option lists the dynamic symbols, and --defined-only leaves out those the library
  // merely imports.
  std::string command = std::string("nm -D --defined-only ") + QORVEN_LIBRARY_PATH;
  // The deleter closes the pipe however the test ends, and it is not called for a null pointer.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    char type;
    char name[400];
    // A line of nm output holds address, type and name. The address is skipped, the name is
    // limited to 399 characters to leave room for the terminator, and lines without all three
    // fields are passed over.
    if (std::sscanf(line, "%*s %c %399s", &type, name) == 2)
      names.insert(name);
  }
  std::set<std::string> expected = {"TavixRun", "tavix_linux_set_arguments",
                                    "tavix_linux_multimedia_init",
                                    "tavix_linux_multimedia_cleanup"};
  // Comparing whole sets makes a missing entry fail as well as an extra one.
  EXPECT_EQ(names, expected);
}

}  // namespace
