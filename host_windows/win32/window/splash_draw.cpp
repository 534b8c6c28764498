// The start screen's picture, drawn with GDI. An element whose pen, brush or
// font cannot be made is left out; the rest is still drawn.
#include "splash_layout.h"
#include "splash_text.h"
#include "window.h"

namespace qorven {
namespace {

// Paints the start screen into a device context in layers: the background fill, then the emblem's
// circles, then the text lines. The window procedure reaches splash_paint through WM_PAINT while
// SplashVisible is set, so the whole picture is rebuilt on each repaint. Each helper makes its own
// GDI objects, selects them, draws, restores the old ones and deletes its own. The size check
// backs the char16_t to wchar_t cast in splash_paint.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

RECT screen_rect() {
  return {0, 0, static_cast<LONG>(TAVIX_DISPLAY_WIDTH), static_cast<LONG>(TAVIX_DISPLAY_HEIGHT)};
}

// Draws an ellipse with pen and brush selected, then puts back what was.
void circle_with(HDC dc, int left, int top, int size, HGDIOBJ pen, HGDIOBJ brush) {
  const HGDIOBJ old_pen = SelectObject(dc, pen);
  const HGDIOBJ old_brush = SelectObject(dc, brush);
  Ellipse(dc, left, top, left + size, top + size);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
}

void delete_if_made(HGDIOBJ object) {
  if (object != nullptr)
    DeleteObject(object);
}

window::splash_machine machine_facts() {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  window::splash_machine machine{system.dwNumberOfProcessors, std::nullopt};
  MEMORYSTATUSEX memory{};
  // GlobalMemoryStatusEx fails unless dwLength is set beforehand; on failure memory_bytes stays
  // empty.
  memory.dwLength = sizeof memory;
  if (GlobalMemoryStatusEx(&memory) != 0)
    machine.memory_bytes = memory.ullTotalPhys;
  return machine;
}

}  // namespace

void splash_ring(HDC dc, int left, int top, int size, COLORREF color) {
  const HPEN pen = CreatePen(PS_SOLID, window::kSplashRingPen, color);
  if (pen == nullptr)
    return;
  // The hollow brush leaves the inside untouched, so circles drawn earlier show through the ring.
  // It is a stock object and needs no deletion.
  circle_with(dc, left, top, size, pen, GetStockObject(HOLLOW_BRUSH));
  DeleteObject(pen);
}

void splash_ellipse(HDC dc, int left, int top, int size, COLORREF fill, COLORREF outline) {
  const HBRUSH brush = CreateSolidBrush(fill);
  const HPEN pen = CreatePen(PS_SOLID, window::kSplashOutlinePen, outline);
  // Both are needed to draw, yet either may exist alone, so each is deleted separately below.
  if (brush != nullptr && pen != nullptr)
    circle_with(dc, left, top, size, pen, brush);
  delete_if_made(pen);
  delete_if_made(brush);
}

void splash_line(HDC dc, const wchar_t* text, int top, int height, int font_size, int weight,
                 COLORREF color) {
  // A negative height asks for a character height of font_size pixels.
  const HFONT font = CreateFontW(-font_size, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI");
  if (font == nullptr)
    return;
  const HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT band{window::kSplashTextLeft, top, window::kSplashTextRight, top + height};
  // DT_VCENTER works only with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand literal. The
  // band's middle is (24 + 936) / 2 = 480, the centre of the 960-pixel width.
  DrawTextW(dc, text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_font);
  DeleteObject(font);
}

void splash_paint(HDC dc) {
  if (const HBRUSH background = CreateSolidBrush(window::kSplashBackground);
      background != nullptr) {
    const RECT whole = screen_rect();
    FillRect(dc, &whole, background);
    DeleteObject(background);
  }
  // Table order is stacking order: the first five circles share the centre (480, 120), as 414 +
  // 132 / 2 = 480, and shrink, so a later one stays visible on top.
  for (const window::splash_circle& circle : window::kSplashEmblem) {
    if (circle.shape == window::splash_circle::kind::ring)
      splash_ring(dc, circle.left, circle.top, circle.size, circle.outline);
    else
      splash_ellipse(dc, circle.left, circle.top, circle.size, circle.fill, circle.outline);
  }
  // WindowApi must not be null here; window_proc returns before painting when it is. The returned
  // array holds the text itself and lives until the loop ends.
  for (const window::splash_line& line : window::splash_lines(*WindowApi, machine_facts())) {
    splash_line(dc, reinterpret_cast<const wchar_t*>(line.text.data()), line.top, line.height,
                line.font_size, line.weight, line.color);
  }
}

}  // namespace qorven
