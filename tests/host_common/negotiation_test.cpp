// The descriptor test both hosts make: which test refuses, in which order,
// and that nothing past the size is read from a descriptor that is shorter.
#include "host_common/negotiation.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace qorven {
namespace {

// Checks negotiation_refusal, which takes whether an entry exists, a descriptor or null, and the
// offered service bits, and returns the first reason to refuse. A table of cases breaks one
// condition at a time, then several at once to pin which reason wins. A separate test places a
// truncated descriptor against an unreadable page, so that reading too far ends in a fault rather
// than a wrong value.
constexpr tavix_descriptor kStartup{32, 1, 0, 1528, 19, 0x6D};
// Contains each bit kStartup asks for: 0x6D & ~0x26F is 0. Requiring 0x16D leaves 0x100 uncovered,
// and offering only 0x265 leaves 0x08 uncovered, so both of those cases are refused for services.
constexpr uint64_t kOffer = 0x26F;

struct NegotiationCase {
  const char* name;
  bool entry_present;
  bool descriptor_present;
  tavix_descriptor descriptor;
  uint64_t offered;
  Refusal refusal;
};

void PrintTo(const NegotiationCase& c, std::ostream* out) {
  *out << c.name;
}

class Negotiation : public ::testing::TestWithParam<NegotiationCase> {};

TEST_P(Negotiation, RefusesAtTheFirstFailedTest) {
  const NegotiationCase& c = GetParam();
  // With descriptor_present false the function gets null, whatever values the case lists.
  const tavix_descriptor* descriptor = c.descriptor_present ? &c.descriptor : nullptr;
  EXPECT_EQ(negotiation_refusal(c.entry_present, descriptor, c.offered), c.refusal);
}

// Descriptor values run in the order size, major, minor, API bytes, API level, services. The case
// largest_accepted sits on the limits, 1576 bytes and level 23 with the whole offer required; 1577
// and 24 are the first values past them. The case size_before_version breaks the version, bytes,
// level and services tests as well, yet must report size.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, Negotiation,
    ::testing::Values(
        NegotiationCase{"startup", true, true, kStartup, kOffer, Refusal::none},
        NegotiationCase{
            "largest_accepted", true, true, {32, 1, 0, 1576, 23, 0x26F}, kOffer, Refusal::none},
        NegotiationCase{"nothing_required", true, true, {32, 1, 0, 0, 0, 0}, 0, Refusal::none},
        // Each test alone.
        NegotiationCase{"no_entry", false, true, kStartup, kOffer, Refusal::no_entry},
        NegotiationCase{"no_descriptor", true, false, kStartup, kOffer, Refusal::no_descriptor},
        NegotiationCase{"size_31", true, true, {31, 1, 0, 1528, 19, 0x6D}, kOffer, Refusal::size},
        NegotiationCase{"size_33", true, true, {33, 1, 0, 1528, 19, 0x6D}, kOffer, Refusal::size},
        NegotiationCase{
            "major_2", true, true, {32, 2, 0, 1528, 19, 0x6D}, kOffer, Refusal::version_major},
        NegotiationCase{
            "minor_1", true, true, {32, 1, 1, 1528, 19, 0x6D}, kOffer, Refusal::version_minor},
        NegotiationCase{
            "bytes_1577", true, true, {32, 1, 0, 1577, 19, 0x6D}, kOffer, Refusal::api_bytes},
        NegotiationCase{
            "level_24", true, true, {32, 1, 0, 1528, 24, 0x6D}, kOffer, Refusal::api_level},
        NegotiationCase{
            "parallel_threads", true, true, {32, 1, 0, 1528, 19, 0x16D}, kOffer, Refusal::services},
        NegotiationCase{"clock_not_offered", true, true, kStartup, 0x265, Refusal::services},
        // Only the first of several failures counts.
        NegotiationCase{"no_entry_before_no_descriptor", false, false, kStartup, kOffer,
                        Refusal::no_entry},
        NegotiationCase{
            "size_before_version", true, true, {16, 2, 1, 1577, 24, 0x100}, kOffer, Refusal::size},
        NegotiationCase{"major_before_minor",
                        true,
                        true,
                        {32, 2, 1, 1577, 24, 0x100},
                        kOffer,
                        Refusal::version_major},
        NegotiationCase{"bytes_before_level",
                        true,
                        true,
                        {32, 1, 0, 1577, 24, 0x100},
                        kOffer,
                        Refusal::api_bytes},
        NegotiationCase{"level_before_services",
                        true,
                        true,
                        {32, 1, 0, 1528, 24, 0x100},
                        kOffer,
                        Refusal::api_level}),
    [](const auto& info) { return std::string(info.param.name); });

// A 4-byte descriptor at the very end of a mapping: reading past its size
// would fault.
TEST(NegotiationShortDescriptor, ReadsOnlyTheSizeOfAShortDescriptor) {
  const long page = sysconf(_SC_PAGESIZE);
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char* guard = static_cast<char*>(pages) + page;
  // Makes the second page unreadable. With 4096-byte pages the size occupies bytes 4092 to 4095 of
  // the mapping, and whatever follows it in the descriptor would start at 4096, inside the guard.
  ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
  const uint32_t size = 4;
  std::memcpy(guard - sizeof size, &size, sizeof size);
  const auto* descriptor = reinterpret_cast<const tavix_descriptor*>(guard - sizeof size);
  EXPECT_EQ(negotiation_refusal(true, descriptor, kOffer), Refusal::size);
  EXPECT_EQ(descriptor_size(descriptor), 4u);
  munmap(pages, 2 * page);
}

}  // namespace
}  // namespace qorven
