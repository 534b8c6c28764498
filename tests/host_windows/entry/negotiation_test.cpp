// The exact reports of each refusal (the test itself is host_common's). The
// Windows tree runs the same cases through qorven.dll in real processes.
#include "negotiation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qorven {
namespace {

// The report callback takes only the text and has no context argument, so the running test's
// vector is reached through this global. The fixture sets it before each test and clears it
// afterwards.
std::vector<std::string>* Reports = nullptr;

// Pushing into a vector of strings copies the text, so the reporter may reuse its buffer after the
// call.
void collect(const char* text) {
  Reports->push_back(text);
}

class NegotiationTest : public ::testing::Test {
 protected:
  void SetUp() override { Reports = &reports; }
  void TearDown() override { Reports = nullptr; }

  // The reports of a descriptor the test refuses.
  void refuse(const tavix_descriptor* descriptor, uint64_t offered = 0x26D, bool entry = true) {
    // The refusal is confirmed first with the same arguments, so a report is never checked for a
    // descriptor that would be accepted. A failed assertion leaves only this helper, not the
    // calling test.
    ASSERT_NE(negotiation_refusal(entry, descriptor, offered), Refusal::none);
    negotiation_report_refusal(entry, descriptor, offered, collect);
  }

  std::vector<std::string> reports;
};

// The table's byte size comes before its API number: this reads as runtime 1.0, API 19 / 1528
// bytes, services 0x6d. Every service bit in it is within 0x26D, so with that offer only a null
// entry gets it refused.
constexpr tavix_descriptor kStartup{32, 1, 0, 1528, 19, 0x6D};

struct RefusalCase {
  const char* name;
  tavix_descriptor descriptor;
  uint64_t offered;
  std::string report;  // after the "negotiation failed" line
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class Refusals : public NegotiationTest, public ::testing::WithParamInterface<RefusalCase> {};

// The reports are joined before comparing, so these cases fix the text and its order but not how
// it is split into callback calls.
TEST_P(Refusals, ReportRequiredAgainstAvailable) {
  refuse(&GetParam().descriptor, GetParam().offered);
  std::string all;
  for (const std::string& report : reports)
    all += report;
  EXPECT_EQ(all, "TAVIX Windows: runtime negotiation failed.\n" + GetParam().report);
}

// Builds the general report. `runtime` runs from the version up to the table size, because "
// bytes" is appended right after it.
std::string required(const char* runtime, const char* services, const char* offered = "0x26d") {
  return std::string("TAVIX Windows: required runtime ") + runtime + " bytes, services " +
         services + ";\navailable runtime 1.0, requirement size 32, API 23 / 1576 bytes, " +
         "services " + offered + ".\n";
}

// A size below 32 gives only the truncation report, even when the services ask for parallel
// threads, as in size_0_parallel. From 32 up the fields are printed, and a larger size is refused
// too. Service bit 0x100, set in 0x16D but not in 0x26D, adds the line about parallel threads.
// Offering 0x265 lacks bit 0x8 of the required 0x6D, which is refused with the general report
// alone.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, Refusals,
    ::testing::Values(
        RefusalCase{"size_31",
                    {31, 1, 0, 1528, 19, 0x6D},
                    0x26D,
                    "TAVIX Windows: required descriptor truncated (size 31); expected size 32.\n"
                    "available runtime 1.0, API 23 / 1576 bytes, services 0x26d.\n"},
        RefusalCase{"size_0_parallel",
                    {0, 1, 0, 1528, 19, 0x16D},
                    0x265,
                    "TAVIX Windows: required descriptor truncated (size 0); expected size 32.\n"
                    "available runtime 1.0, API 23 / 1576 bytes, services 0x265.\n"},
        RefusalCase{"size_33",
                    {33, 1, 0, 1528, 19, 0x6D},
                    0x26D,
                    required("1.0, requirement size 33, API 19 / 1528", "0x6d")},
        RefusalCase{"major_2",
                    {32, 2, 0, 1528, 19, 0x6D},
                    0x26D,
                    required("2.0, requirement size 32, API 19 / 1528", "0x6d")},
        RefusalCase{"parallel",
                    {32, 1, 0, 1528, 19, 0x16D},
                    0x26D,
                    "TAVIX Windows: parallel threads required but unavailable.\n" +
                        required("1.0, requirement size 32, API 19 / 1528", "0x16d")},
        RefusalCase{"largest_values",
                    {32, 65535, 65535, UINT64_MAX, UINT64_MAX, UINT64_MAX},
                    0x26D,
                    "TAVIX Windows: parallel threads required but unavailable.\n" +
                        required("65535.65535, requirement size 32, API 18446744073709551615 / "
                                 "18446744073709551615",
                                 "0xffffffffffffffff")},
        RefusalCase{"clock_not_offered",
                    {32, 1, 0, 1528, 19, 0x6D},
                    0x265,
                    required("1.0, requirement size 32, API 19 / 1528", "0x6d", "0x265")}),
    [](const auto& info) { return std::string(info.param.name); });

// A null descriptor is reported as NULL with size 0 in the truncation wording, and a null entry
// adds its own line at the end. Here the vector is compared element by element, so the split into
// separate reports is fixed as well.
TEST_F(NegotiationTest, NullPointersAreReportedAfterTheDescriptor) {
  refuse(nullptr, 0x26D, false);
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "TAVIX Windows: runtime negotiation failed.\n",
                         "TAVIX Windows: required descriptor NULL (size 0); expected size 32.\n"
                         "available runtime 1.0, API 23 / 1576 bytes, services 0x26d.\n",
                         "TAVIX Windows: application entry is NULL.\n"}));
  // Drops the first half's reports so that the count and indexes below refer to the second refusal
  // only.
  reports.clear();
  refuse(&kStartup, 0x26D, false);
  // Must stop the test on a wrong count, since the next lines index the vector.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[1], required("1.0, requirement size 32, API 19 / 1528", "0x6d"));
  EXPECT_EQ(reports[2], "TAVIX Windows: application entry is NULL.\n");
}

}  // namespace
}  // namespace qorven
