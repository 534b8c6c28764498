/*
 * Finds the unwind record that covers a pc and decodes it into a FrameEntry. The search goes
 * through the sorted table of .eh_frame_hdr when there is one and otherwise walks .eh_frame entry
 * by entry; both ways end in fde_covers, which decodes the CIE first because it says how the FDE's
 * addresses are encoded. A failed search may leave the output partly overwritten, so it counts
 * only after a true result. FrameEntryCache sits in front and skips the search while pc stays in
 * the same function.
 */
#include "unwind_tables.h"

#include <cstring>

#include "dwarf_cursor.h"

namespace tavix::fault {
namespace {

// Without a size the terminator bounds the walk; this only keeps the
// cursor's arithmetic inside the address space.
constexpr uint64_t kUnboundedTables = uint64_t{1} << 32;
// .eh_frame_hdr's table in the one encoding that allows a binary search
// over fixed-size pairs: data-relative signed 4-byte values.
constexpr uint8_t kSearchTableEncoding = 0x3B;

// One entry of .eh_frame: its bounds, and for an FDE the CIE it names.
struct RawEntry {
  const uint8_t* body = nullptr;  // after the length field
  const uint8_t* end = nullptr;
  uint32_t id = 0;  // 0 for a CIE
  const uint8_t* id_field = nullptr;
};

bool read_raw_entry(const uint8_t* at, const uint8_t* limit, RawEntry& entry) {
  DwarfCursor cursor(at, limit);
  uint64_t length = cursor.u32();
  // This value announces a 64-bit length in the next 8 bytes. The length counts from after its own
  // field, so an entry at offset 0 with length 20 has its body at 4 and its end at 24.
  if (length == 0xFFFFFFFF)
    length = cursor.u64();
  if (cursor.failed() || length < 4 || length > static_cast<uint64_t>(limit - cursor.position()))
    return false;
  entry.body = cursor.position();
  entry.end = entry.body + length;
  entry.id_field = entry.body;
  std::memcpy(&entry.id, entry.body, sizeof entry.id);
  return true;
}

bool parse_cie(const uint8_t* at, const uint8_t* limit, FrameEntry& entry) {
  RawEntry raw;
  if (!read_raw_entry(at, limit, raw) || raw.id != 0)
    return false;
  DwarfCursor cursor(raw.body + 4, raw.end);
  uint8_t version = cursor.u8();
  const char* augmentation = cursor.text();
  if (augmentation == nullptr || (version != 1 && version != 3))
    return false;
  entry.code_alignment = cursor.uleb();
  entry.data_alignment = cursor.sleb();
  // Version 1 stores this register as a single byte, version 3 as a ULEB128 number.
  entry.return_register = version == 1 ? cursor.u8() : cursor.uleb();
  entry.pointer_encoding = 0;
  entry.signal_frame = false;
  entry.augmented = augmentation[0] == 'z';
  if (entry.augmented) {
    uint64_t length = cursor.uleb();
    DwarfCursor data(cursor.position(), cursor.position() + length);
    // The data follow the order of the letters: for "zPLR" an encoding byte and a pointer, then
    // one byte, then the FDE pointer encoding. An unknown letter ends the loop, as the size of its
    // data is unknown.
    for (const char* letter = augmentation + 1; *letter != 0; ++letter) {
      if (*letter == 'R')
        entry.pointer_encoding = data.u8();
      else if (*letter == 'L')
        data.u8();
      else if (*letter == 'P')
        data.pointer(data.u8() & ~kEncodingIndirect, 0);
      else if (*letter == 'S')
        entry.signal_frame = true;
      else
        break;  // the length still says where the instructions start
    }
    // Moves the outer cursor by the stated length, however much of the data the loop has read.
    cursor.skip(length);
  } else if (augmentation[0] != 0) {
    return false;  // an older form whose data we cannot skip
  }
  entry.initial_instructions = cursor.position();
  entry.initial_end = raw.end;
  return !cursor.failed();
}

// Fills `entry` from the FDE at `at` when it covers pc.
bool fde_covers(const uint8_t* at, const uint8_t* limit, uint64_t pc, FrameEntry& entry) {
  RawEntry raw;
  if (!read_raw_entry(at, limit, raw) || raw.id == 0)
    return false;
  // An FDE's id is the distance back from the id field to its CIE: a field at offset 0x44 holding
  // 0x44 names the CIE at offset 0. A CIE that does not lie before its FDE is refused.
  const uint8_t* cie = raw.id_field - raw.id;
  if (cie >= at || !parse_cie(cie, limit, entry))
    return false;
  DwarfCursor cursor(raw.body + 4, raw.end);
  uint64_t begin = cursor.pointer(entry.pointer_encoding, 0);
  // The range is a plain length, so only the number format applies and no base address.
  uint64_t range = cursor.pointer(entry.pointer_encoding & kEncodingFormatMask, 0);
  // The end is exclusive: begin 0x1000 with range 0x20 covers up to 0x101F.
  if (cursor.failed() || pc < begin || pc - begin >= range)
    return false;
  if (entry.augmented)
    cursor.skip(cursor.uleb());
  entry.pc_begin = begin;
  entry.pc_end = begin + range;
  entry.instructions = cursor.position();
  entry.instructions_end = raw.end;
  return !cursor.failed();
}

bool scan_entries(const uint8_t* start, const uint8_t* limit, uint64_t pc, FrameEntry& entry) {
  const uint8_t* at = start;
  while (at < limit) {
    RawEntry raw;
    uint32_t length = 0;
    std::memcpy(&length, at, sizeof length);
    // A zero length is the terminator. A malformed entry ends the walk as well, since the next one
    // is found only through its length.
    if (length == 0 || !read_raw_entry(at, limit, raw))
      return false;
    if (raw.id != 0 && fde_covers(at, limit, pc, entry))
      return true;
    at = raw.end;
  }
  return false;
}

bool search_header(const uint8_t* header, uint64_t pc, FrameEntry& entry) {
  DwarfCursor cursor(header, header + kUnboundedTables);
  uint8_t version = cursor.u8();
  uint8_t frame_encoding = cursor.u8();
  uint8_t count_encoding = cursor.u8();
  uint8_t table_encoding = cursor.u8();
  uint64_t base = reinterpret_cast<uint64_t>(header);
  auto* eh_frame = reinterpret_cast<const uint8_t*>(cursor.pointer(frame_encoding, base));
  uint64_t count = cursor.pointer(count_encoding, base);
  if (version != 1 || cursor.failed() || eh_frame == nullptr)
    return false;
  if (table_encoding != kSearchTableEncoding || count == 0)
    return scan_entries(eh_frame, eh_frame + kUnboundedTables, pc, entry);
  const uint8_t* table = cursor.position();
  // Each pair takes 8 bytes: half 0 is a function's start, half 1 its FDE, both signed distances
  // from the header. With the header at 0x5000, -0x100 gives 0x4F00.
  auto location = [&](uint64_t index, int half) {
    int32_t value = 0;
    std::memcpy(&value, table + index * 8 + half * 4, sizeof value);
    return base + static_cast<uint64_t>(static_cast<int64_t>(value));
  };
  if (pc < location(0, 0))
    return false;
  uint64_t low = 0, high = count;  // the answer lies in [low, high)
  // Keeps start(low) <= pc. With starts 0x1000, 0x2000 and 0x3000 and pc 0x2500, low moves to 1,
  // high to 2, and pair 1 is the answer.
  while (high - low > 1) {
    uint64_t middle = low + (high - low) / 2;
    if (location(middle, 0) <= pc)
      low = middle;
    else
      high = middle;
  }
  auto* fde = reinterpret_cast<const uint8_t*>(location(low, 1));
  // The function found may end before pc when there is a gap between functions, so its range is
  // still checked.
  return fde_covers(fde, fde + kUnboundedTables, pc, entry);
}

}  // namespace

bool find_frame_entry(const UnwindTables& tables, uint64_t pc, FrameEntry& entry) {
  if (tables.eh_frame_hdr != nullptr)
    return search_header(tables.eh_frame_hdr, pc, entry);
  if (tables.eh_frame == nullptr)
    return false;
  uint64_t size = tables.eh_frame_size != 0 ? tables.eh_frame_size : kUnboundedTables;
  return scan_entries(tables.eh_frame, tables.eh_frame + size, pc, entry);
}

const FrameEntry* FrameEntryCache::find(const UnwindTables& tables, uint64_t pc) {
  const uint8_t* key = tables.eh_frame_hdr != nullptr ? tables.eh_frame_hdr : tables.eh_frame;
  if (tables_ == key && key != nullptr && pc >= entry_.pc_begin && pc < entry_.pc_end)
    return &entry_;
  // Forgotten before the search, because a failed one may leave entry_ half overwritten. The
  // returned pointer refers to entry_ and holds only until the next call.
  tables_ = nullptr;
  if (!find_frame_entry(tables, pc, entry_))
    return nullptr;
  tables_ = key;
  return &entry_;
}

}  // namespace tavix::fault
