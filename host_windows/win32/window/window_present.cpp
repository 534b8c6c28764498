// Presentation: compose the layers and copy the frame into the window.
#include "host_common/framebuffer.h"
#include "window.h"

namespace qorven {

void window_copy_display(HDC dc) {
  SetDIBitsToDevice(dc, 0, 0, fb::kDisplayWidth, fb::kDisplayHeight, 0, 0, 0, fb::kDisplayHeight,
                    fb::Display, &Bitmap, DIB_RGB_COLORS);
}

TAVIX_CALL void gfx_present() {
  // A program without a start screen opens its window at the first frame.
  if (Window != nullptr && IsWindowVisible(Window) == 0)
    ShowWindow(Window, SW_SHOW);
  if (fb::Display == nullptr)
    return;
  fb::compose_layers();
  if (Window == nullptr)
    return;
  // Without a device context this frame is not shown; the next one tries again.
  HDC dc = GetDC(Window);
  if (dc == nullptr)
    return;
  window_copy_display(dc);
  ReleaseDC(Window, dc);
}

}  // namespace qorven
