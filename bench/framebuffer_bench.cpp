// Composition and the main drawing primitives on the 960 x 640 display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "host_common/compose_row.h"
#include "host_common/framebuffer.h"

namespace qorven::fb {
namespace {

constexpr uint32_t kFramePixels = kDisplayWidth * kDisplayHeight;

class Frame {
 public:
  Frame() { framebuffer_init(kBaseFillLinux); }
  ~Frame() { framebuffer_cleanup(); }
};

// One full-screen layer: transparent, opaque and translucent runs, the mix
// of a typical sprite or interface layer.
void fill_scene_layer(int32_t layer) {
  std::mt19937 random(5);
  uint32_t* pixels = Layers[layer].pixels;
  for (uint32_t i = 0; i < kFramePixels;) {
    const uint32_t kind = random() % 3;
    const uint32_t end = std::min<uint32_t>(kFramePixels, i + 8 + random() % 120);
    for (; i < end; ++i) {
      const uint32_t p = random();
      pixels[i] = kind == 0 ? (p & 0x00FFFFFFu) : kind == 1 ? (p | 0xFF000000u) : p;
    }
  }
}

void full_screen_layer(uint32_t fill, uint32_t opacity) {
  const int32_t layer = layer_create(kDisplayWidth, kDisplayHeight);
  if (fill == 0) {
    fill_scene_layer(layer);
  } else {
    std::fill_n(Layers[layer].pixels, kFramePixels, fill);
  }
  layer_opacity(layer, opacity);
}

void compose(benchmark::State& state, uint32_t fill, uint32_t opacity) {
  Frame frame;
  full_screen_layer(fill, opacity);
  for (auto _ : state) {
    compose_layers();
    benchmark::DoNotOptimize(Display[0]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFramePixels * sizeof(uint32_t) * 2);
}

void BM_ComposeMixedLayer(benchmark::State& state) {
  compose(state, 0, 255);
}
void BM_ComposeMixedLayerFaded(benchmark::State& state) {
  compose(state, 0, 200);
}
void BM_ComposeTranslucentLayer(benchmark::State& state) {
  compose(state, 0x80406080, 255);
}
void BM_ComposeOpaqueLayer(benchmark::State& state) {
  compose(state, 0xFF406080, 255);
}
void BM_ComposeBaseOnly(benchmark::State& state) {
  compose(state, 0x00000000, 0);
}

// The per-pixel formula written plainly, for comparison.
void BM_ComposeReferenceFormula(benchmark::State& state) {
  Frame frame;
  full_screen_layer(0, 255);
  const uint32_t* source = Layers[1].pixels;
  for (auto _ : state) {
    std::memcpy(Display, Layers[0].pixels, kFramePixels * sizeof(uint32_t));
    for (uint32_t i = 0; i < kFramePixels; ++i) {
      Display[i] = blend(Display[i], source[i], 255);
    }
    benchmark::DoNotOptimize(Display[0]);
  }
}

void BM_ComposeScalarKernel(benchmark::State& state) {
  Frame frame;
  full_screen_layer(0, 255);
  for (auto _ : state) {
    std::memcpy(Display, Layers[0].pixels, kFramePixels * sizeof(uint32_t));
    compose_over_scalar(Display, Display, Layers[1].pixels, kFramePixels, 255);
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

void BM_FillrectOpaque(benchmark::State& state) {
  Frame frame;
  gfx_color(0xFF336699);
  for (auto _ : state) {
    gfx_fillrect(0, 0, kDisplayWidth, kDisplayHeight);
  }
}

void BM_FillrectTranslucent(benchmark::State& state) {
  Frame frame;
  gfx_color(0x80336699);
  for (auto _ : state) {
    gfx_fillrect(0, 0, kDisplayWidth, kDisplayHeight);
  }
}

void BM_Line(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
    gfx_line(-100, -50, 1100, 700);
  }
}

void BM_Circle(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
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

void BM_DrawimageScaled(benchmark::State& state) {
  Frame frame;
  std::vector<uint32_t> image(320 * 200, 0x00123456);
  for (auto _ : state) {
    gfx_drawimage(image.data(), 320, 200, 320, 0, 0, kDisplayWidth, kDisplayHeight);
  }
}

BENCHMARK(BM_ComposeMixedLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeMixedLayerFaded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeTranslucentLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeOpaqueLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeBaseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeReferenceFormula)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeScalarKernel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillrectOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillrectTranslucent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Line)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Circle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fillcircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawimageScaled)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qorven::fb
