// TavixRun of qorven.dll in real processes: negotiation and its reports (on
// standard output and in the debugger output alike), the argument text of
// exact command lines, exit codes, the console slots and the heap's pages.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "probe_process.h"

namespace qorven::test {
namespace {

const std::string kFailed = "TAVIX Windows: runtime negotiation failed.\n";
constexpr char kEntryNull[] = "TAVIX Windows: application entry is NULL.\n";
constexpr char kParallel[] = "TAVIX Windows: parallel threads required but unavailable.\n";
// Under Wine: the counter works and a sound device plays to nowhere; no window.
constexpr char kAvailable[] =
    "available runtime 1.0, requirement size 32, API 23 / 1576 bytes, services 0x27d.\n";
constexpr char kAvailableShort[] = "available runtime 1.0, API 23 / 1576 bytes, services 0x27d.\n";

std::string required(const std::string& runtime_size_api, const std::string& services) {
  return "TAVIX Windows: required runtime " + runtime_size_api + " bytes, services " + services +
         ";\n" + kAvailable;
}

std::string descriptor_state(const std::string& state) {
  return "TAVIX Windows: required descriptor " + state + "; expected size 32.\n" + kAvailableShort;
}

struct NegotiationCase {
  const char* probe;
  std::string output;
};

void PrintTo(const NegotiationCase& c, std::ostream* out) {
  *out << c.probe;
}

class Negotiation : public ::testing::TestWithParam<NegotiationCase> {};

TEST_P(Negotiation, RefusesWithTheReportOnBothOutputs) {
  const ProbeResult result = run_probe(GetParam().probe);
  EXPECT_EQ(result.output, GetParam().output);
  EXPECT_EQ(result.debug, GetParam().output);
  EXPECT_EQ(result.exit_code, 1u);
}

const std::string kFitting = "1.0, requirement size 32, API 19 / 1528";

INSTANTIATE_TEST_SUITE_P(
    Descriptors, Negotiation,
    ::testing::Values(
        NegotiationCase{"null_entry", kFailed + required(kFitting, "0x6d") + kEntryNull},
        NegotiationCase{"null_descriptor", kFailed + descriptor_state("NULL (size 0)")},
        NegotiationCase{"null_both", kFailed + descriptor_state("NULL (size 0)") + kEntryNull},
        NegotiationCase{"size_16", kFailed + descriptor_state("truncated (size 16)")},
        NegotiationCase{"size_16_parallel", kFailed + descriptor_state("truncated (size 16)")},
        NegotiationCase{"parallel", kFailed + kParallel + required(kFitting, "0x16d")},
        NegotiationCase{"size_40_parallel",
                        kFailed + required("1.0, requirement size 40, API 19 / 1528", "0x16d")},
        NegotiationCase{"minor_1",
                        kFailed + required("1.1, requirement size 32, API 19 / 1528", "0x6d")},
        NegotiationCase{"api_24",
                        kFailed + required("1.0, requirement size 32, API 24 / 1528", "0x6d")},
        NegotiationCase{"bytes_1577",
                        kFailed + required("1.0, requirement size 32, API 19 / 1577", "0x6d")},
        NegotiationCase{"graphics", kFailed + required(kFitting, "0x6f")}),
    [](const auto& info) { return std::string(info.param.probe); });

// Requiring audio runs where the machine plays sound; without a device the
// same descriptor is refused (the audio suite shows that).
TEST(NegotiationLimits, TheLargestTableAndLevelAndAnOfferedServiceRun) {
  for (const char* probe : {"fitting", "largest", "audio"}) {
    SCOPED_TRACE(probe);
    const ProbeResult result = run_probe(probe);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exit_code, 0u);
  }
}

struct CommandLineCase {
  const char* name;
  std::wstring line;
  std::string arguments;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << c.name;
}

class CommandLines : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLines, GiveWhatFollowsTheProgramName) {
  const ProbeResult result = run_probe("arguments", GetParam().line);
  EXPECT_EQ(result.output, "[" + GetParam().arguments + "]");
  EXPECT_EQ(result.exit_code, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, CommandLines,
    ::testing::Values(CommandLineCase{"quoted_name_with_blank",
                                      L"\"C:\\my apps\\probe.exe\"   one \"two three\" four",
                                      "one \"two three\" four"},
                      CommandLineCase{"only_the_name", L"probe.exe", ""},
                      CommandLineCase{"only_a_quoted_name", L"\"probe.exe\"", ""},
                      CommandLineCase{"tabs", L"probe.exe\t \targ\tx", "arg\tx"},
                      CommandLineCase{"trailing_blank", L"probe.exe arg ", "arg "},
                      CommandLineCase{"quotes_inside_the_name", L"pro\"be x\"y.exe z", "z"},
                      CommandLineCase{"unclosed_quote_in_the_name", L"\"probe x y", ""},
                      CommandLineCase{"beyond_ascii", L"probe.exe \u00e9 \u20ac \U0001F600",
                                      "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExitCodes, TheApplicationsCodeOrOneWhenCleanUpFails) {
  for (const char* code : {"0", "3", "255"}) {
    SCOPED_TRACE(code);
    const ProbeResult result = run_probe(std::string("exit:") + code);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exit_code, std::stoul(code));
  }
  const ProbeResult failed = run_probe("cleanup_fails");
  EXPECT_EQ(failed.output, "THREAD FAILED: main fiber cleanup failed\n");
  EXPECT_EQ(failed.exit_code, 1u);
}

// Cases that check inside the entry and name each check that failed on
// the output, after what the case itself writes.
struct CheckCase {
  const char* probe;
  const char* output;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.probe;
}

class InsideTheEntry : public ::testing::TestWithParam<CheckCase> {};

TEST_P(InsideTheEntry, EveryCheckHolds) {
  const ProbeResult result = run_probe(GetParam().probe);
  EXPECT_EQ(result.output, GetParam().output);
  EXPECT_EQ(result.exit_code, 0u);
}

INSTANTIATE_TEST_SUITE_P(Slots, InsideTheEntry,
                         ::testing::Values(
                             // Exactly the bytes, and no style on a pipe.
                             CheckCase{"text", "a\nb"},
                             // The header values and the reserved words.
                             CheckCase{"table", ""},
                             // The thread, sync and dispatch slots serve the application.
                             CheckCase{"threads", ""},
                             // The entry starts from the default floating-point control.
                             CheckCase{"float_control", ""},
                             // The heap's pages are committed while held, and an emptied region is
                             // kept for the next one.
                             CheckCase{"heap_pages", ""}),
                         [](const auto& info) { return std::string(info.param.probe); });

TEST(HeapPages, AFailedReleaseIsReportedAndKeepsTheExitCode) {
  const std::string reports =
      "TAVIX Windows: program heap release failed.\n"
      "TAVIX Windows: program heap cleanup failed; memory retained.\n";
  const ProbeResult result = run_probe("heap_release_fails");
  EXPECT_EQ(result.output, reports);
  EXPECT_EQ(result.debug, reports);
  EXPECT_EQ(result.exit_code, 7u);
}

}  // namespace
}  // namespace qorven::test
