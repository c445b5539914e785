// Model byte-code and its interpreter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/image.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

// Budget of model code, all models together, in bytes: every pass runs the code of each
// item and car it draws, so the code must stay small enough to draw in a pass. The six
// built-in models hold 70 to 130 bytes each and a detailed model written by hand a few
// kilobytes; 256 KiB holds a hundred such models many times over. Checked where files
// add code (the model file reader).
inline constexpr int64_t kMaxModelCodeBytes = int64_t{256} * 1024;
// Bytes of code of all models together.
int64_t ModelCodeBytes(const World& w);

// What the interpreter cannot draw as written, reading the program from its start one
// whole instruction after another (the way every drawing walks it): bytes that are no
// instruction, passed over one by one, and a last instruction cut short by the end, not
// drawn. Nothing about the program changes; this only says it.
struct CodeFault {
  size_t Offset = 0;       // of the byte, or of the cut instruction's opcode
  unsigned char Byte = 0;  // that byte
  bool CutShort = false;   // an instruction cut short; else a byte that is no instruction
  int Needs = 0;           // argument bytes the cut instruction takes
  size_t Has = 0;          // argument bytes that follow it
};
struct CodeFaults {
  CodeFault First;  // valid when Count > 0
  size_t Count = 0;
};
CodeFaults FindCodeFaults(std::string_view code);

void DrawModel(Image& target, const World& w, const View& v, int32_t x1, int32_t y1,
               int32_t x2, int32_t y2, int model, uint32_t color);
void DrawItem(Image& target, const World& w, const View& v, const Item& item);
// The shapes of a model stretched on A->B in world units (x east, y south), for vector
// output: what DrawModel fills and strokes, before any rounding to pixels.
struct ModelPoint {
  double X = 0, Y = 0;
};
struct ModelShapeSink {
  virtual ~ModelShapeSink() = default;
  virtual void Line(double x1, double y1, double x2, double y2, uint32_t colour) = 0;
  virtual void Triangle(const std::array<ModelPoint, 3>& corners, uint32_t colour) = 0;
  virtual void Circle(double cx, double cy, double radius, bool filled, uint32_t colour) = 0;
};
// Runs the model's program as DrawModel would at Scale `unitsPerDot` (which picks its level
// of detail) and hands every shape to `sink`; nothing for a missing model.
void TraceModel(const World& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int model, uint32_t color,
                double unitsPerDot, ModelShapeSink& sink);
// Fills the triangle row by row: row y from the point of edge t-m (or m-b) to the point of
// edge t-b at that row, each x rounded half to even (t, m, b: the corners top to bottom).
void FillTriangle(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                  int32_t y3, uint32_t color);
// The same pixels, every row's ends divided out on their own (FillTriangle steps them in
// integers for triangles up to 2^20 rows tall and uses this for taller ones).
void FillTriangleGeneral(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                         int32_t y3, uint32_t color);

}  // namespace velmora
