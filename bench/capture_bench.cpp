// What the capture layer costs when it keeps nothing (tavix trace-free
// runs of play and record in a window): a frame like the showcase's
// (poll, redraw a sprite and a panel, move layers, present with SDL's
// dummy video driver) through the capture layer's table, timed against the
// same frame through the host's own table in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "capture_folder.h"
#include "interposer.h"
#include "paired.h"

namespace {

// A capture folder whose request asks for nothing to be kept.
class QuietFolder : public tavix::capture::CaptureFolder {
 public:
  std::optional<std::string> read(const char*) override { return std::string("show 1\n"); }
  std::unique_ptr<tavix::capture::OutputFile> create(const char*) override { return nullptr; }
  [[noreturn]] void end_process(int) override { std::abort(); }
};

struct Scene {
  int32_t panel;
  int32_t sprite;
};

Scene make_scene(const tavix_api& api) {
  Scene scene{api.layer_create(420, 260), api.layer_create(72, 72)};
  api.layer_position(scene.panel, 500, 40);
  api.layer_z(scene.sprite, 2);
  api.layer_select(0);
  api.gfx_color(0xFF203040);
  api.gfx_clear();
  return scene;
}

// The showcase's per-frame work, roughly: its sprite and panel redrawn.
void frame(const tavix_api& api, const Scene& scene, int32_t step) {
  api.input_poll();
  api.layer_select(scene.sprite);
  api.gfx_color(0x00000000);
  api.gfx_clear();
  api.gfx_color(0x60000000);
  api.gfx_fillcircle(39, 40, 30);
  api.gfx_color(0xFFE04040);
  api.gfx_fillcircle(36, 36, 30);
  api.gfx_color(0xFFFFFFFF);
  api.gfx_circle(36, 36, 33);
  api.layer_select(scene.panel);
  api.gfx_color(0xE0F0E8D0);
  api.gfx_clear();
  api.gfx_color(0xFF202020);
  api.gfx_rect(0, 0, 420, 260);
  for (int32_t line = 0; line < 6; ++line)
    api.gfx_fillrect(20, 40 + 30 * line, 300 - 10 * line, 12);
  api.layer_opacity(scene.panel, 220);
  api.layer_position(scene.sprite, 100 + step % 400, 318);
  api.gfx_present();
}

std::function<void(const tavix_api&)> Body;

TAVIX_CALL int32_t bench_entry(const tavix_api* api) {
  Body(*api);
  return 0;
}

void in_host(std::function<void(const tavix_api&)> body) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Body = std::move(body);
  const tavix_descriptor descriptor = tavix_startup_descriptor(SERVICES_STARTUP);
  if (TavixRun(bench_entry, &descriptor) != 0)
    std::abort();
}

void BM_ShowcaseFrame(benchmark::State& state) {
  in_host([&state](const tavix_api& host) {
    QuietFolder folder;
    tavix::capture::Interposer interposer(host, folder, tavix::capture::HostKind::kLinux);
    const tavix_api& captured = *interposer.table();
    const Scene scene = make_scene(host);
    int32_t step = 0;
    tavix::bench::time_against(
        state, [&] { frame(captured, scene, step++); }, [&] { frame(host, scene, step++); });
    interposer.finish(0);
  });
}
BENCHMARK(BM_ShowcaseFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
