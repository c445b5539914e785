// Labels on a plan: track names and train numbers, each placed beside its anchor where it
// meets no other label. The text width is known without the font (a monospace face, 0.6
// em per letter), so every painter places the same labels.
#pragma once

#include <string>
#include <vector>

#include "plan/sheet.h"

namespace velmora {

inline constexpr double kLabelAscent = 0.76, kLabelDescent = 0.24;  // of the font size, from the baseline
inline constexpr double kLabelHalo = 0.12;                          // of the font size, around the letters

// A label to place beside its anchor: set by PlaceLabels.
struct PlanLabel {
  std::string Text;     // code page 437
  double Size = kNameSize;
  PaperPoint Anchor;    // drawing mm
  double Reach = 1;     // distance kept from the anchor, mm
  bool Shown = false;   // placed
  PaperPoint At;        // baseline start of the placed text
  PaperBox Box() const;  // the text with its halo
};
// Width of text in the plan's font (a monospace face: 0.6 em per letter).
double PlanTextWidth(const std::string& text, double size);
// Places each label in turn at the first of its candidate spots (right, left, above,
// below and the four corners, close by and then twice as far) whose box lies within
// `within` and meets no label placed before and no box in `taken`, preferring spots that
// also miss every box in `avoid` (the track lines); returns how many found no free spot
// (left out, Shown false).
int PlaceLabels(std::vector<PlanLabel>& labels, const std::vector<PaperBox>& taken, const PaperBox& within,
                const std::vector<PaperBox>& avoid = {});

// The world's labels on sheet `s` by the layers shown: train numbers first (they stay
// beside their trains), then the track names; the roots and the boxes in `taken` are
// kept free, the track lines when there is room. `leftOut` counts those without a free
// spot.
std::vector<PlanLabel> PlanLabelsFor(const World& w, const PlanSheet& s, uint32_t layers, const PaperBox& within,
                                     int& leftOut, const std::vector<PaperBox>& taken = {});

}  // namespace velmora
