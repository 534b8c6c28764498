// The walk over a host's subsystems: which hooks run, in which order, and
// what a failure at each stage leaves out.
#include "host_common/lifecycle.h"

#include <gtest/gtest.h>

#include <string>

namespace qorven::lifecycle {
namespace {

// Runs lifecycle::run over a header record and two fake subsystems, A and B, and compares what
// happened with an expected string. The fixture copies a case's outcomes into First and Second and
// points Trace at its own string; the hooks read those globals and append one word per call. After
// the walk the test checks the exit code, the trace and the table. The outcomes and Trace must be
// in place before the walk starts.
struct TestRun {
  tavix_api& api;
  uint64_t offered;
  int32_t exit_code;
};

// What the hooks did, in order, as one word per call.
std::string* Trace = nullptr;
// The outcomes the subsystems of a case give.
struct Outcomes {
  bool fill = true;
  bool start = true;
  Ending end = Ending::ended;
  bool refuse = false;
};
Outcomes First, Second;

void note(const char* word) {
  *Trace += word;
  *Trace += ' ';
}

// The hook signatures carry no outcome, so it is bound as a template argument: Hooks<First, 'A'>
// and Hooks<Second, 'B'> are separate sets of functions reading separate globals.
template <Outcomes& Of, char Name>
struct Hooks {
  static void reset() { note((std::string("reset") + Name).c_str()); }
  static bool fill(TestRun& run) {
    note((std::string("fill") + Name).c_str());
    // The bit is ORed in, so one willing subsystem is enough to offer the clock; the refused case
    // therefore sets refuse on both.
    run.offered |= Of.refuse ? 0 : SERVICE_CLOCK;
    return Of.fill;
  }
  static bool start(TestRun&) {
    note((std::string("start") + Name).c_str());
    return Of.start;
  }
  static Ending end(TestRun& run) {
    // Records the exit code as it stands at this call: endA=7 endB=1 shows that A's failed end had
    // turned 7 into 1 before B ended.
    note((std::string("end") + Name + "=" + std::to_string(run.exit_code)).c_str());
    return Of.end;
  }
  static constexpr Subsystem<TestRun> record{reset, fill, start, end};
};

TAVIX_CALL int32_t entry_returning_7(const tavix_api* api) {
  note(api->size == TAVIX_API_SIZE ? "entry" : "entry-without-table");
  return 7;
}

void refused(const TestRun&, bool, const tavix_descriptor*) {
  note("refused");
}

constexpr tavix_descriptor kRequiresClock{32, 1, 0, 1528, 19, SERVICE_CLOCK};

bool fill_size(TestRun& run) {
  run.api.size = TAVIX_API_SIZE;
  return true;
}
// Has only a fill hook, so the walk must step over null reset, start and end pointers. It adds no
// word to the trace.
constexpr Subsystem<TestRun> kHeader{nullptr, fill_size, nullptr, nullptr};
constexpr const Subsystem<TestRun>* kWithHeader[] = {&kHeader, &Hooks<First, 'A'>::record,
                                                     &Hooks<Second, 'B'>::record};

struct WalkCase {
  const char* name;
  Outcomes first, second;
  int32_t exit_code;
  const char* trace;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
  *out << c.name;
}

class Walk : public ::testing::TestWithParam<WalkCase> {
 protected:
  void SetUp() override {
    Trace = &trace;
    First = GetParam().first;
    Second = GetParam().second;
  }
  void TearDown() override {
    Trace = nullptr;
    First = Second = Outcomes{};
  }
  std::string trace;
};

TEST_P(Walk, TakesEverySubsystemThroughTheRun) {
  tavix_api api{};
  api.api_level = 99;  // a table left over from an earlier run
  TestRun run{api, 0, 0};
  EXPECT_EQ(lifecycle::run<TestRun>(kWithHeader, run, entry_returning_7, &kRequiresClock, refused),
            GetParam().exit_code);
  EXPECT_EQ(trace, GetParam().trace);
  EXPECT_EQ(api.api_level, 0u);  // cleared before the fill
}

constexpr Ending kFailed = Ending::failed;
constexpr Ending kInUse = Ending::failed_in_use;

// In fill_fails, B is never filled yet still ended, so an end hook must cope with a subsystem that
// never got going. After failed the remaining ends still run; after failed_in_use they do not.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, Walk,
    ::testing::Values(
        WalkCase{
            "accepted", {}, {}, 7, "resetA resetB fillA fillB startA startB entry endA=7 endB=7 "},
        WalkCase{"fill_fails", {.fill = false}, {}, 1, "resetA resetB fillA endA=1 endB=1 "},
        WalkCase{"refused",
                 {.refuse = true},
                 {.refuse = true},
                 1,
                 "resetA resetB fillA fillB refused endA=1 endB=1 "},
        WalkCase{"start_fails",
                 {},
                 {.start = false},
                 1,
                 "resetA resetB fillA fillB startA startB endA=1 endB=1 "},
        WalkCase{"end_fails_the_rest_ends",
                 {.end = kFailed},
                 {},
                 1,
                 "resetA resetB fillA fillB startA startB entry endA=7 endB=1 "},
        WalkCase{"end_fails_the_rest_stays",
                 {.end = kInUse},
                 {},
                 1,
                 "resetA resetB fillA fillB startA startB entry endA=7 "},
        WalkCase{"last_end_fails",
                 {},
                 {.end = kFailed},
                 1,
                 "resetA resetB fillA fillB startA startB entry endA=7 endB=7 "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorven::lifecycle
