// World records and the fixed tables that own them.
//
// [SECTION] Units
//   Coordinates: signed 32-bit world units, 1000 units = 1 metre, x east, y south.
//   The built-in layout lies near (1e9, 1e9): form products of coordinates in 64 bits.
//   Angles: 0..511, 512 to a turn, 0 = east, 128 = south (WrapAngle).
//   Speed: world units per pass; shown to the user as Speed * 2 / 10.
// [SECTION] Records: Track, TrackSegment, Turnout, Train, Item, Model
// [SECTION] Map layer records: Bitmap, MapPlacement
// [SECTION] World: the tables (slot 0 is never filled and means "none")
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr int kMaxSlot = 1000;       // Tracks, Turnouts, Trains, Items: slots 0..1000
inline constexpr int kMaxModelSlot = 100;   // Models: slots 0..100
inline constexpr int kMaxMapSlot = 1000;    // Bitmaps and Maps: slots 0..1000
inline constexpr int kBitmapCapacity = 1024;

// Reduces any angle (negative too) to 0..511: 8 - 16 gives 504.
constexpr int32_t WrapAngle(int64_t a) { return static_cast<int32_t>(a & 511); }

struct Track;
struct Turnout;

// A segment's symbol: a letter and at most one digit ("f", "R3"), held in two bytes of
// the record itself. Reads like the std::string it stands for; a longer text keeps its
// first two characters, and a NUL ends it.
class SegmentSymbol {
 public:
  SegmentSymbol() = default;
  SegmentSymbol& operator=(std::string_view text) {
    for (size_t i = 0; i < kCapacity; ++i) text_[i] = i < text.size() ? text[i] : '\0';
    return *this;
  }
  SegmentSymbol& operator+=(char c) {
    const size_t n = size();
    if (n < kCapacity) text_[n] = c;
    return *this;
  }
  SegmentSymbol& assign(size_t count, char c) { return *this = std::string(count, c); }
  size_t size() const { return text_[0] == '\0' ? 0 : text_[1] == '\0' ? 1 : 2; }
  bool empty() const { return text_[0] == '\0'; }
  char operator[](size_t i) const { return text_[i]; }
  std::string substr(size_t pos, size_t count = std::string::npos) const {
    return std::string(std::string_view(*this).substr(pos, count));
  }
  operator std::string_view() const { return {text_, size()}; }
  operator std::string() const { return {text_, size()}; }
  friend bool operator==(const SegmentSymbol& a, std::string_view b) { return std::string_view(a) == b; }

 private:
  static constexpr size_t kCapacity = 2;
  char text_[kCapacity] = {};
};
inline std::string operator+(const SegmentSymbol& a, const char* b) { return std::string(a).append(b); }

// A signal text. Most segments have none, so an empty text is a null pointer and costs
// nothing more. Reads like the std::string it stands for.
class SignalString {
 public:
  SignalString() = default;
  SignalString(const SignalString& other) { *this = other.str(); }
  SignalString(SignalString&&) noexcept = default;
  SignalString& operator=(const SignalString& other) { return *this = other.str(); }
  SignalString& operator=(SignalString&&) noexcept = default;
  SignalString& operator=(std::string_view text) {
    if (text.empty())
      text_.reset();
    else if (text_)
      text_->assign(text);
    else
      text_ = std::make_unique<std::string>(text);
    return *this;
  }
  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return !text_; }
  size_t size() const { return str().size(); }
  friend bool operator==(const SignalString& a, std::string_view b) { return std::string_view(a) == b; }

 private:
  static const std::string& Empty();
  std::unique_ptr<std::string> text_;
};
inline std::string operator+(std::string a, const SignalString& b) { return a.append(b.str()); }
std::ostream& operator<<(std::ostream& out, const SegmentSymbol& symbol);
std::ostream& operator<<(std::ostream& out, const SignalString& text);

