/*
 * Converts between comma-separated family names and bit masks through one table, so that parsing,
 * formatting and the help text agree on the names. The word "all" is accepted in parsing only.
 */
#include "slot_families.h"

#include <array>

namespace tavix::capture {
namespace {

struct NamedFamily {
  std::string_view name;
  uint32_t bit;
};

constexpr std::array<NamedFamily, 12> kFamilies = {{
    {"console", kFamilyConsole},
    {"graphics", kFamilyGraphics},
    {"layers", kFamilyLayers},
    {"input", kFamilyInput},
    {"files", kFamilyFiles},
    {"paths", kFamilyPaths},
    {"clock", kFamilyClock},
    {"audio", kFamilyAudio},
    {"threads", kFamilyThreads},
    {"sync", kFamilySync},
    {"heap", kFamilyHeap},
    {"dispatch", kFamilyDispatch},
}};

std::optional<uint32_t> family_bit(std::string_view name) {
  if (name == "all")
    return kAllFamilies;
  for (const NamedFamily& family : kFamilies) {
    if (family.name == name)
      return family.bit;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint32_t> parse_families(std::string_view list, std::string& unknown) {
  uint32_t mask = 0;
  while (true) {
    // At the last name comma is npos, and substr then takes the whole rest. An empty list or a
    // trailing comma yields an empty name, which is refused as unknown.
    const size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    std::optional<uint32_t> bit = family_bit(name);
    if (!bit) {
      unknown = name;
      return std::nullopt;
    }
    mask |= *bit;
    if (comma == std::string_view::npos)
      return mask;
    list.remove_prefix(comma + 1);
  }
}

std::string format_families(uint32_t mask) {
  std::string names;
  // Names come out in table order and once each, so "clock,input,clock" comes back as
  // "input,clock".
  for (const NamedFamily& family : kFamilies) {
    if ((mask & family.bit) == 0)
      continue;
    if (!names.empty())
      names += ',';
    names += family.name;
  }
  return names;
}

std::string family_names() {
  return format_families(kAllFamilies);
}

}  // namespace tavix::capture
