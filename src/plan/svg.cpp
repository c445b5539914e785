// The paper plan as SVG: one sheet of the whole drawing, in millimetres of paper.
//
// [SECTION] Text and numbers
// [SECTION] The painter
// [SECTION] The document
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "plan/svg.h"
#include "platform/cp437.h"

namespace velmora {

namespace {

// [SECTION] Text and numbers

std::string Colour(uint32_t c) {
  // Exactly room for '#', six digits and the terminator; the mask keeps the value from needing
  // more digits.
  char s[8];
  std::snprintf(s, sizeof s, "#%06X", c & 0xFFFFFF);
  return s;
}

// Millimetres to a hundredth, without trailing zeros: "12.5", "-3", "0.35".
std::string Mm(double v) {
  char s[32];
  // Two decimals are always printed, so a point is always there to stop the stripping of zeros:
  // "10.00" becomes "10." and then "10", not "1".
  std::snprintf(s, sizeof s, "%.2f", v);
  std::string t = s;
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  // A small negative such as -0.004 prints as "-0.00" and is stripped to "-0".
  return t == "-0" ? "0" : t;
}

// The "x,y x,y" form serves both the points attribute and path data, where the pairs after the
// first one of an M are read as lines.
std::string Points(const std::vector<PaperPoint>& points) {
  std::string s;
  for (const PaperPoint& p : points) s += (s.empty() ? "" : " ") + Mm(p.X) + "," + Mm(p.Y);
  return s;
}

// A picture as a PNG in a data: URI; empty when libpng fails.
std::string PngDataUri(const std::vector<uint32_t>& pixels, int32_t w, int32_t h) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(w);
  png.height = static_cast<png_uint_32>(h);
  png.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words; the top byte is unused
  // The pixels are copied because the format reads the top byte as alpha: left at zero, it would
  // make the picture transparent.
  std::vector<uint32_t> opaque(pixels);
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  png_alloc_size_t size = 0;
  // Called without a buffer, libpng only reports the size needed. The second call writes the data
  // and sets `size` to the bytes used, to which the string is then cut.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, opaque.data(), 0, nullptr)) return {};
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, opaque.data(), 0, nullptr)) return {};
  bytes.resize(size);
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out = "data:image/png;base64,";
  // Base64: three bytes become four digits, and a short last group is filled up with '='. A single
  // byte 0x4D gives v = 0x4D0000, digits 19 and 16, and so "TQ==".
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t v = 0;
    for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// [SECTION] The painter

