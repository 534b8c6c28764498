#include "frame_step.h"

#include "dwarf_cursor.h"

namespace tavix::fault {
namespace {

enum class Rule : uint8_t {
  unchanged,
  undefined,
  offset,
  value_offset,
  in_register,
  expression,
  value_expression
};

struct RegisterRule {
  Rule rule = Rule::unchanged;
  int64_t offset = 0;  // offset forms; the register for in_register
  const uint8_t* expression = nullptr;
  uint64_t expression_size = 0;
};

struct RuleRow {
  RegisterRule registers[kRegisterCount];
  int cfa_register = kRegisterRsp;
  int64_t cfa_offset = 0;
  const uint8_t* cfa_expression = nullptr;
  uint64_t cfa_expression_size = 0;
};

// Deep enough for what compilers emit around prologues and epilogues.
constexpr int kRememberedRows = 8;

struct Interpreter {
  Interpreter(const FrameEntry& frame, uint64_t until)
      : entry(frame), target(until), location(frame.pc_begin) {}

  const FrameEntry& entry;
  uint64_t target;  // run the rules up to this address
  RuleRow row{};
  RuleRow initial{};
  RuleRow remembered[kRememberedRows];
  int remembered_count = 0;
  uint64_t location;
  bool failed = false;

  RegisterRule* rule_for(uint64_t index) {
    if (index >= kRegisterCount) {
      return nullptr;  // vector registers: not needed to find callers
    }
    return &row.registers[index];
  }

  void set_offset(uint64_t index, int64_t offset, Rule rule) {
    if (RegisterRule* r = rule_for(index))
      *r = RegisterRule{rule, offset, nullptr, 0};
  }

  void set_expression(uint64_t index, DwarfCursor& cursor, Rule rule) {
    uint64_t size = cursor.uleb();
    const uint8_t* at = cursor.position();
    cursor.skip(size);
    if (RegisterRule* r = rule_for(index))
      *r = RegisterRule{rule, 0, at, size};
  }

  // False once the row for `target` is complete.
  bool advance(uint64_t delta) {
    location += delta * entry.code_alignment;
    return location <= target;
  }

  // Runs instructions until the location passes the target; false then.
  bool run(DwarfCursor cursor) {
    while (!cursor.at_end() && !cursor.failed() && !failed) {
      uint8_t op = cursor.u8();
      uint8_t low = op & 0x3F;
      switch (op & 0xC0) {
        case 0x40:
          if (!advance(low))
            return false;
          continue;
        case 0x80:
          set_offset(low, static_cast<int64_t>(cursor.uleb()) * entry.data_alignment, Rule::offset);
          continue;
        case 0xC0:
          if (RegisterRule* r = rule_for(low))
            *r = initial.registers[low];
          continue;
        default:
          break;
      }
      if (!run_extended(op, cursor))
        return false;
    }
    failed = failed || cursor.failed();
    return true;
  }

  bool run_extended(uint8_t op, DwarfCursor& cursor) {
    const int64_t data = entry.data_alignment;
    switch (op) {
      case 0x00:
        break;  // nop
      case 0x01: {
        uint64_t to = cursor.pointer(entry.pointer_encoding, 0);
        if (to > target)
          return false;
        location = to;
        break;
      }
      case 0x02:
        return advance(cursor.u8());
      case 0x03:
        return advance(cursor.u16());
      case 0x04:
        return advance(cursor.u32());
      case 0x05: {
        uint64_t index = cursor.uleb();
        set_offset(index, static_cast<int64_t>(cursor.uleb()) * data, Rule::offset);
        break;
      }
      case 0x06: {
        uint64_t index = cursor.uleb();
        if (RegisterRule* r = rule_for(index))
          *r = initial.registers[index];
        break;
      }
      case 0x07:
        set_offset(cursor.uleb(), 0, Rule::undefined);
        break;
      case 0x08:
        set_offset(cursor.uleb(), 0, Rule::unchanged);
        break;
      case 0x09: {
        uint64_t index = cursor.uleb();
        set_offset(index, static_cast<int64_t>(cursor.uleb()), Rule::in_register);
        break;
      }
      case 0x0A:
        if (remembered_count == kRememberedRows) {
          failed = true;
          break;
        }
        remembered[remembered_count++] = row;
        break;
      case 0x0B:
        if (remembered_count == 0) {
          failed = true;
          break;
        }
        // The whole row, the CFA's rule included (epilogues in the middle
        // of a function rely on it).
        row = remembered[--remembered_count];
        break;
      case 0x0C:
        row.cfa_register = static_cast<int>(cursor.uleb());
        row.cfa_offset = static_cast<int64_t>(cursor.uleb());
        row.cfa_expression = nullptr;
        break;
      case 0x0D:
        row.cfa_register = static_cast<int>(cursor.uleb());
        row.cfa_expression = nullptr;
        break;
      case 0x0E:
        row.cfa_offset = static_cast<int64_t>(cursor.uleb());
        break;
      case 0x0F:
        row.cfa_expression_size = cursor.uleb();
        row.cfa_expression = cursor.position();
        cursor.skip(row.cfa_expression_size);
        break;
      case 0x10: {
        uint64_t index = cursor.uleb();
        set_expression(index, cursor, Rule::expression);
        break;
      }
      case 0x11: {
        uint64_t index = cursor.uleb();
        set_offset(index, cursor.sleb() * data, Rule::offset);
        break;
      }
      case 0x12:
        row.cfa_register = static_cast<int>(cursor.uleb());
        row.cfa_offset = cursor.sleb() * data;
        row.cfa_expression = nullptr;
        break;
      case 0x13:
        row.cfa_offset = cursor.sleb() * data;
        break;
      case 0x14: {
        uint64_t index = cursor.uleb();
        set_offset(index, static_cast<int64_t>(cursor.uleb()) * data, Rule::value_offset);
        break;
      }
      case 0x15: {
        uint64_t index = cursor.uleb();
        set_offset(index, cursor.sleb() * data, Rule::value_offset);
        break;
      }
      case 0x16: {
        uint64_t index = cursor.uleb();
        set_expression(index, cursor, Rule::value_expression);
        break;
      }
      case 0x2E:
        cursor.uleb();
        break;  // GNU_args_size
      case 0x2F: {
        uint64_t index = cursor.uleb();
        set_offset(index, -static_cast<int64_t>(cursor.uleb()) * data, Rule::offset);
        break;
      }
      default:
        failed = true;
        break;
    }
    return true;
  }
};

// The DWARF expressions compilers put in unwind rules (PLT entries,
// realigned stacks): register-relative values, constants, arithmetic and
// loads.
class ExpressionMachine {
 public:
  ExpressionMachine(const Registers& registers, MemoryRead read)
      : registers_(registers), read_(read) {}

