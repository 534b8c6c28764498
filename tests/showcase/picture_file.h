// The committed picture of the showcase, as 0x00RRGGBB pixels of its window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavix::showcase::test {

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;

// The pixels of a PNG file; empty if it cannot be read.
std::vector<uint32_t> read_picture(const std::string& path);
// Writes window pixels as a PNG without time stamps, so that an unchanged
// picture gives an unchanged file; false on failure.
bool write_picture(const std::string& path, const std::vector<uint32_t>& pixels);

}  // namespace tavix::showcase::test