class SvgPainter : public PlanPainter {
 public:
  // Each call writes its element at once, so the order of calls is the order of painting. The
  // stream is only referenced and must outlive the painter.
  explicit SvgPainter(std::ostream& o) : o_(o) {}
  void Polyline(const std::vector<PaperPoint>& points, double width, uint32_t colour) override {
    if (points.size() < 2) return;
    o_ << "<polyline points=\"" << Points(points) << "\" fill=\"none\" stroke=\"" << Colour(colour)
       << "\" stroke-width=\"" << Mm(width) << "\"/>\n";
  }
  void Polygon(const std::vector<PaperPoint>& points, uint32_t fill) override {
    if (points.size() < 3) return;
    o_ << "<polygon points=\"" << Points(points) << "\" fill=\"" << Colour(fill) << "\"/>\n";
  }
  // All rings go into one path and are filled together. Under SVG's default nonzero rule an inner
  // ring wound the other way leaves a hole, which separate polygons could not do. Rings of fewer
  // than three points are dropped.
  void Shape(const std::vector<std::vector<PaperPoint>>& polygons, uint32_t fill) override {
    std::string d;
    for (const auto& points : polygons)
      if (points.size() >= 3) d += (d.empty() ? "M" : " M") + Points(points) + " Z";
    if (!d.empty()) o_ << "<path d=\"" << d << "\" fill=\"" << Colour(fill) << "\"/>\n";
  }
  void Circle(PaperPoint c, double radius, double width, uint32_t colour, uint32_t fill) override {
    o_ << "<circle cx=\"" << Mm(c.X) << "\" cy=\"" << Mm(c.Y) << "\" r=\"" << Mm(radius) << "\" fill=\""
       << (fill == kNoFill ? "none" : Colour(fill)) << "\"";
    // With no stroke attribute SVG draws no outline, so a width of 0 leaves just the fill.
    if (width > 0) o_ << " stroke=\"" << Colour(colour) << "\" stroke-width=\"" << Mm(width) << "\"";
    o_ << "/>\n";
  }
  void Text(PaperPoint at, const std::string& text, double size, uint32_t colour, double halo) override {
    // Shared by both text elements, so the halo lies exactly under the letters. A stroke is
    // centred on the outline and only half of it shows outside, hence twice the halo as its width:
    // 0.3 mm is written as 0.6.
    const std::string place = "x=\"" + Mm(at.X) + "\" y=\"" + Mm(at.Y) + "\" font-size=\"" + Mm(size) + "\"";
    // The halo is a copy of its own below the letters: every renderer draws it.
    if (halo > 0)
      o_ << "<text class=\"halo\" " << place << " fill=\"#FFFFFF\" stroke=\"#FFFFFF\" stroke-width=\"" << Mm(2 * halo)
         << "\">" << XmlText(text) << "</text>\n";
    o_ << "<text " << place << " fill=\"" << Colour(colour) << "\">" << XmlText(text) << "</text>\n";
  }
  void Picture(const std::vector<uint32_t>& pixels, int32_t w, int32_t h, const PaperBox& b) override {
    const std::string uri = PngDataUri(pixels, w, h);
    // A picture that cannot be encoded is left out, and the rest of the drawing goes on.
    if (uri.empty()) return;
    o_ << "<image x=\"" << Mm(b.X0) << "\" y=\"" << Mm(b.Y0) << "\" width=\"" << Mm(b.X1 - b.X0) << "\" height=\""
       << Mm(b.Y1 - b.Y0) << "\" preserveAspectRatio=\"none\" style=\"image-rendering:pixelated\" xlink:href=\"" << uri
       << "\"/>\n";
  }
  // Leaves a group open that Unclip must close. Clips and named groups end with the same tag, so
  // they have to be closed in the reverse order of opening. The counter gives each clip path an id
  // of its own, since the group finds it by that id.
  void Clip(const PaperBox& b) override {
    const std::string id = "clip" + std::to_string(++clips_);
    o_ << "<clipPath id=\"" << id << "\"><rect x=\"" << Mm(b.X0) << "\" y=\"" << Mm(b.Y0) << "\" width=\""
       << Mm(b.X1 - b.X0) << "\" height=\"" << Mm(b.Y1 - b.Y0) << "\"/></clipPath>\n<g clip-path=\"url(#" << id
       << ")\">\n";
  }
  void Unclip() override { o_ << "</g>\n"; }
  void Group(const std::string& id) override { o_ << "<g id=\"" << id << "\">\n"; }
  void EndGroup() override { o_ << "</g>\n"; }

 private:
  std::ostream& o_;
  int clips_ = 0;
};

}  // namespace

// The result is pure ASCII and fits both element text and double-quoted attributes. Bytes from 128
// up are taken as code page 437 and written as numeric references: 0x81 becomes "&#xFC;". Control
// characters, and bytes without a code point, become '?', because XML 1.0 refuses most control
// characters even when escaped.
std::string XmlText(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    // Plain char may be signed, and the bytes from 128 up would then compare as negative.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else if (c < 128 && c >= 32 && c != 127) out += ch;
    else if (const char32_t u = Cp437CodePoint(c); u != 0 && c >= 128) {
      char ref[16];
      std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(u));
      out += ref;
    } else {
      out += '?';
    }
  }
  return out;
}

// [SECTION] The document

std::string PlanSvg(const World& w, const PaperPlan& plan) {
  // Only the first page is drawn here, unlike in PlanPdf, which asks with false and walks through
  // all of them.
  const std::vector<PlanPage> pages = PlanPages(plan, true);
  const PlanPage& page = pages[0];
  std::ostringstream o;
  // Width and height in mm repeat the numbers of the viewBox, which makes one user unit a
  // millimetre, so the painter can write paper coordinates unscaled. The outer group hands its
  // font and round line ends down to everything drawn inside it.
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"" << Mm(page.Width) << "mm\" height=\""
    << Mm(page.Height) << "mm\" viewBox=\"0 0 " << Mm(page.Width) << " " << Mm(page.Height) << "\">\n"
    << "<title>" << XmlText(plan.Title) << " " << RatioText(plan.Sheet.Ratio) << "</title>\n"
    << "<rect id=\"paper\" width=\"" << Mm(page.Width) << "\" height=\"" << Mm(page.Height) << "\" fill=\"#FFFFFF\"/>\n"
    << "<g font-family=\"DejaVu Sans Mono, monospace\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  // Writes into the same stream, so it must run between the opening tags above and the closing
  // ones below.
  SvgPainter painter(o);
  DrawPlanPage(painter, w, plan, pages, 0);
  o << "</g>\n</svg>\n";
  return o.str();
}

}  // namespace velmora
