// Map bitmaps: loading, generating, placing and drawing.
//
// Bitmap pixel (x, y) is Pixels[x * 1024 + y] (column by column). The store grows to the
// columns in use the first time they are written and is never shrunk.
#include "render/maps.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/bmp.h"
#include "platform/files.h"
#include "world/numeric.h"

namespace velmora {

namespace {

bool SlotOk(int slot) {
  assert(slot >= 0 && slot <= kMaxMapSlot);
  return slot >= 0 && slot <= kMaxMapSlot;
}

Bitmap& BitmapSlot(World& w, int slot) {
  auto& p = w.Bitmaps[static_cast<size_t>(slot)];
  if (!p) p = std::make_unique<Bitmap>();
  return *p;
}

size_t StoreSize(int32_t width) { return static_cast<size_t>(std::max(width, 0)) * kBitmapCapacity; }

// True when the store of b can hold columns 0 .. width - 1 within the world's budget.
bool StoreFits(const World& w, const Bitmap& b, int32_t width) {
  const int64_t grow = static_cast<int64_t>(StoreSize(width)) - static_cast<int64_t>(b.Pixels.size());
  return grow <= 0 || BitmapPixelCount(w) + grow <= w.Budget.MaxBitmapPixels;
}

// Makes room for columns 0 .. width - 1.
void Reserve(Bitmap& b, int32_t width) {
  if (b.Pixels.size() < StoreSize(width)) b.Pixels.resize(StoreSize(width));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int LoadBmp(World& w, const std::string& dataDir, int slot, const std::string& fileName) {
  if (!SlotOk(slot)) return 1;
  Bitmap& b = BitmapSlot(w, slot);
  b.Name = fileName;
  std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(dataDir + fileName));
  BmpSize size;
  if (!file || !ReadBmpSize(file.get(), size)) return 1;
  if (!StoreFits(w, b, std::min(size.Width, kBitmapCapacity))) return kBitmapOverBudget;

  // Only the part kept is decoded: a file far larger than a bitmap costs little more.
  Image img;
  if (!LoadBmpCorner(file.get(), kBitmapCapacity, kBitmapCapacity, img)) return 1;
  const int32_t wUse = img.Width, hUse = img.Height;
  Reserve(b, wUse);
  for (int32_t y = 0; y < hUse; ++y)
    for (int32_t x = 0; x < wUse; ++x)
      b.Pixels[static_cast<size_t>(x) * kBitmapCapacity + y] = GetPixel(img, x, y);
  b.Width = wUse;
  b.Height = hUse;
  return 0;
}

uint32_t BlendColor(uint32_t a, uint32_t b, int32_t weight) {
  const uint32_t wb = static_cast<uint32_t>(std::clamp(weight, 0, 255));
  const uint32_t wa = 255 - wb;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
    out |= ((wa * ca + wb * cb) >> 8) << shift;
  }
  return out;
}

namespace {

// Bilinear mix of four colours with weights e (down) and f (right), each 0..255 out of
// 255, rounded down once for the whole mix: equal corners lose one step (0xFF -> 0xFE),
// and c1 == c3, c2 == c4 gives exactly BlendColor (c1, c2, f).
uint32_t MixCorners(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, int32_t e, int32_t f) {
  const uint64_t we = static_cast<uint64_t>(std::clamp(e, 0, 255));
  const uint64_t wf = static_cast<uint64_t>(std::clamp(f, 0, 255));
  const uint64_t w1 = (255 - we) * (255 - wf), w2 = (255 - we) * wf, w3 = we * (255 - wf), w4 = we * wf;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    auto ch = [shift](uint32_t c) { return static_cast<uint64_t>((c >> shift) & 255); };
    const uint64_t sum = w1 * ch(c1) + w2 * ch(c2) + w3 * ch(c3) + w4 * ch(c4);
    out |= static_cast<uint32_t>(sum / (255 * 256)) << shift;
  }
  return out;
}

}  // namespace

int ColorBmp(World& w, int slot, const std::string& name, int32_t width, int32_t height,
             uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4) {
  if (!SlotOk(slot)) return 0;
  Bitmap& b = BitmapSlot(w, slot);
  b.Name = name;
  width = std::clamp(width, 0, kBitmapCapacity);
  height = std::clamp(height, 0, kBitmapCapacity);
  if (width > 0 && height > 0 && !StoreFits(w, b, width)) return kBitmapOverBudget;
  b.Width = width;
  b.Height = height;
  if (b.Width == 0 || b.Height == 0) return 0;
  Reserve(b, b.Width);
  std::vector<int32_t> columnWeight(static_cast<size_t>(b.Width));
  for (int32_t j = 0; j < b.Width; ++j) columnWeight[j] = RoundHalfEven(j * 256.0 / b.Width);
  for (int32_t i = 0; i < b.Height; ++i) {
    const int32_t e = RoundHalfEven(i * 256.0 / b.Height);
    for (int32_t j = 0; j < b.Width; ++j)
      b.Pixels[static_cast<size_t>(j) * kBitmapCapacity + i] = MixCorners(c1, c2, c3, c4, e, columnWeight[j]);
  }
  return 0;
}

