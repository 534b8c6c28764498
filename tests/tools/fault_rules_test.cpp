// The call-frame rules, on tables written out by hand: what compilers emit
// around prologues and epilogues (a remembered row restored after a `ret`
// in the middle of a function), and a CFA given by an expression, as PLT
// entries have it. Each case walks one frame of a fake stack.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame_step.h"

namespace tavix::fault {
namespace {

// Tables with absolute 8-byte pointers, code alignment 1, data alignment
// -8, return address in register 16, at the start: CFA = rsp + 8 and the
// return address at CFA - 8.
class TableWriter {
 public:
  // The CIE, then one FDE over [begin, begin + size) with `instructions`.
  TableWriter(uint64_t begin, uint64_t size, const std::vector<uint8_t>& instructions) {
    std::vector<uint8_t> cie = {0,    0,  0, 0,    1,    'z', 'R', 0,         1,
                                0x78, 16, 1, 0x00, 0x0C, 7,   8,   0x80 | 16, 1};
    entry(cie);
    std::vector<uint8_t> fde(4);
    uint32_t back = static_cast<uint32_t>(bytes_.size() + 4);
    std::memcpy(fde.data(), &back, 4);
    append(fde, begin);
    append(fde, size);
    fde.push_back(0);  // augmentation data length
    fde.insert(fde.end(), instructions.begin(), instructions.end());
    entry(fde);
    bytes_.insert(bytes_.end(), 4, 0);  // terminator
  }

  UnwindTables tables() const { return UnwindTables{bytes_.data(), bytes_.size(), nullptr}; }

 private:
  static void append(std::vector<uint8_t>& to, uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8)
      to.push_back(static_cast<uint8_t>(value >> shift));
  }
  void entry(std::vector<uint8_t> body) {
    while ((body.size() + 4) % 8 != 0)
      body.push_back(0);  // DW_CFA_nop
    uint32_t length = static_cast<uint32_t>(body.size());
    bytes_.insert(bytes_.end(), reinterpret_cast<uint8_t*>(&length),
                  reinterpret_cast<uint8_t*>(&length) + 4);
    bytes_.insert(bytes_.end(), body.begin(), body.end());
  }

  std::vector<uint8_t> bytes_;
};

bool read_memory(uint64_t address, uint64_t* value) {
  std::memcpy(value, reinterpret_cast<const void*>(address), sizeof *value);
  return true;
}

StepResult step_once(const TableWriter& writer, Registers& registers, bool exact_pc) {
  FrameEntryCache entries;
  return step_with_tables(writer.tables(), registers, exact_pc, read_memory, entries);
}

constexpr uint64_t kBegin = 0x1000;
constexpr uint64_t kCallerPc = 0x7777;

// push rbp (at +1: CFA rsp+16, rbp at CFA-16); mov rbp, rsp (at +4: CFA
// rbp+16); body; at +0x20 an epilogue: remember, CFA rsp+8, `ret`, and at
// +0x21 the body's rules again.
const std::vector<uint8_t> kFramePointerRules = {
    0x41, 0x0E, 16,   0x80 | 6, 2,  // advance 1, def_cfa_offset 16, offset rbp
    0x43, 0x0D, 6,                  // advance 3, def_cfa_register rbp
    0x5C, 0x0A, 0x0C, 7,        8,  // advance 0x1c, remember, def_cfa rsp+8
    0x41, 0x0B};                    // advance 1, restore

struct Case {
  const char* name;
  uint64_t pc_offset;
  int stack_slot;  // where rsp points in the fake stack
};

class FramePointerRules : public testing::TestWithParam<Case> {};

TEST_P(FramePointerRules, FindTheCaller) {
  // A frame: saved rbp at slot 2, return address at slot 3; rbp = &slot 2.
  uint64_t stack[6] = {0, 0, 0xB0B0, kCallerPc, 0, 0};
  TableWriter writer(kBegin, 0x40, kFramePointerRules);
  Registers registers;
  registers.set(kRegisterPc, kBegin + GetParam().pc_offset);
  registers.set(kRegisterRsp, reinterpret_cast<uint64_t>(&stack[GetParam().stack_slot]));
  registers.set(kRegisterRbp, reinterpret_cast<uint64_t>(&stack[2]));
  ASSERT_EQ(step_once(writer, registers, true), StepResult::caller);
  EXPECT_EQ(registers.pc(), kCallerPc);
  EXPECT_EQ(registers.value[kRegisterRsp], reinterpret_cast<uint64_t>(&stack[4]));
}

INSTANTIATE_TEST_SUITE_P(Rows, FramePointerRules,
                         testing::Values(Case{"entry", 0, 3}, Case{"after_push", 1, 2},
                                         Case{"body", 0x10, 0}, Case{"epilogue_ret", 0x20, 3},
                                         Case{"after_restore", 0x21, 0}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(FrameRules, ExpressionCfaAsInPltEntries) {
  // CFA = rsp + 8 + (((rip & 15) >= 11) << 3): a PLT entry's rule.
  const std::vector<uint8_t> rules = {0x0F, 11,   0x77, 8,    0x80, 0,   0x3F,
                                      0x1A, 0x3B, 0x2A, 0x33, 0x24, 0x22};
  uint64_t stack[3] = {0, kCallerPc, 0};
  TableWriter writer(kBegin, 0x10, rules);
  for (auto [offset, slot] : {std::pair<uint64_t, int>{4, 1}, std::pair<uint64_t, int>{12, 0}}) {
    Registers registers;
    registers.set(kRegisterPc, kBegin + offset);
    registers.set(kRegisterRsp, reinterpret_cast<uint64_t>(&stack[slot]));
    ASSERT_EQ(step_once(writer, registers, true), StepResult::caller) << offset;
    EXPECT_EQ(registers.pc(), kCallerPc) << offset;
  }
}

TEST(FrameRules, UndefinedReturnAddressIsTheOutermostFrame) {
  TableWriter writer(kBegin, 0x10, {0x07, 16});  // DW_CFA_undefined rip
  uint64_t stack[2] = {};
  Registers registers;
  registers.set(kRegisterPc, kBegin);
  registers.set(kRegisterRsp, reinterpret_cast<uint64_t>(&stack[0]));
  EXPECT_EQ(step_once(writer, registers, true), StepResult::outermost);
}

TEST(FrameRules, AddressOutsideEveryEntryHasNoRules) {
  TableWriter writer(kBegin, 0x10, {});
  Registers registers;
  registers.set(kRegisterPc, kBegin + 0x10);
  EXPECT_EQ(step_once(writer, registers, true), StepResult::no_rules);
  // A return address just past the entry belongs to it: a call that ends it.
  uint64_t stack[2] = {kCallerPc, 0};
  registers.set(kRegisterRsp, reinterpret_cast<uint64_t>(&stack[0]));
  EXPECT_EQ(step_once(writer, registers, false), StepResult::caller);
}

}  // namespace
}  // namespace tavix::fault