struct TrackSegment {
  velmora::Track* Track = nullptr;    // owning track
  TrackSegment* Next = nullptr;       // entered running forward; null at the end of an open track
  TrackSegment* Prev = nullptr;       // entered running backward; null at the start of an open track
  TrackSegment* BuildNext = nullptr;  // build order; never changed by close/open/turnouts
  int32_t X = 0, Y = 0, Z = 0;        // start point
  int32_t Length = 0;                 // to the start of Next; 25000 without Next (UpdateSegment)
  int32_t Index = 0;                  // 1-based number in its track, never renumbered
  SegmentSymbol Symbol;               // "f", "R3", "s", "e", ...
  int16_t Angle = 0;                  // direction, 0..511
  int16_t RailSin = 0, RailCos = 0;   // 1000 * sin/cos of the joint angle (UpdateSegment)
  int32_t Distance = 0;               // running distance along the track (RebuildTrack)
  SignalString SigF;                  // read by trains entering forward
  SignalString SigR;                  // read by trains entering backward or standing
  velmora::Turnout* Turnout = nullptr;  // the turnout this segment belongs to, or null

  // A world holds up to a million segments, all of one size: they come from a pool of
  // equal blocks rather than one heap block each, whose header and rounding would add
  // a tenth to every segment. (Fields are ordered and sized for 88 bytes a segment.)
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
};

struct Track {
  // Segments are owned here, in build order; First/Last/BuildNext mirror that order.
  std::vector<std::unique_ptr<TrackSegment>> Segments;
  TrackSegment* First = nullptr;
  TrackSegment* Last = nullptr;
  std::string Desc;                 // tokens appended since creation (debug overlay)
  int32_t X = 0, Y = 0, Z = 0;      // start point = track root
  int32_t CurX = 0, CurY = 0, CurZ = 0;  // build cursor
  int32_t Angle = 0;                // start angle 0..511
  int32_t CurAngle = 0;             // build cursor angle
  int32_t Total = 0;                // sum of lengths of segments 2..n (RebuildTrack)
  std::string Name;                 // exact, case-sensitive
  int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // bounding box of segment start points
};

struct Turnout {
  int32_t X = 0, Y = 0;             // marker: midpoint of SegA and SegB start points
  TrackSegment* SegA = nullptr;
  TrackSegment* NextA = nullptr;    // Next of SegA when the turnout was added
  TrackSegment* SegB = nullptr;
  TrackSegment* NextB = nullptr;    // Next of SegB when the turnout was added
  int32_t State = 0;                // 1 straight, 2 crossed
};

// Train Control bits.
inline constexpr uint32_t CtlAssist = 0x0001;   // obeys stop/slow/speed: signals
inline constexpr uint32_t CtlStop = 0x0002;     // brakes by 1 per step until standing
inline constexpr uint32_t CtlSlow = 0x0004;     // slows to within +-250
inline constexpr uint32_t CtlCrashed = 0x8000;  // wrecked, speed forced to 0, never cleared

struct Train {
  TrackSegment* Seg = nullptr;  // segment the front is on
  int32_t Position = 0;         // distance of the front from the start of Seg
  int32_t Speed = 0;            // signed, world units per step
  int32_t X = 0, Y = 0;         // front position, recomputed by every step
  int32_t Size = 0;             // cars behind the locomotive
  int32_t Model = 0;            // locomotive model slot
  uint32_t Control = 0;         // Ctl* bits
  int32_t TargetSpeed = 0;      // shown units set by "speed:" N; 0 = none
  std::string UnknownModel{};   // the model name a file gave that no model had (drawn as
                                // Model 1 meanwhile); saved in place of Model's name
};

struct Item {
  int32_t AX = 0, AY = 0, AZ = 0;  // point A
  int32_t BX = 0, BY = 0, BZ = 0;  // point B
  int32_t Model = 0;
  int32_t Color = 0;               // 0xRRGGBB handed to the model program
  int32_t ScaleType = 0;           // stored and saved only
  std::string UnknownModel{};      // as Train::UnknownModel; cleared when the model changes
};

