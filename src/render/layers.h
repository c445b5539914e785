// The parts of a view RenderView draws, as bits of its `layers` argument: the main view
// draws them all, the small views the train numbers only.
#pragma once

namespace velmora {

inline constexpr int LayerFull = 1;     // patchwork, help panels, status message
inline constexpr int LayerMarks = 2;    // item/turnout/editor marks, overlay lines
inline constexpr int LayerLabels = 4;   // train numbers
inline constexpr int LayerEditor = 8;   // track editor panel and box

}  // namespace velmora
