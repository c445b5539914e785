// The plan as SVG: the records walked once more, written as vectors in world units.
//
// [SECTION] Text and numbers
// [SECTION] Layers: ground, tracks, stations, turnouts, items, trains, names
// [SECTION] Scale bar and north arrow
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "io/plan_file.h"
#include "sim/train_motion.h"

namespace velmora {

namespace {

// [SECTION] Text and numbers

// Unicode of code page 437 bytes 128..255.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Only the low 24 bits are kept, so a value with a high byte set still gives six digits. '#', six
// digits and the terminator fill the 8 bytes exactly: 1 becomes "#000001".
std::string Colour(uint32_t c) {
  char s[8];
  std::snprintf(s, sizeof s, "#%06X", c & 0xFFFFFF);
  return s;
}

// World point -> SVG point: world units from the picture's top-left corner.
struct Frame {
  // PlanSvg sets the corner to -OffX * Scale, so with OffX 10 and Scale 500 it lies at -5000 and
  // world x 0 is written as 5000.
  int64_t X0, Y0;  // world point of the corner
  int64_t Scale;   // world units per plan pixel
  std::string P(int64_t x, int64_t y) const { return std::to_string(x - X0) + "," + std::to_string(y - Y0); }
  std::string XY(const char* xa, const char* ya, int64_t x, int64_t y) const {
    return std::string(" ") + xa + "=\"" + std::to_string(x - X0) + "\" " + ya + "=\"" + std::to_string(y - Y0) + "\"";
  }
  // Turns a size in plan pixels into world units, because the viewBox is in world units and a bare
  // "16" would be 16 millimetres. The fraction is cut off: 1.5 pixels at Scale 5 gives 7.
  std::string Px(double pixels) const { return std::to_string(static_cast<int64_t>(pixels * Scale)); }
};

// [SECTION] Layers

void Tracks(std::ostream& o, const World& w, const Frame& f) {
  o << "<g id=\"tracks\" fill=\"none\" stroke=\"#606080\" stroke-width=\"2000\" stroke-linejoin=\"round\" "
       "stroke-linecap=\"round\">\n";
  // Slots are counted from 1 to kMaxSlot inclusive, here and in the layers below, and empty slots
  // are skipped. The slot number also serves as the element's id.
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t || !t->First) continue;
    o << "<polyline id=\"track-" << i << "\" points=\"";
    // The walk follows BuildNext but takes no more steps than the track has segments, so a chain
    // that runs back into itself still ends.
    size_t budget = t->Segments.size();
    for (const TrackSegment* s = t->First; s && budget > 0; s = s->BuildNext, --budget)
      o << (s == t->First ? "" : " ") << f.P(s->X, s->Y);
    // A polyline does not close itself, so the first point is written again when the last
    // segment's Next leads back to it.
    if (t->Last && t->Last->Next == t->First) o << " " << f.P(t->First->X, t->First->Y);  // closed loop
    o << "\"/>\n";
  }
  o << "</g>\n";
}

// Looks at the segments in storage order, since each "s" segment is a separate line to its Next
// and needs no chain; one without a Next has no end point and is left out. At 4000 units the line
// is twice as wide as the track's and is written later, so it covers the track there.
void Stations(std::ostream& o, const World& w, const Frame& f) {
  o << "<g id=\"stations\" stroke=\"#60C0FF\" stroke-width=\"4000\">\n";
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t) continue;
    for (const auto& s : t->Segments)
      if (s->Symbol == "s" && s->Next)
        o << "<line" << f.XY("x1", "y1", s->X, s->Y) << f.XY("x2", "y2", s->Next->X, s->Next->Y) << "/>\n";
  }
  o << "</g>\n";
}

void Turnouts(std::ostream& o, const World& w, const Frame& f) {
  o << "<g id=\"turnouts\" fill=\"none\" stroke-width=\"" << f.Px(1.5) << "\">\n";
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Turnout* t = w.Turnouts[i].get();
    if (!t) continue;
    // The line needs both segments, while the circle below is drawn for a turnout with one or
    // none.
    if (t->SegA && t->SegB)
      o << "<line stroke=\"#C0C000\"" << f.XY("x1", "y1", t->SegA->X, t->SegA->Y)
        << f.XY("x2", "y2", t->SegB->X, t->SegB->Y) << "/>\n";
    // State 2 is blue and every other value green. The radius is a fixed 1000 units plus 2 pixels,
    // so the circle stays visible on a small-scale plan: at Scale 500 it is 2000 units, or 4
    // pixels.
    o << "<circle class=\"turnout\" stroke=\"" << (t->State == 2 ? "#0000FF" : "#00FF00") << "\""
      << f.XY("cx", "cy", t->X, t->Y) << " r=\"" << 1000 + 2 * f.Scale << "\"/>\n";
  }
  o << "</g>\n";
}