struct Model {
  std::string Name;  // exact, case-sensitive
  std::string Code;  // byte-code; binary-safe (may hold 0 bytes)
};

// A map bitmap: pixels stored column by column, pixel (x, y) at x * 1024 + y.
// The store is grown on demand to the columns in use (never shrunk), so an unused slot
// costs nothing and a 1024 x 1024 bitmap costs 4 MiB.
struct Bitmap {
  std::string Name;
  int32_t Width = 0;   // 0..1024
  int32_t Height = 0;  // 0..1024
  std::vector<uint32_t> Pixels;  // size >= Width * 1024 once pixels were written

  uint32_t At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(x) * kBitmapCapacity + y]; }
};

struct MapPlacement {
  int32_t X0 = 0, Y0 = 0;   // world point of the centre of bitmap pixel (0, 0)
  int32_t Res = 1;          // world units per bitmap pixel, always > 0
  int32_t MinScale = 0, MaxScale = 0;
  int32_t Bitmap = 0;       // slot in Bitmaps
};

template <typename T, size_t N>
using SlotTable = std::array<std::unique_ptr<T>, N>;

// Memory limits of a whole world, checked where files and scripts add to it (loads,
// ini commands). Big enough for every layout a user builds by hand: 1000 tracks of
// 1000 segments (about 200 MB) and 1001 map tiles up to 256 columns wide (1 GiB).
struct WorldBudget {
  int64_t MaxSegments = 1000000;               // segments of all tracks together
  int64_t MaxBitmapPixels = int64_t{1} << 28;  // bitmap stores together, 4 bytes each
};

// A number never handed out before in this process (1, 2, 3, ...; any thread).
uint64_t NewChangeStamp();

// What changed since a cached picture was drawn, without walking the world: each field
// takes a new stamp (NewChangeStamp) whenever what it covers may have changed. Stamps are
// never reused, also across worlds, so a picture kept under one is never taken for another
// world's. Set by TracksChanged/ItemsChanged wherever tracks, items and models change: the
// end of every undoable change, undo and redo, loads, turnout switches, drags.
struct ChangeStamps {
  uint64_t Tracks = NewChangeStamp();  // segments, symbols, signals, links (turnouts)
  uint64_t Items = NewChangeStamp();   // items and the models that draw them
};

// Everything the simulator shows and moves. Constructible fresh in tests.
struct World {
  SlotTable<Track, kMaxSlot + 1> Tracks;
  SlotTable<Turnout, kMaxSlot + 1> Turnouts;
  SlotTable<Train, kMaxSlot + 1> Trains;
  SlotTable<Item, kMaxSlot + 1> Items;
  SlotTable<Model, kMaxModelSlot + 1> Models;
  SlotTable<Bitmap, kMaxMapSlot + 1> Bitmaps;
  SlotTable<MapPlacement, kMaxMapSlot + 1> Maps;
  WorldBudget Budget;
  ChangeStamps Changes;
};

inline void TracksChanged(World& w) { w.Changes.Tracks = NewChangeStamp(); }
inline void ItemsChanged(World& w) { w.Changes.Items = NewChangeStamp(); }
// Anything of the layout may have changed (a load, a restore).
inline void LayoutChanged(World& w) { TracksChanged(w), ItemsChanged(w); }

// Index of the first track (slots 0..1000) whose Name equals name exactly; 0 when none.
int FindTrack(const World& w, const std::string& name);
// Index of the first model (slots 1..100) whose Name equals name exactly; 0 when none.
int FindModel(const World& w, const std::string& name);
// Segments of all tracks together, and pixels held by all bitmap stores together: what
// WorldBudget limits.
int64_t SegmentCount(const World& w);
int64_t BitmapPixelCount(const World& w);

}  // namespace velmora
