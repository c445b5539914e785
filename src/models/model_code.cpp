// The model byte-code interpreter.
//
// A program is stretched between world points A and B. Local point (p, q) of the code:
// across = unit * (p - 128) thousandths of |AB| to the left of A->B (screen left, y down),
// along = unit * (q - 128) + 500 thousandths from A towards B. Unit 4, or 10 after "v".
#include "models/model_code.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

namespace {

// Argument bytes after each opcode; -1 for a byte that is not an instruction.
int ArgCount(unsigned char op) {
  switch (op) {
    case 'v': return 0;
    case 'Z':
    case 'z': return 1;
    case 'O':
    case 'C':
    case 'D': return 3;
    case 'L': return 4;
    case 'T': return 6;
    default: return -1;
  }
}

// Length of A->B in world units: the squares summed in 64 bits where they fit.
double SegmentLength(int64_t dx, int64_t dy) {
  const uint64_t ax = static_cast<uint64_t>(dx < 0 ? -dx : dx);
  const uint64_t ay = static_cast<uint64_t>(dy < 0 ? -dy : dy);
  constexpr uint64_t kFits = uint64_t{1} << 31;
  if (ax < kFits && ay < kFits) return std::sqrt(static_cast<double>(ax * ax + ay * ay));
  return std::hypot(static_cast<double>(dx), static_cast<double>(dy));
}

struct Drawing {
  Image& target;
  const View& v;
  int64_t x1, y1, dx, dy;
  double L;      // |AB| in world units
  double Q;      // 1000 * Scale / L: 1000 / screen length
  int64_t unit = 4;
  uint32_t colour = 0;

  ScreenPoint Map(unsigned char p, unsigned char q) const {
    const int64_t across = unit * (int64_t{p} - 128);
    const int64_t along = unit * (int64_t{q} - 128) + 500;
    const double X = static_cast<double>(x1) + static_cast<double>(along * dx + across * dy) / 1000.0;
    const double Y = static_cast<double>(y1) + static_cast<double>(along * dy - across * dx) / 1000.0;
    return {v.OffX + X / v.Scale, v.OffY + Y / v.Scale};
  }
};

void Circle(Drawing& d, const unsigned char* a, bool filled) {
  const ScreenPoint c = d.Map(a[0], a[1]);
  const int32_t ri = RoundHalfEven(static_cast<double>(a[2] * d.unit * 1000) / d.v.Scale);
  const double radius = ri * d.L / 1000000.0;
  if (filled)
    FillCircle(d.target, c.X, c.Y, radius, d.colour);
  else
    DrawCircle(d.target, c.X, c.Y, radius, d.colour);
}

void Line(Drawing& d, const unsigned char* a) {
  const ScreenPoint p = d.Map(a[0], a[1]), q = d.Map(a[2], a[3]);
  DrawLine(d.target, p.X, p.Y, q.X, q.Y, d.colour);
}

void Triangle(Drawing& d, const unsigned char* a) {
  const ScreenPoint p1 = d.Map(a[0], a[1]), p2 = d.Map(a[2], a[3]), p3 = d.Map(a[4], a[5]);
  FillTriangle(d.target, RoundHalfEven(p1.X), RoundHalfEven(p1.Y), RoundHalfEven(p2.X),
               RoundHalfEven(p2.Y), RoundHalfEven(p3.X), RoundHalfEven(p3.Y), d.colour);
}

// The same program traced as shapes in world units, for vector output.
struct Tracing {
  ModelShapeSink& sink;
  int64_t x1, y1, dx, dy;
  double L;
  double Q;
  int64_t unit = 4;
  uint32_t colour = 0;

