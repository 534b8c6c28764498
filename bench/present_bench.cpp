// Where a frame's time goes: composition alone, then the whole present path
// with the dummy driver and with X11's software renderer. The X11 cases need
// DISPLAY (for example a private Xvfb) and are skipped without it.
#include <benchmark/benchmark.h>
#include <tavix/tavix_linux.h>
#include "host_common/framebuffer.h"

#include <cstdlib>

namespace {

struct Video {
  const char* driver;
  bool software;
};

// Creates `layers` visible full-screen layers of half-transparent pixels.
void add_layers(const tavix_api& api, int layers) {
  for (int i = 0; i < layers; ++i) {
    api.layer_select(api.layer_create(960, 640));
    api.gfx_color(0x80000000u | (0x1F3F5Fu * static_cast<uint32_t>(i + 1) & 0xFFFFFFu));
    api.gfx_clear();
  }
}

bool start(tavix_api& api, const Video& video, benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr && std::string(video.driver) == "x11") {
    state.SkipWithError("no DISPLAY");
    return false;
  }
  setenv("SDL_VIDEODRIVER", video.driver, 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (video.software) {
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }
  api = tavix_api{};
  tavix_linux_multimedia_init(&api);
  return true;
}

void BM_Compose(benchmark::State& state) {
  tavix_api api{};
  if (!start(api, Video{"dummy", false}, state))
    return;
  add_layers(api, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qorven::fb::compose_layers();
    benchmark::DoNotOptimize(qorven::fb::Display[0]);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  tavix_linux_multimedia_cleanup();
}

void BM_Present(benchmark::State& state, Video video) {
  tavix_api api{};
  if (!start(api, video, state))
    return;
  add_layers(api, static_cast<int>(state.range(0)));
  api.gfx_present();
  for (auto _ : state)
    api.gfx_present();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  tavix_linux_multimedia_cleanup();
}

BENCHMARK(BM_Compose)->Arg(0)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK_CAPTURE(BM_Present, dummy, Video{"dummy", false})->Arg(0)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK_CAPTURE(BM_Present, x11_software, Video{"x11", true})
    ->Arg(0)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime();

}  // namespace
