// Where a frame's time goes: composition alone, then the whole present path
// with the dummy driver and under X11, each timed against SDL's own upload
// and showing of a composed frame through the same renderer. The X11 cases
// need DISPLAY (for example a private Xvfb) and are skipped without it.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <tavix/tavix_linux.h>

#include <cstdlib>
#include <string>

#include "host_common/compose_row.h"
#include "host_common/framebuffer.h"
#include "paired.h"
#include "sdl_host.h"

namespace {

struct Video {
  const char* driver;
  // SDL_RENDER_DRIVER, or empty for the host's own choice.
  const char* renderer;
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
  if (*video.renderer != 0)
    setenv("SDL_RENDER_DRIVER", video.renderer, 1);
  else
    unsetenv("SDL_RENDER_DRIVER");
  api = tavix_api{};
  tavix_linux_multimedia_init(&api);
  return true;
}

void BM_Compose(benchmark::State& state) {
  tavix_api api{};
  if (!start(api, Video{"dummy", ""}, state))
    return;
  add_layers(api, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qorven::fb::compose_layers();
    benchmark::DoNotOptimize(qorven::fb::Display[0]);
  }
  state.SetLabel(qorven::fb::compose_kernels_supported().kernel[0].name);
  tavix_linux_multimedia_cleanup();
}

// The frame in Display handed to SDL to upload and show, as presenting did
// before it composed into the texture.
void show_with_sdl_upload() {
  SDL_UpdateTexture(qorven::Texture, nullptr, qorven::fb::Display, 960 * sizeof(uint32_t));
  SDL_RenderClear(qorven::Renderer);
  SDL_RenderCopy(qorven::Renderer, qorven::Texture, nullptr, nullptr);
  SDL_RenderPresent(qorven::Renderer);
}

void BM_Present(benchmark::State& state, Video video) {
  tavix_api api{};
  if (!start(api, video, state))
    return;
  add_layers(api, static_cast<int>(state.range(0)));
  api.gfx_present();
  qorven::fb::compose_layers();
  tavix::bench::time_against(
      state, [&] { api.gfx_present(); }, show_with_sdl_upload);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(qorven::Renderer, &info);
  state.SetLabel(info.name);
  tavix_linux_multimedia_cleanup();
  unsetenv("SDL_RENDER_DRIVER");
}

BENCHMARK(BM_Compose)->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, dummy, Video{"dummy", ""})
    ->Arg(0)
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, x11, Video{"x11", ""})
    ->Arg(0)
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, x11_software, Video{"x11", "software"})
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, x11_opengl, Video{"x11", "opengl"})
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, x11_opengles2, Video{"x11", "opengles2"})
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
