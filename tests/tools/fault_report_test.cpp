// The report's walk over a stack that a fake module describes: frames are
// printed at most 32, a frame that repeats the one before is folded into a
// count, a call to a bad address still finds its caller, and the walk stops
// at the outermost frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fault_report.h"

namespace tavix::fault {
namespace {

// The fake program: code at [kCode, kCode + 0x1000), where a frame's caller
// is given by a table from pc to caller pc; pc kOutermost has none.
constexpr uint64_t kCode = 0x400000;
constexpr uint64_t kOutermost = kCode + 0xFFF;

std::string Lines;
uint64_t Recursion = 0;  // how many frames of kCode + 0x10 lie on the stack

StepResult step_fake(Registers& registers, bool) {
  uint64_t pc = registers.pc();
  if (pc == kOutermost)
    return StepResult::outermost;
  uint64_t caller = kOutermost;
  if (pc == kCode + 0x10 && Recursion > 0) {
    --Recursion;
    caller = Recursion > 0 ? pc : kCode + 0x20;
  } else if (pc >= kCode + 0x100 && pc < kCode + 0x200) {
    caller = pc + 1;  // a long chain of distinct frames
  }
  registers.set(kRegisterPc, caller);
  registers.set(kRegisterRsp, registers.value[kRegisterRsp] + 16);
  return StepResult::caller;
}

bool name_fake(uint64_t address, char* name, uint64_t* offset) {
  std::snprintf(name, kSymbolNameSize, "function_%llx",
                static_cast<unsigned long long>(address - kCode));
  *offset = 0;
  return true;
}

bool find_fake(uint64_t address, Module& module) {
  if (address < kCode || address >= kCode + 0x1000)
    return false;
  std::strcpy(module.name, "fake");
  module.bias = kCode;
  module.step = step_fake;
  module.symbol = name_fake;
  return true;
}

uint64_t StackTop = 0;

bool read_fake(uint64_t address, uint64_t* value) {
  if (address != StackTop)
    return false;
  *value = kCode + 0x20;  // the return address a bad call left
  return true;
}

void collect(const char* text, uint64_t length) {
  Lines.append(text, length);
}

std::string report_from(uint64_t pc) {
  Lines.clear();
  FaultDescription fault;
  fault.prefix = "T: ";
  fault.what = "test";
  fault.registers.set(kRegisterPc, pc);
  fault.registers.set(kRegisterRsp, StackTop = 0x7000);
  write_fault_report(fault, ReportEnvironment{find_fake, read_fake, collect});
  return Lines;
}

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++found;
  return found;
}

TEST(FaultReport, PrintsAtMost32Frames) {
  std::string report = report_from(kCode + 0x100);
  EXPECT_EQ(count(report, "  #"), kMaximumFrames) << report;
  EXPECT_NE(report.find("(more frames not shown)"), std::string::npos) << report;
}

TEST(FaultReport, FoldsARecursionAndWalksToItsStart) {
  Recursion = 5000;
  std::string report = report_from(kCode + 0x10);
  EXPECT_NE(report.find("(the frame above repeats 4999 more times)"), std::string::npos) << report;
  EXPECT_NE(report.find("#5000 0x0000000000400020 function_1f+0x1 (fake+0x20)"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("more frames not shown"), std::string::npos) << report;
}

TEST(FaultReport, ACallToABadAddressFindsItsCaller) {
  std::string report = report_from(16);
  EXPECT_NE(report.find("#0  0x0000000000000010 ?? (no known module)"), std::string::npos)
      << report;
  EXPECT_NE(report.find("#1  0x0000000000400020 function_1f+0x1 (fake+0x20)"), std::string::npos)
      << report;
}

TEST(FaultReport, HeadingNamesTheFaultAddressAndThread) {
  Lines.clear();
  FaultDescription fault;
  fault.prefix = "T: ";
  fault.what = "invalid access";
  fault.has_address = true;
  fault.address = 0x10;
  fault.thread = 66;
  fault.registers.set(kRegisterPc, kOutermost);
  write_fault_report(fault, ReportEnvironment{find_fake, read_fake, collect});
  EXPECT_EQ(Lines.substr(0, Lines.find('\n') + 1),
            "T: fault: invalid access at address 0x10 in thread 66\n");
}

}  // namespace
}  // namespace tavix::fault
