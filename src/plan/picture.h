// The plan as a picture: the whole layout in one PNG, drawn by RenderView through a view
// that covers the layout's bounding box (large pictures in bands of rows), its text and
// marks through the plan's painter.
#pragma once

#include <cstdint>
#include <vector>

#include "plan/labels.h"
#include "plan/sheet.h"
#include "platform/image.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

inline constexpr int32_t kPlanDefaultSide = 4096;  // pixels of the larger side
inline constexpr int32_t kPlanMinSide = 256;
inline constexpr int32_t kPlanMaxSide = 16384;

// How the plan's pixels meet the world: pixel x = OffX + world x / Scale.
struct PlanLayout {
  int32_t Width = 0, Height = 0;  // picture size in pixels
  int32_t Margin = 0;             // pixels between the picture's edge and the layout box
  int32_t Scale = 1;              // world units per pixel
  int32_t OffX = 0, OffY = 0;
  WorldBox Box;                   // the layout box the picture frames
  uint32_t Layers = 0;            // PlanLayer bits drawn
  std::vector<PlanLabel> Labels;  // names and train numbers, in pixels / PictureUnit()
  int LeftOut = 0;                // labels without a free spot
  // Pixels per millimetre of the marks: sized as on paper 400 mm across the larger side,
  // but never so small that a name is less than 11 pixels tall.
  double PictureUnit() const {
    const double unit = (Width > Height ? Width : Height) / 400.0;
    return unit > 11 / kNameSize ? unit : 11 / kNameSize;
  }
};

// The layout box and the picture whose larger side is `largerSide` pixels around it, with
// a margin of a 32nd of that side, so the framing is the same at every size; its labels
// placed. False for an empty layout.
bool PlanFor(const World& w, int32_t largerSide, uint32_t layers, PlanLayout& out);

// The picture's rows [top, top + band.Height): ground, then of its layers the map bitmaps,
// the grid, tracks with turnouts, trains with their numbers, items and the track names;
// the scale bar and the north arrow. Text and marks are sized in proportion to the
// picture's width. band is band.Width >= Width wide.
void RenderPlanBand(Image& band, World& w, const Control& g, const PlanLayout& plan, int32_t top);

}  // namespace velmora