  bool evaluate(const uint8_t* code, uint64_t size, uint64_t initial, bool push_initial,
                uint64_t& result) {
    depth_ = 0;
    if (push_initial)
      push(initial);
    DwarfCursor cursor(code, code + size);
    while (!cursor.at_end() && ok_)
      step(cursor.u8(), cursor);
    if (cursor.failed() || !ok_ || depth_ == 0)
      return false;
    result = stack_[depth_ - 1];
    return true;
  }

 private:
  void push(uint64_t value) {
    if (depth_ == kDepth) {
      ok_ = false;
      return;
    }
    stack_[depth_++] = value;
  }
  uint64_t pop() {
    if (depth_ == 0) {
      ok_ = false;
      return 0;
    }
    return stack_[--depth_];
  }

  void step(uint8_t op, DwarfCursor& cursor) {
    if (op >= 0x30 && op <= 0x4F) {  // lit0..lit31
      push(op - 0x30u);
      return;
    }
    if (op >= 0x70 && op <= 0x8F) {  // breg0..breg31
      int index = op - 0x70;
      int64_t offset = cursor.sleb();
      if (index >= kRegisterCount || !registers_.has(index)) {
        ok_ = false;
        return;
      }
      push(registers_.value[index] + static_cast<uint64_t>(offset));
      return;
    }
    uint64_t a = 0, b = 0;
    switch (op) {
      case 0x06: {  // deref
        uint64_t value = 0;
        ok_ = ok_ && read_(pop(), &value);
        push(value);
        break;
      }
      case 0x08:
        push(cursor.u8());
        break;
      case 0x09:
        push(static_cast<uint64_t>(static_cast<int8_t>(cursor.u8())));
        break;
      case 0x0A:
        push(cursor.u16());
        break;
      case 0x0B:
        push(static_cast<uint64_t>(static_cast<int16_t>(cursor.u16())));
        break;
      case 0x0C:
        push(cursor.u32());
        break;
      case 0x0D:
        push(static_cast<uint64_t>(static_cast<int32_t>(cursor.u32())));
        break;
      case 0x0E:
      case 0x0F:
        push(cursor.u64());
        break;
      case 0x10:
        push(cursor.uleb());
        break;
      case 0x11:
        push(static_cast<uint64_t>(cursor.sleb()));
        break;
      case 0x12:
        a = pop();
        push(a);
        push(a);
        break;  // dup
      case 0x13:
        pop();
        break;  // drop
      case 0x16:
        a = pop();
        b = pop();
        push(a);
        push(b);
        break;  // swap
      case 0x1A:
        a = pop();
        b = pop();
        push(b & a);
        break;
      case 0x1C:
        a = pop();
        b = pop();
        push(b - a);
        break;
      case 0x21:
        a = pop();
        b = pop();
        push(b | a);
        break;
      case 0x22:
        a = pop();
        b = pop();
        push(b + a);
        break;
      case 0x23:
        push(pop() + cursor.uleb());
        break;
      case 0x24:
        a = pop();
        b = pop();
        push(a < 64 ? b << a : 0);
        break;
      case 0x25:
        a = pop();
        b = pop();
        push(a < 64 ? b >> a : 0);
        break;
      case 0x29:
        a = pop();
        b = pop();
        push(b == a);
        break;
      case 0x2A:
        a = pop();
        b = pop();
        push(static_cast<int64_t>(b) >= static_cast<int64_t>(a));
        break;
      case 0x2B:
        a = pop();
        b = pop();
        push(static_cast<int64_t>(b) > static_cast<int64_t>(a));
        break;
      case 0x2C:
        a = pop();
        b = pop();
        push(static_cast<int64_t>(b) <= static_cast<int64_t>(a));
        break;
      case 0x2D:
        a = pop();
        b = pop();
        push(static_cast<int64_t>(b) < static_cast<int64_t>(a));
        break;
      case 0x2E:
        a = pop();
        b = pop();
        push(b != a);
        break;
      case 0x96:
        break;  // nop
      default:
        ok_ = false;
        break;
    }
  }

