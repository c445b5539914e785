// Placing the plan's labels.
#include "plan/labels.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace velmora {

// Finds a spot for each plan label by testing a fixed set of candidates against the boxes already
// occupied. PlanLabelsFor gathers train numbers and track names in drawing millimetres, adds the
// track roots to the occupied boxes and passes everything to PlaceLabels. That function works in
// list order and files each accepted box in a BoxGrid, so an earlier label is never moved for a
// later one. Widths count bytes, which suits text with one byte per letter.
double PlanTextWidth(const std::string& text, double size) { return static_cast<double>(text.size()) * 0.6 * size; }

// Y grows downwards, so the ascent is subtracted. Two letters of size 10 at (0, 0) give a box from
// (-1.2, -8.8) to (13.2, 3.6).
PaperBox PlanLabel::Box() const {
  const double pad = kLabelHalo * Size;
  return {At.X - pad, At.Y - kLabelAscent * Size - pad, At.X + PlanTextWidth(Text, Size) + pad,
          At.Y + kLabelDescent * Size + pad};
}

namespace {

// Boxes filed by the 4 mm cells they cover, to find those near a box quickly.
class BoxGrid {
 public:
  void Add(const PaperBox& b) {
    const auto index = static_cast<uint32_t>(boxes_.size());
    boxes_.push_back(b);
    // The callback returns false so that ForCells goes on to every cell the box covers.
    ForCells(b, [&](uint64_t key) {
      cells_[key].push_back(index);
      return false;
    });
  }
  bool Meets(const PaperBox& b) const {
    return ForCells(b, [&](uint64_t key) {
      const auto it = cells_.find(key);
      if (it == cells_.end()) return false;
      // Sharing a cell only makes a box a candidate; Overlaps decides.
      for (const uint32_t i : it->second)
        if (boxes_[i].Overlaps(b)) return true;
      return false;
    });
  }

