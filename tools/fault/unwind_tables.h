// Finding the unwind record (frame description entry and its common
// information entry) that covers an address, in tables as they lie in the
// running process: an application's .tavix_eh_frame, walked in order, or a
// library's .eh_frame through its .eh_frame_hdr search table.
#ifndef TAVIX_TOOLS_FAULT_UNWIND_TABLES_H
#define TAVIX_TOOLS_FAULT_UNWIND_TABLES_H

#include <cstdint>

namespace tavix::fault {

struct UnwindTables {
  const uint8_t* eh_frame = nullptr;      // first entry; the walk ends at a zero-length one
  uint64_t eh_frame_size = 0;             // bytes the entries may take; 0 when only the end says
  const uint8_t* eh_frame_hdr = nullptr;  // search table, when the module has one
};

// What executing a frame's unwind rules needs.
struct FrameEntry {
  uint64_t pc_begin = 0;
  uint64_t pc_end = 0;
  uint64_t code_alignment = 1;
  int64_t data_alignment = 1;
  uint64_t return_register = 16;
  bool signal_frame = false;
  bool augmented = false;  // the CIE's augmentation starts with 'z': FDEs carry data too
  uint8_t pointer_encoding = 0;
  const uint8_t* initial_instructions = nullptr;  // the CIE's
  const uint8_t* initial_end = nullptr;
  const uint8_t* instructions = nullptr;  // the FDE's
  const uint8_t* instructions_end = nullptr;
};

// The entry whose range holds pc; false when none does or the tables are
// malformed.
bool find_frame_entry(const UnwindTables& tables, uint64_t pc, FrameEntry& entry);

// find_frame_entry that remembers the last entry it found: a recursion
// walks thousands of frames of one function.
class FrameEntryCache {
 public:
  const FrameEntry* find(const UnwindTables& tables, uint64_t pc);

 private:
  const uint8_t* tables_ = nullptr;  // which module's tables the entry is from
  FrameEntry entry_;
};

}  // namespace tavix::fault

#endif
