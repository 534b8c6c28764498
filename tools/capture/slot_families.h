// The families of table slots a trace can be limited to.
#ifndef TAVIX_TOOLS_CAPTURE_SLOT_FAMILIES_H
#define TAVIX_TOOLS_CAPTURE_SLOT_FAMILIES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavix::capture {

enum SlotFamily : uint32_t {
  kFamilyConsole = 1u << 0,    // text_write, text_style
  kFamilyGraphics = 1u << 1,   // gfx_*
  kFamilyLayers = 1u << 2,     // layer_*
  kFamilyInput = 1u << 3,      // input_poll, input_char
  kFamilyFiles = 1u << 4,      // file handles: fs_open ... fs_putchar, fs_open_flags
  kFamilyPaths = 1u << 5,      // paths, directories, volumes, disks
  kFamilyClock = 1u << 6,      // time_*, runtime_sleep
  kFamilyAudio = 1u << 7,      // audio_*
  kFamilyThreads = 1u << 8,    // thread_*
  kFamilySync = 1u << 9,       // mutex_*, condition_*
  kFamilyHeap = 1u << 10,      // heap_*
  kFamilyDispatch = 1u << 11,  // dispatch_*
};
inline constexpr uint32_t kAllFamilies = (1u << 12) - 1;

// The mask of a comma-separated list of family names ("all" for every
// one); nothing when a name is unknown, with that name in `unknown`.
std::optional<uint32_t> parse_families(std::string_view list, std::string& unknown);
// The names of the families in mask, comma-separated.
std::string format_families(uint32_t mask);
// Every family name, comma-separated, for help texts.
std::string family_names();

}  // namespace tavix::capture

#endif