 private:
  static constexpr double kCell = 4;
  template <class F>
  static bool ForCells(const PaperBox& b, F&& f) {
    // Floor keeps cells equally wide across zero: -1 falls in cell -1 and 1 in cell 0. The clamp
    // limits cell numbers to 250 million either way, so x and y each fit their 32 bits of the key
    // and two cells never share one.
    const auto cell = [](double v) { return static_cast<int64_t>(std::floor(std::clamp(v, -1e9, 1e9) / kCell)); };
    for (int64_t y = cell(b.Y0); y <= cell(b.Y1); ++y)
      for (int64_t x = cell(b.X0); x <= cell(b.X1); ++x)
        if (f(static_cast<uint64_t>(x) << 32 ^ static_cast<uint32_t>(y))) return true;
    return false;
  }
  std::vector<PaperBox> boxes_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

}  // namespace

int PlaceLabels(std::vector<PlanLabel>& labels, const std::vector<PaperBox>& taken, const PaperBox& within,
                const std::vector<PaperBox>& avoid) {
  BoxGrid hard, soft;
  for (const PaperBox& b : taken) hard.Add(b);
  for (const PaperBox& b : avoid) soft.Add(b);
  int leftOut = 0;
  for (PlanLabel& l : labels) {
    const double w = PlanTextWidth(l.Text, l.Size), s = l.Size, ax = l.Anchor.X, ay = l.Anchor.Y;
    // At size 10 this is 2.6 mm.
    const double mid = (kLabelAscent - kLabelDescent) / 2 * s;  // baseline below the middle of the letters
    // Eight spots close to the anchor, then the same eight twice as far out.
    std::vector<PaperPoint> spots;
    for (const double far : {1.0, 2.0}) {
      // Including the halo in the gap leaves the box itself Reach + 0.2 mm from the anchor at the
      // near distance. Corner spots move 0.7 of the gap along both axes, which keeps their
      // diagonal distance close to g.
      const double g = (l.Reach + kLabelHalo * s + 0.2) * far, d = g * 0.7;  // 0.2 mm clear of the anchor's box
      spots.insert(spots.end(), {{ax + g, ay + mid},
                                 {ax - g - w, ay + mid},
                                 {ax - w / 2, ay - g - kLabelDescent * s},
                                 {ax - w / 2, ay + g + kLabelAscent * s},
                                 {ax + d, ay - d - kLabelDescent * s},
                                 {ax + d, ay + d + kLabelAscent * s},
                                 {ax - d - w, ay - d - kLabelDescent * s},
                                 {ax - d - w, ay + d + kLabelAscent * s}});
    }
    l.Shown = false;
    // A spot clear of the lines to avoid if there is one, else any free spot.
    for (const bool clear : {true, false}) {
      // Both distances are tried within one pass, so a far spot clear of the tracks wins over a
      // near one that crosses them.
      for (const PaperPoint& at : spots) {
        l.At = at;
        const PaperBox box = l.Box();
        const bool inside =
            box.X0 >= within.X0 && box.Y0 >= within.Y0 && box.X1 <= within.X1 && box.Y1 <= within.Y1;
        if (inside && !hard.Meets(box) && !(clear && soft.Meets(box))) {
          l.Shown = true;
          hard.Add(box);
          break;
        }
      }
      if (l.Shown) break;
    }
    // A label left out still holds the last spot tried in At, so Shown must be checked before At
    // is used.
    if (!l.Shown) ++leftOut;
  }
  return leftOut;
}

namespace {

// Small boxes along every track's lines, at most 1 mm apart on paper (and at most 32 to a
// segment), for names to keep clear of.
std::vector<PaperBox> TrackSamples(const World& w, const PlanSheet& s) {
  std::vector<PaperBox> boxes;
  constexpr double kHalf = 0.4;
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t) continue;
    for (const auto& seg : t->Segments) {
      if (!seg->Next) continue;
      const PaperPoint a = s.ToPaper(seg->X, seg->Y), b = s.ToPaper(seg->Next->X, seg->Next->Y);
      // A line of 7.3 mm gets 8 steps and 9 boxes. The minimum of 1 keeps the division by n
      // defined when both ends coincide; past 32 mm the boxes spread further apart.
      const int n = static_cast<int>(std::clamp(std::ceil(std::hypot(b.X - a.X, b.Y - a.Y)), 1.0, 32.0));
      for (int k = 0; k <= n; ++k) {
        const double x = a.X + (b.X - a.X) * k / n, y = a.Y + (b.Y - a.Y) * k / n;
        boxes.push_back({x - kHalf, y - kHalf, x + kHalf, y + kHalf});
      }
    }
  }
  return boxes;
}

}  // namespace

std::vector<PlanLabel> PlanLabelsFor(const World& w, const PlanSheet& s, uint32_t layers, const PaperBox& within,
                                     int& leftOut, const std::vector<PaperBox>& taken) {
  std::vector<PlanLabel> labels;
  std::vector<PaperBox> roots = taken;
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Train* t = w.Trains[i].get();
    if (!t || !(layers & PlanTrains)) continue;
    labels.push_back(PlanLabel{std::to_string(i), kNumberSize, s.ToPaper(t->X, t->Y), 1.5, false, {}});
  }
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t) continue;
    const PaperPoint r = s.ToPaper(t->X, t->Y);
    // Roots are kept free even for tracks without a name. Names depend on their own layer bit
    // alone, so they can appear while the tracks are hidden.
    if (layers & PlanTracks)
      roots.push_back({r.X - kRootRadius, r.Y - kRootRadius, r.X + kRootRadius, r.Y + kRootRadius});
    if ((layers & PlanNames) && !t->Name.empty()) labels.push_back(PlanLabel{t->Name, kNameSize, r, kRootRadius, false, {}});
  }
  // With the tracks hidden the list to avoid is empty, and the first pass accepts any free spot.
  leftOut = PlaceLabels(labels, roots, within, (layers & PlanTracks) ? TrackSamples(w, s) : std::vector<PaperBox>{});
  return labels;
}

}  // namespace velmora
