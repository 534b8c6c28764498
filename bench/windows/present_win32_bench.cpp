// gfx_present under Wine: composition into Display and the copy into the
// window with SetDIBitsToDevice, with 0, 1 and 8 visible full-screen layers,
// next to composition alone; the Windows tree's counterpart of
// bench/present_bench.cpp. Needs a display (for example a private Xvfb).
// Prints the median of 9 batches of 60 frames per case (batch_timing.h).
#include <cstdio>

#include "batch_timing.h"
#include "host_common/framebuffer.h"
#include "window.h"

namespace {

constexpr int kBatches = 9;
constexpr int kFrames = 60;

void report(const char* line) {
  std::fputs(line, stderr);
}

// `layers` visible full-screen layers of half-transparent pixels, as in
// bench/present_bench.cpp.
void add_layers(const tavix_api& api, int layers) {
  for (int i = 0; i < layers; ++i) {
    api.layer_select(api.layer_create(960, 640));
    api.gfx_color(0x80000000u | (0x1F3F5Fu * static_cast<uint32_t>(i + 1) & 0xFFFFFFu));
    api.gfx_clear();
  }
}

}  // namespace

int main() {
  for (int layers : {0, 1, 8}) {
    tavix_api api{};
    qorven::window_fill_slots(api);
    if (!qorven::window_setup(report))
      return 1;
    add_layers(api, layers);
    api.gfx_present();
    char name[64];
    std::snprintf(name, sizeof name, "compose, %d layers", layers);
    tavix::bench::measure(name, kBatches, kFrames, [] { qorven::fb::compose_layers(); });
    std::snprintf(name, sizeof name, "gfx_present, %d layers", layers);
    tavix::bench::measure(name, kBatches, kFrames, [&api] { api.gfx_present(); });
    qorven::window_teardown();
  }
  return 0;
}