  static constexpr int kDepth = 16;
  const Registers& registers_;
  MemoryRead read_;
  uint64_t stack_[kDepth] = {};
  int depth_ = 0;
  bool ok_ = true;
};

bool compute_cfa(const RuleRow& row, const Registers& registers, MemoryRead read, uint64_t& cfa) {
  if (row.cfa_expression != nullptr) {
    ExpressionMachine machine(registers, read);
    return machine.evaluate(row.cfa_expression, row.cfa_expression_size, 0, false, cfa);
  }
  if (row.cfa_register < 0 || row.cfa_register >= kRegisterCount ||
      !registers.has(row.cfa_register))
    return false;
  cfa = registers.value[row.cfa_register] + static_cast<uint64_t>(row.cfa_offset);
  return true;
}

// The caller's value of one register; false when it cannot be known.
bool recover(const RegisterRule& rule, int index, const Registers& frame, uint64_t cfa,
             MemoryRead read, uint64_t& value) {
  switch (rule.rule) {
    case Rule::unchanged:
      value = frame.value[index];
      return frame.has(index);
    case Rule::undefined:
      return false;
    case Rule::offset:
      return read(cfa + static_cast<uint64_t>(rule.offset), &value);
    case Rule::value_offset:
      value = cfa + static_cast<uint64_t>(rule.offset);
      return true;
    case Rule::in_register:
      if (rule.offset < 0 || rule.offset >= kRegisterCount ||
          !frame.has(static_cast<int>(rule.offset)))
        return false;
      value = frame.value[rule.offset];
      return true;
    case Rule::expression:
    case Rule::value_expression: {
      ExpressionMachine machine(frame, read);
      uint64_t result = 0;
      if (!machine.evaluate(rule.expression, rule.expression_size, cfa, true, result))
        return false;
      if (rule.rule == Rule::value_expression) {
        value = result;
        return true;
      }
      return read(result, &value);
    }
  }
  return false;
}

}  // namespace

StepResult step_frame(const FrameEntry& entry, Registers& registers, bool exact_pc,
                      MemoryRead read) {
  uint64_t pc = registers.pc();
  uint64_t lookup = exact_pc || entry.signal_frame ? pc : pc - 1;
  Interpreter interpreter(entry, lookup);
  interpreter.run(DwarfCursor(entry.initial_instructions, entry.initial_end));
  interpreter.initial = interpreter.row;
  interpreter.run(DwarfCursor(entry.instructions, entry.instructions_end));
  if (interpreter.failed || entry.return_register >= kRegisterCount)
    return StepResult::no_rules;
  const RuleRow& row = interpreter.row;
  if (row.registers[entry.return_register].rule == Rule::undefined)
    return StepResult::outermost;
  uint64_t cfa = 0;
  if (!compute_cfa(row, registers, read, cfa))
    return StepResult::no_rules;
  Registers caller;
  for (int index = 0; index < kRegisterCount; ++index) {
    uint64_t value = 0;
    if (recover(row.registers[index], index, registers, cfa, read, value))
      caller.set(index, value);
  }
  if (!caller.has(static_cast<int>(entry.return_register)))
    return StepResult::no_rules;
  caller.set(kRegisterPc, caller.value[entry.return_register]);
  caller.set(kRegisterRsp, cfa);
  registers = caller;
  return StepResult::caller;
}

StepResult step_with_tables(const UnwindTables& tables, Registers& registers, bool exact_pc,
                            MemoryRead read, FrameEntryCache& entries) {
  uint64_t pc = registers.pc();
  const FrameEntry* entry = entries.find(tables, exact_pc ? pc : pc - 1);
  if (entry == nullptr)
    return StepResult::no_rules;
  return step_frame(*entry, registers, exact_pc, read);
}

}  // namespace tavix::fault
