/*
 * Draws marks over a view by turning world positions into screen points and giving them circles,
 * dots and lines. The entry points don't depend on each other and keep no state here; the label
 * text lives in the caller's buffer.
 */
#include "render/marks.h"

#include <charconv>

#include "models/model_code.h"
#include "render/text.h"
#include "render/tracks.h"
#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

void Line(Image& img, const View& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t color) {
  const ScreenPoint a = WorldToScreen(v, x1, y1);
  const ScreenPoint b = WorldToScreen(v, x2, y2);
  DrawLine(img, a.X, a.Y, b.X, b.Y, color);
}

}  // namespace

void DrawSelectedItem(Image& target, const World& w, const Control& g, const View& v, std::string& label) {
  // The range test must come before the table lookup; on an early return the label keeps its
  // previous text.
  if (g.SelItem < 1 || g.SelItem > kMaxSlot || !w.Items[g.SelItem]) return;
  const Item& item = *w.Items[g.SelItem];
  DrawItem(target, w, v, item);
  const ScreenPoint a = WorldToScreen(v, item.AX, item.AY);
  const ScreenPoint b = WorldToScreen(v, item.BX, item.BY);
  DrawCircle(target, a.X, a.Y, 20, 0xFFFF00);
  DrawCircle(target, b.X, b.Y, 20, 0x0080FF);
  // Without a usable model the label is only the slot, for example " (7)" with its leading space.
  const bool modelOk = item.Model >= 1 && item.Model <= kMaxModelSlot && w.Models[item.Model];
  label.clear();
  if (modelOk) label += w.Models[item.Model]->Name;
  char digits[12];
  // std::to_chars writes no terminator, so the pointer it returns marks where the digits end.
  label.append(" (").append(digits, std::to_chars(digits, digits + sizeof digits, g.SelItem).ptr).append(")");
  // Three pixels left per byte centres text with 6-pixel characters: 10 bytes start 30 pixels left
  // of end A.
  DrawText6(target, label, RoundHalfEven(a.X - 3.0 * static_cast<double>(label.size())),
            RoundHalfEven(a.Y - 30), kWhite);
}

void DrawTurnoutMarks(Image& target, const World& w, const View& v) {
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Turnout* t = w.Turnouts[i].get();
    // The turnout's own point decides for both the ring and the SegA-SegB line.
    if (!t || !PointVisible(v, t->X, t->Y)) continue;
    if (t->SegA && t->SegB) Line(target, v, t->SegA->X, t->SegA->Y, t->SegB->X, t->SegB->Y, 0xC0C000);
    const ScreenPoint p = WorldToScreen(v, t->X, t->Y);
    // The radius is 1000 world units plus 2 pixels, so 12 pixels at scale 100 and 3 at scale 1000.
    DrawCircle(target, p.X, p.Y, 1000.0 / v.Scale + 2, t->State == 2 ? 0x0000FF : 0x00FF00);
  }
}

void DrawSegmentMark(Image& target, const View& v, const TrackSegment* seg, uint32_t color) {
  if (!seg) return;
  // A segment without a successor gets just the dot, which is drawn last to lie over the line.
  if (seg->Next) Line(target, v, seg->X, seg->Y, seg->Next->X, seg->Next->Y, color);
  const ScreenPoint p = WorldToScreen(v, seg->X, seg->Y);
  FillCircle(target, p.X, p.Y, 3, kJointDot);
}

}  // namespace velmora