int NewMap(World& w, int mapSlot, int bitmapSlot, int32_t x0, int32_t y0, int32_t res,
           int32_t minScale, int32_t maxScale) {
  if (!SlotOk(bitmapSlot) || !w.Bitmaps[bitmapSlot] || !SlotOk(mapSlot)) return 1;
  auto& m = w.Maps[mapSlot];
  if (!m) m = std::make_unique<MapPlacement>();
  m->X0 = x0;
  m->Y0 = y0;
  m->Res = res;
  m->MinScale = minScale;
  m->MaxScale = maxScale;
  m->Bitmap = bitmapSlot;
  return 0;
}

namespace {

// Bitmap column or row under view pixel p: round(((p - off) * Scale - origin) / Res).
int64_t SampleIndex(int64_t p, int32_t off, int32_t scale, int32_t origin, int32_t res) {
  return RoundHalfEven(static_cast<double>((p - off) * scale - origin) / res);
}

// One placement. The bitmap column of every view column is found once; rows outside the
// bitmap are rejected before their columns are visited. Columns map monotonically, so
// the ones inside the bitmap form one run [c0, c1); a row that samples the same bitmap
// row as the row above it is a copy of that row's run.
void DrawPlacement(Image& target, const View& v, const MapPlacement& m, const Bitmap& b,
                   std::vector<size_t>& colOffset) {
  const int32_t cols = std::min(v.SizeX, target.Width);
  const int32_t rows = std::min(v.SizeY, target.Height);
  colOffset.assign(static_cast<size_t>(std::max(cols, 0)), 0);
  int32_t c0 = cols, c1 = 0;
  for (int32_t c = 0; c < cols; ++c) {
    const int64_t u = SampleIndex(c, v.OffX, v.Scale, m.X0, m.Res);
    if (u < 0 || u >= b.Width) continue;
    colOffset[c] = static_cast<size_t>(u) * kBitmapCapacity;
    c0 = std::min(c0, c);
    c1 = c + 1;
  }
  if (c0 >= c1) return;
  auto* base = reinterpret_cast<unsigned char*>(target.Data());
  const uint32_t* previous = nullptr;  // the row above, when it sampled bitmap row lastT
  int64_t lastT = -1;
  for (int32_t r = 0; r < rows; ++r) {
    const int64_t t = SampleIndex(r, v.OffY, v.Scale, m.Y0, m.Res);
    if (t < 0 || t >= b.Height) {
      previous = nullptr;
      continue;
    }
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(r) * target.Pitch);
    if (previous && t == lastT) {
      std::memcpy(row + c0, previous + c0, sizeof(uint32_t) * static_cast<size_t>(c1 - c0));
    } else {
      const uint32_t* column = b.Pixels.data() + t;
      for (int32_t c = c0; c < c1; ++c) row[c] = column[colOffset[c]];
    }
    previous = row;
    lastT = t;
  }
}

bool PlacementDrawable(const World& w, const View& v, const MapPlacement& m) {
  if (v.Scale < m.MinScale || v.Scale > m.MaxScale) return false;
  assert(m.Res != 0);
  if (m.Res == 0 || m.Bitmap < 0 || m.Bitmap > kMaxMapSlot) return false;
  const Bitmap* b = w.Bitmaps[m.Bitmap].get();
  if (!b || b->Width <= 0 || b->Height <= 0) return false;
  assert(b->Pixels.size() >= static_cast<size_t>(b->Width) * kBitmapCapacity);
  return b->Pixels.size() >= static_cast<size_t>(b->Width) * kBitmapCapacity &&
         b->Height <= kBitmapCapacity;
}

}  // namespace

void DrawMaps(Image& target, const World& w, const Control& g, const View& v,
              const std::function<double()>& timer) {
  std::vector<size_t> colOffset;
  DrawMaps(target, w, g, v, timer, colOffset);
}

void DrawMaps(Image& target, const World& w, const Control& g, const View& v,
              const std::function<double()>& timer, std::vector<size_t>& colOffset) {
  const double start = timer();
  if (target.Span() == 0 || target.Pitch < 4 * target.Width) return;
  assert(v.Scale > 0);
  if (v.Scale <= 0) return;
  for (int slot = 0; slot <= kMaxMapSlot; ++slot) {
    const MapPlacement* m = w.Maps[slot].get();
    if (!m) continue;
    if ((timer() - start) * 1000 >= g.BitmapTime) break;  // time only grows
    if (!PlacementDrawable(w, v, *m)) continue;
    DrawPlacement(target, v, *m, *w.Bitmaps[m->Bitmap], colOffset);
  }
}

}  // namespace velmora
