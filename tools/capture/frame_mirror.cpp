/*
 * Wraps the host's drawing slots so that one call draws twice, with the host's function and then
 * with fb's, while the application gets the host's result. The slots carry no context argument, so
 * the wrappers reach the host through file-wide state that install() sets and the destructor
 * clears; installed slots must not be called after that.
 */
#include "frame_mirror.h"

#include <type_traits>

#include "host_common/framebuffer.h"

namespace tavix::capture {
namespace {

namespace fb = qorven::fb;

const tavix_api* Host = nullptr;
bool LostTrack = false;

template <typename Slot>
struct Mirrored;

template <typename R, typename... A>
struct Mirrored<R(TAVIX_CALL*)(A...)> {
  using Function = R(TAVIX_CALL*)(A...);

  template <Function tavix_api::*HostSlot, Function Own>
  static TAVIX_CALL R call(A... arguments) {
    if constexpr (std::is_void_v<R>) {
      (Host->*HostSlot)(arguments...);
      Own(arguments...);
    } else {
      // The host's result wins. A differing one from the mirror is only noted, and the flag stays
      // set until another mirror is constructed.
      const R result = (Host->*HostSlot)(arguments...);
      if (Own(arguments...) != result)
        LostTrack = true;
      return result;
    }
  }
};

// The slot `name` calls the host's function and then the mirror's of that name.
#define TAVIX_MIRROR(name)  \
  if (host.name != nullptr) \
    table.name = Mirrored<decltype(tavix_api::name)>::call<&tavix_api::name, fb::name>;

}  // namespace

FrameMirror::FrameMirror(uint32_t base_fill) : ready_(fb::framebuffer_init(base_fill)) {
  LostTrack = false;
}

FrameMirror::~FrameMirror() {
  fb::framebuffer_cleanup();
  Host = nullptr;
}

void FrameMirror::install(tavix_api& table, const tavix_api& host) {
  Host = &host;
  // A slot the host leaves null is not wrapped and keeps what table already held.
  TAVIX_MIRROR(gfx_color)
  TAVIX_MIRROR(gfx_clear)
  TAVIX_MIRROR(gfx_pixel)
  TAVIX_MIRROR(gfx_getpixel)
  TAVIX_MIRROR(gfx_line)
  TAVIX_MIRROR(gfx_rect)
  TAVIX_MIRROR(gfx_fillrect)
  TAVIX_MIRROR(gfx_circle)
  TAVIX_MIRROR(gfx_fillcircle)
  TAVIX_MIRROR(layer_create)
  TAVIX_MIRROR(layer_destroy)
  TAVIX_MIRROR(layer_select)
  TAVIX_MIRROR(layer_position)
  TAVIX_MIRROR(layer_opacity)
  TAVIX_MIRROR(layer_visible)
  TAVIX_MIRROR(layer_z)
  TAVIX_MIRROR(gfx_fillrects)
  TAVIX_MIRROR(gfx_drawimage)
}

#undef TAVIX_MIRROR

const uint32_t* FrameMirror::compose() {
  fb::compose_layers();
  return fb::Display;
}

bool FrameMirror::lost_track() const {
  return LostTrack;
}

}  // namespace tavix::capture