  ModelPoint Map(unsigned char p, unsigned char q) const {
    const int64_t across = unit * (int64_t{p} - 128);
    const int64_t along = unit * (int64_t{q} - 128) + 500;
    return {static_cast<double>(x1) + static_cast<double>(along * dx + across * dy) / 1000.0,
            static_cast<double>(y1) + static_cast<double>(along * dy - across * dx) / 1000.0};
  }
};

void Circle(Tracing& d, const unsigned char* a, bool filled) {
  const ModelPoint c = d.Map(a[0], a[1]);
  d.sink.Circle(c.X, c.Y, static_cast<double>(a[2] * d.unit) * d.L / 1000.0, filled, d.colour);
}

void Line(Tracing& d, const unsigned char* a) {
  const ModelPoint p = d.Map(a[0], a[1]), q = d.Map(a[2], a[3]);
  d.sink.Line(p.X, p.Y, q.X, q.Y, d.colour);
}

void Triangle(Tracing& d, const unsigned char* a) {
  d.sink.Triangle({d.Map(a[0], a[1]), d.Map(a[2], a[3]), d.Map(a[4], a[5])}, d.colour);
}

// Position of the next "Z" or "z" at or after pos, passing over whole instructions.
size_t SkipSection(const std::string& code, size_t pos) {
  while (pos < code.size()) {
    const auto op = static_cast<unsigned char>(code[pos]);
    if (op == 'Z' || op == 'z') return pos;
    pos += 1 + static_cast<size_t>(std::max(ArgCount(op), 0));
  }
  return code.size();
}

template <class Painter>
void Run(Painter& d, const std::string& code, uint32_t callerColour) {
  size_t pos = 0;
  while (pos < code.size()) {
    const auto op = static_cast<unsigned char>(code[pos]);
    const int n = ArgCount(op);
    if (n < 0) {
      ++pos;
      continue;
    }
    if (pos + 1 + static_cast<size_t>(n) > code.size()) return;  // truncated instruction
    const auto* a = reinterpret_cast<const unsigned char*>(code.data() + pos + 1);
    pos += 1 + static_cast<size_t>(n);
    switch (op) {
      case 'v': d.unit = 10; break;
      case 'Z':
        if (a[0] < d.Q) return;
        break;
      case 'z':
        if (a[0] > d.Q) pos = SkipSection(code, pos);
        break;
      case 'O': {
        const uint32_t c = uint32_t{a[0]} << 16 | uint32_t{a[1]} << 8 | a[2];
        d.colour = c == 1 ? callerColour : c;
        break;
      }
      case 'C': Circle(d, a, false); break;
      case 'D': Circle(d, a, true); break;
      case 'L': Line(d, a); break;
      case 'T': Triangle(d, a); break;
      default: break;
    }
  }
}

void DebugMarkers(Image& target, const View& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const ScreenPoint a = WorldToScreen(v, x1, y1);
  const ScreenPoint b = WorldToScreen(v, x2, y2);
  const ScreenPoint left = WorldToScreen(v, x1 + dy, y1 - dx);  // one model length left of A
  FillCircle(target, a.X, a.Y, 3, 0xFF0000);
  DrawCircle(target, b.X, b.Y, 3, 0xFF0000);
  DrawCircle(target, left.X, left.Y, 3, 0x0000FF);
}

// Every point of a program lies within 2.19 |AB| of A (|along| <= 1.77, |across| <= 1.28
// thousandths times 1000), every disc radius is at most 2.55 |AB| + |AB| / 1e6 (255 * 10
// thousandths, the radius rounded first), plus a pixel or two of rounding: a model whose
// reach around A misses the target draws nothing there.
bool ReachMisses(const Image& target, const View& v, int64_t x1, int64_t y1, double L) {
  const ScreenPoint a = WorldToScreen(v, x1, y1);
  const double reach = 5 * L / v.Scale + L / 1e6 + 4;
  return a.X + reach < 0 || a.Y + reach < 0 || a.X - reach > target.Width || a.Y - reach > target.Height;
}

}  // namespace

CodeFaults FindCodeFaults(std::string_view code) {
  CodeFaults found;
  auto note = [&found](const CodeFault& fault) {
    if (found.Count++ == 0) found.First = fault;
  };
  for (size_t pos = 0; pos < code.size();) {
    const auto op = static_cast<unsigned char>(code[pos]);
    const int n = ArgCount(op);
    if (n < 0) {
      note({pos, op, false, 0, 0});
      ++pos;
      continue;
    }
    const size_t has = code.size() - pos - 1;
    if (has < static_cast<size_t>(n)) {
      note({pos, op, true, n, has});
      break;
    }
    pos += 1 + static_cast<size_t>(n);
  }
  return found;
}

int64_t ModelCodeBytes(const World& w) {
  int64_t bytes = 0;
  for (const auto& m : w.Models)
    if (m) bytes += static_cast<int64_t>(m->Code.size());
  return bytes;
}

void DrawModel(Image& target, const World& w, const View& v, int32_t x1, int32_t y1, int32_t x2,
               int32_t y2, int model, uint32_t color) {
  if (v.Scale <= 0) return;
  if (!NearView(v, x1, y1, x2, y2)) return;
  if (model < 1 || model > kMaxModelSlot || !w.Models[model]) return;
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const double L = SegmentLength(dx, dy);
  if (!ReachMisses(target, v, x1, y1, L)) {
    Drawing d{target, v, x1, y1, dx, dy, L, 1000.0 * v.Scale / L};
    Run(d, w.Models[model]->Code, color);
  }
  if (v.Debug) DebugMarkers(target, v, x1, y1, x2, y2);
}

void TraceModel(const World& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int model, uint32_t color,
                double unitsPerDot, ModelShapeSink& sink) {
  if (model < 1 || model > kMaxModelSlot || !w.Models[model] || !(unitsPerDot > 0)) return;
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const double L = SegmentLength(dx, dy);
  Tracing d{sink, x1, y1, dx, dy, L, 1000.0 * unitsPerDot / L};
  Run(d, w.Models[model]->Code, color);
}

void DrawItem(Image& target, const World& w, const View& v, const Item& item) {
  DrawModel(target, w, v, item.AX, item.AY, item.BX, item.BY, item.Model, static_cast<uint32_t>(item.Color));
}

namespace {

// The solid horizontal line from (x1, y) to (x2, y), clipped; y lies inside the image.
void Span(Image& img, int64_t x1, int64_t x2, int64_t y, uint32_t color) {
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max<int64_t>(x1, 0);
  x2 = std::min<int64_t>(x2, int64_t{img.Width} - 1);
  if (x1 > x2) return;
  uint32_t* row = img.Row(static_cast<int32_t>(y));
  std::fill(row + x1, row + x2 + 1, color);
}

}  // namespace