// The square on A->B that the item's model fills.
void Items(std::ostream& o, const World& w, const Frame& f) {
  o << "<g id=\"items\" fill-opacity=\"0.5\" stroke=\"#C0C0C0\" stroke-width=\"" << f.Px(1) << "\">\n";
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Item* it = w.Items[i].get();
    if (!it) continue;
    // Half of A->B turned by a right angle; adding and subtracting it at both ends gives the four
    // corners. For A (0,0) and B (20000,0) it is (0,-10000), so the corners are (0,-10000),
    // (20000,-10000), (20000,10000) and (0,10000). Widening before the subtraction keeps the
    // difference in 64 bits.
    const int64_t hx = (int64_t{it->BY} - it->AY) / 2, hy = -(int64_t{it->BX} - it->AX) / 2;
    o << "<polygon id=\"item-" << i << "\" fill=\"" << Colour(static_cast<uint32_t>(it->Color)) << "\" points=\""
      << f.P(it->AX + hx, it->AY + hy) << " " << f.P(it->BX + hx, it->BY + hy) << " "
      << f.P(it->BX - hx, it->BY - hy) << " " << f.P(it->AX - hx, it->AY - hy) << "\"/>\n";
  }
  o << "</g>\n";
}

// Each vehicle as a thick line between its two points; the train's number beside its front.
void Trains(std::ostream& o, const World& w, const Frame& f) {
  o << "<g id=\"trains\" stroke-width=\"3000\" font-family=\"monospace\" font-size=\"" << f.Px(16) << "\">\n";
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Train* t = w.Trains[i].get();
    if (!t) continue;
    // A train without Seg has just its own position; with Seg, that point is dropped and
    // TrainPoints supplies the list.
    std::vector<TrainPoint> p{{t->X, t->Y}};
    if (t->Seg) {
      p.clear();
      TrainPoints(*t, [&](int, TrainPoint q) {
        p.push_back(q);
        return true;
      });
    }
    // The loop below needs a pair, so a single point is doubled.
    if (p.size() < 2) p.push_back(p[0]);
    o << "<g id=\"train-" << i << "\">\n";
    // Points are used in pairs, 0-1, 2-3 and so on, with no line between one pair and the next. A
    // last point without a partner is left out, so five points give two lines.
    for (size_t k = 0; k + 1 < p.size(); k += 2) {
      // The first pair shows the control state, red with CtlStop set and blue without; the pairs
      // after it are green.
      const char* c = k == 0 ? ((t->Control & CtlStop) ? "#FF8080" : "#8080E0") : "#80E080";
      o << "<line stroke=\"" << c << "\"" << f.XY("x1", "y1", p[k].X, p[k].Y)
        << f.XY("x2", "y2", p[k + 1].X, p[k + 1].Y) << "/>\n";
    }
    // SVG y grows downward, so the number stands 8 pixels right of the train's position and 4
    // pixels above it.
    o << "<text fill=\"#FFFFFF\" stroke=\"none\"" << f.XY("x", "y", t->X + 8 * f.Scale, t->Y - 4 * f.Scale) << ">"
      << i << "</text>\n</g>\n";
  }
  o << "</g>\n";
}

void Names(std::ostream& o, const World& w, const Frame& f) {
  o << "<g id=\"names\" fill=\"#FFFFFF\" font-family=\"monospace\" font-size=\"" << f.Px(16) << "\">\n";
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t) continue;
    // The marker is drawn for every track present, even one without a name or without the First
    // that Tracks needs.
    o << "<circle fill=\"#505060\" stroke=\"#707090\" stroke-width=\"" << f.Px(1) << "\""
      << f.XY("cx", "cy", t->X, t->Y) << " r=\"" << 3000 + 3 * f.Scale << "\"/>\n";
    // The text starts 3 pixels beyond the circle's edge (3000 + 6 pixels against a radius of 3000
    // + 3 pixels). The name is free text, so it must pass through XmlText or a '<' in it would
    // break the document.
    if (!t->Name.empty())
      o << "<text" << f.XY("x", "y", t->X + 3000 + 6 * f.Scale, t->Y + 5 * f.Scale) << ">" << XmlText(t->Name)
        << "</text>\n";
  }
  o << "</g>\n";
}

// [SECTION] Scale bar and north arrow

