// Multimedia set-up and tear-down, the window and the presentation of frames.
#include "sdl_host.h"

#include "host_common/framebuffer.h"
#include "sdl_drivers.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace qorven {

tavix_api* HostApi;
SDL_Window* Window;
SDL_Renderer* Renderer;
SDL_Texture* Texture;

namespace {

constexpr char kWindowTitle[] = "qORVEN TAVIX Linux Runtime";
constexpr int kDisplayPitch = TAVIX_DISPLAY_WIDTH * sizeof(uint32_t);
constexpr uint32_t kVideoAndEvents = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr uint64_t kGraphicsAndInput = SERVICE_GRAPHICS | SERVICE_INPUT;

// The host prints only its own diagnostics; SDL's log lines (the disk audio
// driver announces itself, for one) are dropped.
void discard_sdl_log(void*, int, SDL_LogPriority, const char*) {}

// Without a runtime directory Wayland's client library cannot connect, and
// it says so on stderr; the host prints only its own diagnostics, so SDL is
// steered past Wayland unless the user named a driver.
bool start_video() {
  if (driver_named(SDL_HINT_VIDEODRIVER) || std::getenv("XDG_RUNTIME_DIR") != nullptr)
    return SDL_InitSubSystem(kVideoAndEvents) == 0;
  // dummy and evdev are only ever taken when asked for by name.
  const std::string drivers =
      drivers_listed(SDL_GetNumVideoDrivers, SDL_GetVideoDriver, {}, {"wayland", "dummy", "evdev"});
  if (drivers.empty())
    return SDL_InitSubSystem(kVideoAndEvents) == 0;
  return start_with_drivers(kVideoAndEvents, SDL_HINT_VIDEODRIVER, drivers);
}

// True when an OpenGL renderer draws through one of Mesa's software
// rasterisers, where SDL's own software renderer does the same work faster.
bool renders_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).find("opengl") != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  if (name == nullptr)
    return false;
  const std::string_view text = reinterpret_cast<const char*>(name);
  for (std::string_view rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (text.find(rasteriser) != std::string_view::npos)
      return true;
  }
  return false;
}

// SDL's software renderer draws into the window's surface, which SDL would
// otherwise put on an OpenGL texture (Mesa's rasteriser where OpenGL is
// software): named by the user, that detour took five times as long a frame.
SDL_Renderer* create_software_renderer() {
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  return SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
}

// The accelerated renderer unless it is itself a software rasteriser; a
// renderer the user names with SDL's hint is taken as it comes.
SDL_Renderer* create_renderer() {
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (named != nullptr && SDL_strcasecmp(named, "software") == 0)
    return create_software_renderer();
  SDL_Renderer* renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer != nullptr && (named == nullptr || *named == 0) && renders_in_software(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  return renderer != nullptr ? renderer : create_software_renderer();
}

// The display is opaque, so a texture without alpha shows the same pixels;
// it is the window's own format, copied without conversion or blending.
uint32_t texture_format(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    for (uint32_t i = 0; i < info.num_texture_formats; ++i) {
      if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888)
        return SDL_PIXELFORMAT_RGB888;
    }
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

bool create_presentation() {
  Window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            TAVIX_DISPLAY_WIDTH, TAVIX_DISPLAY_HEIGHT, SDL_WINDOW_SHOWN);
  if (Window == nullptr)
    return false;
  Renderer = create_renderer();
  if (Renderer == nullptr)
    return false;
  Texture = SDL_CreateTexture(Renderer, texture_format(Renderer), SDL_TEXTUREACCESS_STREAMING,
                              TAVIX_DISPLAY_WIDTH, TAVIX_DISPLAY_HEIGHT);
  return Texture != nullptr;
}

void destroy_presentation() {
  if (Texture != nullptr)
    SDL_DestroyTexture(Texture);
  if (Renderer != nullptr)
    SDL_DestroyRenderer(Renderer);
  if (Window != nullptr)
    SDL_DestroyWindow(Window);
  Texture = nullptr;
  Renderer = nullptr;
  Window = nullptr;
}

// The frame is composed straight into the texture's memory, which saves a
// copy of the frame; Display takes it only where the texture cannot be locked.
void compose_into_texture() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) == 0) {
    if (pitch >= kDisplayPitch && pitch % sizeof(uint32_t) == 0) {
      qorven::fb::compose_layers_into(static_cast<uint32_t*>(pixels), pitch / sizeof(uint32_t));
      SDL_UnlockTexture(Texture);
      return;
    }
    SDL_UnlockTexture(Texture);
  }
  qorven::fb::compose_layers();
  SDL_UpdateTexture(Texture, nullptr, qorven::fb::Display, kDisplayPitch);
}

TAVIX_CALL void gfx_present() {
  if (qorven::fb::Display == nullptr || ensure_window() != 0)
    return;
  compose_into_texture();
  // The opaque texture covers the whole target, so clearing it first would
  // show nothing and cost a pass over the frame.
  SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
  SDL_RenderPresent(Renderer);
}

uint64_t start_sdl(tavix_api& api) {
  SDL_LogSetOutputFunction(discard_sdl_log, nullptr);
  // SIGINT and SIGTERM are the host's (stop_signals.cpp): SDL's handlers
  // would only queue a quit event, which a program that never polls never reads.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  SDL_Init(0);
  // SDL's X11 driver drops a button press that comes within 10 ms of the
  // window gaining the focus, as a window manager's click to focus; the
  // application sees every press its window gets, as under Windows.
  SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_DEFAULT);
  uint64_t services = 0;
  if (start_video()) {
    api.keyboard_caps = 3;
    api.mouse_caps = 3;
    services |= kGraphicsAndInput;
  }
  if (sdl_audio_start()) {
    api.audio_available = 1;
    services |= SERVICE_AUDIO;
  }
  return services;
}

void fill_slots(tavix_api& api) {
  api.display_width = TAVIX_DISPLAY_WIDTH;
  api.display_height = TAVIX_DISPLAY_HEIGHT;
  qorven::fb::framebuffer_fill_slots(api);
  api.gfx_present = gfx_present;
  sdl_input_fill_slots(api);
  sdl_audio_fill_slots(api);
}

}  // namespace

int32_t ensure_window() {
  if (Texture != nullptr)
    return 0;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !start_video())
    return -1;
  // A half-built window would be orphaned by the next attempt.
  if (!create_presentation()) {
    destroy_presentation();
    return -1;
  }
  SDL_StartTextInput();
  return 0;
}

}  // namespace qorven

using namespace qorven;

extern "C" uint64_t tavix_linux_multimedia_init(tavix_api* api) {
  if (api == nullptr)
    return 0;
  HostApi = api;
  // Every run starts from the load values, whatever an earlier run left.
  sdl_input_reset();
  sdl_audio_reset();
  if (!qorven::fb::framebuffer_init(qorven::fb::kBaseFillLinux))
    return 0;
  const uint64_t services = start_sdl(*api);
  fill_slots(*api);
  return services;
}

extern "C" void tavix_linux_multimedia_cleanup(void) {
  sdl_audio_close();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    SDL_StopTextInput();
  destroy_presentation();
  qorven::fb::framebuffer_cleanup();
  SDL_Quit();
  HostApi = nullptr;
}
