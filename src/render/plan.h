// The plan: the whole layout as one picture, drawn by RenderView through a view that
// covers the layout's bounding box. Large pictures are drawn in bands of rows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/image.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

inline constexpr int32_t kPlanDefaultSide = 4096;  // pixels of the larger side
inline constexpr int32_t kPlanMinSide = 256;
inline constexpr int32_t kPlanMaxSide = 16384;

// World box, inclusive, in world units.
struct WorldBox {
  int64_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  bool Empty = true;
};

// How the plan's pixels meet the world: pixel x = OffX + world x / Scale.
struct PlanLayout {
  int32_t Width = 0, Height = 0;  // picture size in pixels
  int32_t Margin = 0;             // pixels between the picture's edge and the layout box
  int32_t Scale = 1;              // world units per pixel
  int32_t OffX = 0, OffY = 0;
  WorldBox Box;                   // the layout box the picture frames
};

// Track segment start points and roots, turnouts, train points, item boxes (the square
// on A->B that the model drawing fills); empty for a world without any of them.
WorldBox LayoutBounds(const World& w);
// The layout box (grown by the map bitmaps that show at the plan's scale when `withMaps`)
// and the picture whose larger side is `largerSide` pixels around it. False for an empty
// layout.
bool PlanFor(const World& w, int32_t largerSide, bool withMaps, PlanLayout& out);

// The picture's rows [top, top + band.Height): ground, map bitmaps, tracks, turnouts,
// trains with their numbers, items, track names at their roots, the scale bar and the
// north arrow. band is band.Width >= Width wide.
void RenderPlanBand(Image& band, World& w, const Control& g, const PlanLayout& plan, int32_t top);

// A scale bar of a round length (1, 2 or 5 times a power of ten metres) no longer than
// `metres`; its label ("200 m", "1 km").
int64_t ScaleBarMetres(double metres);
std::string ScaleBarLabel(int64_t metres);

}  // namespace velmora