void ScaleBar(std::ostream& o, const PlanLayout& p, const Frame& f) {
  // The argument is a quarter of the picture's width in metres: Width 1600 at Scale 500 gives 400
  // * 500 / 1000 = 200.
  const int64_t metres = ScaleBarMetres(p.Width / 4.0 * p.Scale / 1000.0);
  // The division is exact, because a whole number of metres times 1000 is divisible by 4; the four
  // blocks therefore add up to the full length.
  const int64_t len = metres * 1000, block = len / 4;
  const int64_t x0 = int64_t{p.Margin} * f.Scale, y = (p.Height - p.Margin / 2) * f.Scale;
  o << "<g id=\"scale-bar\" stroke=\"#FFFFFF\" stroke-width=\"" << f.Px(1) << "\">\n";
  for (int k = 0; k < 4; ++k)
    o << "<rect x=\"" << x0 + k * block << "\" y=\"" << y - 3 * f.Scale << "\" width=\"" << block
      << "\" height=\"" << 6 * f.Scale << "\" fill=\"" << (k % 2 ? "#000000" : "#FFFFFF") << "\"/>\n";
  o << "<text x=\"" << x0 << "\" y=\"" << y - 8 * f.Scale << "\" fill=\"#FFFFFF\" stroke=\"none\" "
    << "font-family=\"monospace\" font-size=\"" << f.Px(16) << "\">" << ScaleBarLabel(metres) << "</text>\n</g>\n";
}

void NorthArrow(std::ostream& o, const PlanLayout& p, const Frame& f) {
  // The arrow measures a third of the margin but at least 8 pixels: a margin of 60 gives 20
  // pixels. The tip lies s above the centre and the base s / 2 below it.
  const int64_t s = std::max(8, p.Margin / 3) * f.Scale;
  const int64_t cx = int64_t{p.Width - p.Margin} * f.Scale, cy = int64_t{p.Margin / 2} * f.Scale;
  o << "<g id=\"north\" fill=\"#FFFFFF\">\n<polygon points=\"" << cx << "," << cy - s << " " << cx - s / 2 << ","
    << cy + s / 2 << " " << cx + s / 2 << "," << cy + s / 2 << "\"/>\n<text x=\"" << cx - s / 2 - 14 * f.Scale
    << "\" y=\"" << cy + 6 * f.Scale << "\" font-family=\"monospace\" font-size=\"" << f.Px(16) << "\">N</text>\n</g>\n";
}

}  // namespace

// The result is plain ASCII, which keeps it valid under the UTF-8 declaration PlanSvg writes. Tab
// and newline count as control bytes and become '?' too.
std::string XmlText(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else if (c < 32 || c == 127) out += '?';
    else if (c < 128) out += ch;
    else {
      // The longest reference, such as "&#x25A0;", takes 8 characters and a terminator. Byte 128
      // reads entry 0 and gives "&#xC7;". The index relies on the unsigned c, as a plain char may
      // be negative here.
      char ref[16];
      std::snprintf(ref, sizeof ref, "&#x%X;", kCp437High[c - 128]);
      out += ref;
    }
  }
  return out;
}

std::string PlanSvg(const World& w, const Control& g, const PlanLayout& p) {
  // Pixel x = OffX + X / Scale, so the corner pixel 0 lies at world x = -OffX * Scale.
  const Frame f{-int64_t{p.OffX} * p.Scale, -int64_t{p.OffY} * p.Scale, p.Scale};
  // Width and height stay in pixels while the viewBox spans pixels times Scale, so a 1000 pixel
  // plan at Scale 500 covers 500000 units. The widening comes before the multiplication.
  const int64_t vw = int64_t{p.Width} * p.Scale, vh = int64_t{p.Height} * p.Scale;
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << p.Width << "\" height=\"" << p.Height
    << "\" viewBox=\"0 0 " << vw << " " << vh << "\">\n"
    << "<title>Velmora layout plan</title>\n"
    << "<rect id=\"ground\" width=\"" << vw << "\" height=\"" << vh << "\" fill=\"" << Colour(g.GroundColor) << "\"/>\n";
  // SVG paints in document order, so this order decides what covers what: trains lie over items
  // and track, and names over trains.
  Tracks(o, w, f);
  Stations(o, w, f);
  Turnouts(o, w, f);
  Items(o, w, f);
  Trains(o, w, f);
  Names(o, w, f);
  ScaleBar(o, p, f);
  NorthArrow(o, p, f);
  o << "</svg>\n";
  return o.str();
}

}  // namespace velmora