namespace {

struct Corner {
  int64_t x, y;
};

// The corners sorted top to bottom, and the rows of the triangle that lie in the target:
// row t.y + i for i = first .. last.
struct TriangleRows {
  Corner t, m, b;
  int64_t first, last;
  int64_t k1, k2, k3;  // heights of the edges t-m, m-b and t-b

  TriangleRows(const Image& target, Corner c1, Corner c2, Corner c3) : t(c1), m(c2), b(c3) {
    if (t.y > m.y) std::swap(t, m);
    if (t.y > b.y) std::swap(t, b);
    if (m.y > b.y) std::swap(m, b);
    first = std::max<int64_t>(0, -t.y);
    last = std::min<int64_t>(b.y - t.y, int64_t{target.Height} - 1 - t.y);
    k1 = m.y - t.y, k2 = b.y - m.y, k3 = b.y - t.y;
  }
};

// x0 + i * (xi - x0) / k rounded half to even, for 0 <= i <= k < 2^20, stepped row by
// row in integers: the numerator k * x0 + i * (xi - x0) kept as quotient q and remainder r.
class EdgeStepper {
 public:
  EdgeStepper(int64_t i, int64_t xi, int64_t k, int64_t x0) : k_(k) {
    if (k == 0) return;
    const int64_t delta = xi - x0;
    Divide(delta, dq_, dr_);
    if (i != 0) Divide(i * delta, q_, r_);
    q_ += x0;
  }
  int64_t Value() const { return 2 * r_ > k_ || (2 * r_ == k_ && (q_ & 1) != 0) ? q_ + 1 : q_; }
  void Step() {
    q_ += dq_;
    r_ += dr_;
    if (r_ >= k_) r_ -= k_, ++q_;
  }

 private:
  // a = q * k + r with 0 <= r < k. |a| < 2^53 is exact in double; the quotient, rounded and
  // truncated, is at most one off the floor: one correction makes it exact (a 64-bit
  // integer division costs several times a double one).
  void Divide(int64_t a, int64_t& q, int64_t& r) const {
    q = static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(k_));
    r = a - q * k_;
    if (r < 0) r += k_, --q;
    if (r >= k_) r -= k_, ++q;
  }
  int64_t k_, q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;
};

}  // namespace

void FillTriangleGeneral(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                         int32_t y3, uint32_t color) {
  const TriangleRows rows(target, {x1, y1}, {x2, y2}, {x3, y3});
  const Corner t = rows.t, m = rows.m, b = rows.b;
  const int64_t k1 = rows.k1, k2 = rows.k2, k3 = rows.k3;
  // Products in double: exact wherever they fit in 32 bits.
  auto mix = [](int64_t i, int64_t xi, int64_t k, int64_t x0) {
    return RoundHalfEven((static_cast<double>(i) * xi + static_cast<double>(k - i) * x0) / k);
  };
  for (int64_t i = rows.first; i <= rows.last; ++i) {
    int64_t xa;
    if (i == k1)
      xa = m.x;
    else if (i < k1)
      xa = mix(i, m.x, k1, t.x);
    else
      xa = mix(i - k1, b.x, k2, m.x);
    const int64_t xb = k3 == 0 ? b.x : mix(i, b.x, k3, t.x);
    Span(target, xa, xb, t.y + i, color);
  }
}

void FillTriangle(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                  int32_t y3, uint32_t color) {
  const TriangleRows rows(target, {x1, y1}, {x2, y2}, {x3, y3});
  // The general path divides in double: the numerators stay below k * 2^31 there, exact
  // below 2^52 and rounded the same way as the integer quotient here (a quotient that is
  // not a half lies at least 1 / 2k from one). Taller triangles take the general path.
  constexpr int64_t kMaxStepHeight = int64_t{1} << 20;
  if (rows.k3 >= kMaxStepHeight) {
    FillTriangleGeneral(target, x1, y1, x2, y2, x3, y3, color);
    return;
  }
  if (rows.first > rows.last) return;
  const Corner t = rows.t, m = rows.m, b = rows.b;
  EdgeStepper upper(std::min(rows.first, rows.k1), m.x, rows.k1, t.x);
  EdgeStepper lower(std::max<int64_t>(rows.first - rows.k1, 0), b.x, rows.k2, m.x);
  EdgeStepper along(rows.first, b.x, rows.k3, t.x);
  for (int64_t i = rows.first; i <= rows.last; ++i) {
    int64_t xa;
    if (i == rows.k1) {
      xa = m.x;
    } else if (i < rows.k1) {
      xa = upper.Value();
      upper.Step();
    } else {
      xa = lower.Value();
    }
    if (i >= rows.k1) lower.Step();
    const int64_t xb = rows.k3 == 0 ? b.x : along.Value();
    along.Step();
    Span(target, xa, xb, t.y + i, color);
  }
}

}  // namespace velmora
