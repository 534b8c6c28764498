// Composition and the main drawing primitives on the 960 x 640 display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "host_common/compose_row.h"
#include "host_common/framebuffer.h"
#include "host_common/image_rows.h"
#include "paired.h"

namespace qorven::fb {
namespace {

constexpr uint32_t kFramePixels = kDisplayWidth * kDisplayHeight;

// Holds the framebuffer for one benchmark run. Declare it before touching `Layers` or `Display`,
// and keep no pointer into them past its scope, since the destructor cleans up.
class Frame {
 public:
  Frame() { framebuffer_init(kBaseFillLinux); }
  ~Frame() { framebuffer_cleanup(); }
};

// One full-screen layer: transparent, opaque and translucent runs, the mix
// of a typical sprite or interface layer.
void fill_scene_layer(int32_t layer) {
  // The fixed seed gives every kernel and every run the same picture, so their times can be
  // compared.
  std::mt19937 random(5);
  uint32_t* pixels = Layers[layer].pixels;
  for (uint32_t i = 0; i < kFramePixels;) {
    const uint32_t kind = random() % 3;
    // A run is 8 to 127 pixels long, except that the last one is cut at the end of the frame.
    const uint32_t end = std::min<uint32_t>(kFramePixels, i + 8 + random() % 120);
    for (; i < end; ++i) {
      const uint32_t p = random();
      // Kind 0 clears the alpha byte but leaves random colour beneath it, kind 1 sets alpha to
      // 255, and kind 2 keeps a random alpha, which may by chance be 0 or 255 too.
      pixels[i] = kind == 0 ? (p & 0x00FFFFFFu) : kind == 1 ? (p | 0xFF000000u) : p;
    }
  }
}

void full_screen_layer(uint32_t fill, uint32_t opacity) {
  const int32_t layer = layer_create(kDisplayWidth, kDisplayHeight);
  // A `fill` of zero stands for the mixed scene, so a uniformly zero layer cannot be asked for
  // here.
  if (fill == 0) {
    fill_scene_layer(layer);
  } else {
    std::fill_n(Layers[layer].pixels, kFramePixels, fill);
  }
  layer_opacity(layer, opacity);
}

void copy_frame() {
  // The yardstick for composition: 960 x 640 pixels of 4 bytes, 2,457,600 bytes a copy.
  std::memcpy(Display, Layers[0].pixels, kFramePixels * sizeof(uint32_t));
  benchmark::DoNotOptimize(Display[0]);
}

// Composition with one kernel, against a copy of the frame; `alone` runs it
// on this thread only, without the composition's helpers.
void compose(benchmark::State& state, const RowKernel& kernel, int layers, uint32_t fill,
             uint32_t opacity, bool alone) {
  Frame frame;
  if (alone) {
    compose_helpers_restart(0);
  }
  for (int i = 0; i < layers; ++i) {
    full_screen_layer(fill, opacity);
  }
  // The call hands back the function used until now, which is put back after timing so that later
  // cases do not inherit this kernel.
  const compose_over_fn chosen = compose_over_use(kernel.over);
  tavix::bench::time_against(
      state,
      [] {
        compose_layers();
        benchmark::DoNotOptimize(Display[0]);
      },
      copy_frame);
  compose_over_use(chosen);
  state.SetLabel(kernel.name);
  state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * sizeof(uint32_t) * 2);
}

// Every kernel this machine runs, the chosen one first and also alone.
void register_compose_cases() {
  struct Scene {
    const char* name;
    int layers;
    uint32_t fill, opacity;
  };
  // A zero in the third column selects the mixed layer. `BaseOnly` still creates one, but at
  // opacity 0.
  const Scene scenes[] = {
      {"MixedLayer", 1, 0, 255},
      {"MixedLayerFaded", 1, 0, 200},
      {"TranslucentLayer", 1, 0x80406080, 255},
      {"OpaqueLayer", 1, 0xFF406080, 255},
      {"BaseOnly", 1, 0, 0},
      {"EightMixedLayersFaded", 8, 0, 200},
      {"EightTranslucentLayers", 8, 0x80406080, 255},
  };
  // Kernels are told apart by address below, so the inner loop must take them by reference; a copy
  // would never equal `chosen`.
  const RowKernel& chosen = *compose_kernels_supported().begin();
  for (const Scene& scene : scenes) {
    for (const RowKernel& kernel : compose_kernels_supported()) {
      for (const bool alone : {false, true}) {
        // With three supported kernels a scene gets four cases: three with helpers, and the first
        // kernel once more alone.
        if (alone && &kernel != &chosen) {
          continue;
        }
        const std::string name =
            std::string("BM_Compose") + scene.name + "/" + kernel.name + (alone ? "/alone" : "");
        // The case runs after this function has returned, so the lambda copies the scene and the
        // kernel instead of referring to the loop's variables.
        benchmark::RegisterBenchmark(name.c_str(),
                                     [scene, kernel, alone](benchmark::State& state) {
                                       compose(state, kernel, scene.layers, scene.fill,
                                               scene.opacity, alone);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

// Initialising this constant registers the cases before main runs them; the comma expression only
// supplies a value, which nothing reads.
[[maybe_unused]] const int kComposeCases = (register_compose_cases(), 0);

// The per-pixel formula written plainly, for comparison.
void BM_ComposeReferenceFormula(benchmark::State& state) {
  Frame frame;
  full_screen_layer(0, 255);
  // Layer 0 is the base, so the first layer created on a fresh framebuffer is number 1.
  const uint32_t* source = Layers[1].pixels;
  for (auto _ : state) {
    // Blending works in place on `Display`, so each iteration starts from the base again;
    // otherwise results would pile up from one frame to the next.
    std::memcpy(Display, Layers[0].pixels, kFramePixels * sizeof(uint32_t));
    for (uint32_t i = 0; i < kFramePixels; ++i) {
      Display[i] = blend(Display[i], source[i], 255);
    }
    benchmark::DoNotOptimize(Display[0]);
  }
}

void BM_FrameCopy(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
    std::memcpy(Display, Layers[0].pixels, kFramePixels * sizeof(uint32_t));
    benchmark::DoNotOptimize(Display[0]);
  }
}

// What eight full-screen layers cost before any blending: every pixel of
// each read once, the floor under composing them.
void BM_ReadEightLayers(benchmark::State& state) {
  Frame frame;
  for (int i = 0; i < 8; ++i) {
    full_screen_layer(0, 200);
  }
  for (auto _ : state) {
    uint32_t seen = 0;
    for (int32_t layer = 1; layer <= 8; ++layer) {
      // Every pixel is ORed into `seen`, which is then kept alive, so the compiler cannot drop the
      // reads.
      seen = std::accumulate(Layers[layer].pixels, Layers[layer].pixels + kFramePixels, seen,
                             std::bit_or<>());
    }
    benchmark::DoNotOptimize(seen);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 8 * kFramePixels * sizeof(uint32_t));
}

void BM_FillrectOpaque(benchmark::State& state) {
  Frame frame;
  gfx_color(0xFF336699);
  for (auto _ : state) {
    gfx_fillrect(0, 0, kDisplayWidth, kDisplayHeight);
  }
}

void BM_FillrectTranslucent(benchmark::State& state) {
  Frame frame;
  // The top byte 0x80 is an alpha of 128 out of 255, about half, where the opaque case has 255.
  gfx_color(0x80336699);
  for (auto _ : state) {
    gfx_fillrect(0, 0, kDisplayWidth, kDisplayHeight);
  }
}

void BM_Line(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
    // Both ends lie outside the display, so the case covers a line that crosses its edges.
    gfx_line(-100, -50, 1100, 700);
  }
}

void BM_Circle(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
    // The circle fits whole: it spans 180 to 780 across and 20 to 620 down.
    gfx_circle(480, 320, 300);
  }
}

void BM_Fillcircle(benchmark::State& state) {
  Frame frame;
  gfx_color(0x80FF0000);
  for (auto _ : state) {
    gfx_fillcircle(480, 320, 300);
  }
}

// An image drawn over most of the base layer, against a copy of the area
// it covers.
void drawimage(benchmark::State& state, uint32_t width, uint32_t height) {
  Frame frame;
  std::mt19937 random(9);
  // Widening first makes the product 64-bit, so large dimensions cannot wrap.
  std::vector<uint32_t> image(uint64_t{width} * height);
  for (uint32_t& p : image) {
    p = random() | 0xFF000000u;
  }
  constexpr uint32_t kHeight = 600;
  std::vector<uint32_t> copy(kDisplayWidth * kHeight);
  tavix::bench::time_against(
      state,
      [&] { gfx_drawimage(image.data(), width, height, width, 0, 0, kDisplayWidth, kHeight); },
      [&] {
        // Rows lie one after another, so the first 960 x 600 pixels of the base layer are just the
        // area the image covers.
        std::memcpy(copy.data(), Layers[0].pixels, copy.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(copy[0]);
      });
  state.SetLabel(image_rows_current().name);
}

void BM_DrawimageScaled(benchmark::State& state) {
  // 640 x 400 drawn to 960 x 600 is enlarged 1.5 times both ways.
  drawimage(state, 640, 400);
}
void BM_DrawimageUnscaled(benchmark::State& state) {
  // The source has the size of the target area, so no scaling is needed.
  drawimage(state, kDisplayWidth, 600);
}

BENCHMARK(BM_ComposeReferenceFormula)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEightLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillrectOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillrectTranslucent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Line)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Circle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fillcircle)->Unit(benchmark::kMicrosecond);
// The two image cases go through `time_against`, as the composition cases do, and so take manual
// time; the plain loops above use the library's own timer.
BENCHMARK(BM_DrawimageScaled)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawimageUnscaled)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qorven::fb
