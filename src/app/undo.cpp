// The undo history: snapshots of the layout taken around each change.
//
// [SECTION] Snapshot: capture, compare, size, split a data file text
// [SECTION] Restore: records back into their slots through the data file reader
// [SECTION] Changes, undo and redo
//
// A snapshot is the world as the save writes it, kept record by record. A block whose
// text equals the previous snapshot's block for that slot is not stored again: 100 steps
// of a large layout hold little more than the records that changed (and the trains, which
// move). Only what a change can reach is formatted again (Reach), and an undo or redo
// reads again only the records that differ (RestoreChanged).
#include "app/undo.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/app.h"
#include "io/data_file.h"
#include "world/slots.h"
#include "world/turnouts.h"

namespace velmora {

// [SECTION] Snapshot

namespace {

// The block of `like` for this slot when its text equals `text`, else a new block.
// `at` walks `like` in step with the ascending slots of the caller.
Chunk Share(const std::vector<SlotChunk>* like, size_t& at, int slot, std::string&& text) {
  if (like) {
    while (at < like->size() && (*like)[at].Slot < slot) ++at;
    if (at < like->size() && (*like)[at].Slot == slot && *(*like)[at].Text == text)
      return (*like)[at].Text;
  }
  return std::make_shared<const std::string>(std::move(text));
}

template <typename T, size_t N, typename Format>
std::vector<SlotChunk> CaptureTable(const SlotTable<T, N>& table,
                                    const std::vector<SlotChunk>* like, Format format) {
  std::vector<SlotChunk> out;
  out.reserve(like ? like->size() + 1 : 0);
  size_t at = 0;
  for (int i = 1; i < static_cast<int>(N); ++i)
    if (table[i]) out.push_back({i, Share(like, at, i, format(*table[i], i))});
  return out;
}

// Lines of a block compared as layout: bit i stands for line i (0 is the "# Kind N"
// line), lines past 31 are always compared. What a train or turnout does by itself is
// driving and left out: a train's track, segment, position, speed and control (lines
// 3, 5 to 8 of WriteTrain), a turnout's state (line 6 of WriteTurnout).
constexpr uint32_t kAllLines = ~0u;
constexpr uint32_t kTrainLayoutLines = ~((1u << 3) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 8));
constexpr uint32_t kTurnoutLayoutLines = ~(1u << 6);
// A track's shape and place: its block without its name (lines 0 and 2).
constexpr uint32_t kTrackShapeLines = ~((1u << 0) | (1u << 2));

bool SameLines(std::string_view a, std::string_view b, uint32_t compared) {
  if (compared == kAllLines) return a == b;
  for (unsigned line = 0;; ++line) {
    const size_t ea = a.find('\n'), eb = b.find('\n');
    const std::string_view la = a.substr(0, ea), lb = b.substr(0, eb);
    if ((line > 31 || (compared >> line & 1u)) && la != lb) return false;
    if (ea == std::string_view::npos || eb == std::string_view::npos) return ea == eb;
    a.remove_prefix(ea + 1);
    b.remove_prefix(eb + 1);
  }
}

bool SameChunk(const Chunk& a, const Chunk& b, uint32_t compared) {
  return a == b || SameLines(*a, *b, compared);
}

bool SameChunks(const std::vector<SlotChunk>& a, const std::vector<SlotChunk>& b,
                uint32_t compared = kAllLines) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Slot != b[i].Slot || !SameChunk(a[i].Text, b[i].Text, compared)) return false;
  return true;
}

// The block of `slot` in a list in ascending slots; null when the slot is empty.
const SlotChunk* FindSlot(const std::vector<SlotChunk>& list, int slot) {
  auto it = std::lower_bound(list.begin(), list.end(), slot,
                             [](const SlotChunk& c, int s) { return c.Slot < s; });
  return it != list.end() && it->Slot == slot ? &*it : nullptr;
}

bool SameModels(const Snapshot& a, const Snapshot& b) {
  if (a.Models.size() != b.Models.size()) return false;
  for (size_t i = 0; i < a.Models.size(); ++i) {
    const Model& ma = *a.Models[i].second;
    const Model& mb = *b.Models[i].second;
    if (a.Models[i].first != b.Models[i].first || ma.Name != mb.Name || ma.Code != mb.Code)
      return false;
  }
  return true;
}

// Overhead of one shared string: control block, string object, two heap blocks.
constexpr size_t kChunkOverhead = 16 + sizeof(std::string) + 2 * 16;

// [SECTION] Trails: what the editor left of a track that its block does not hold

using TrailPtr = std::shared_ptr<const TrackTrail>;

// The trail of `slot` in a list in ascending slots; null when it has none.
TrailPtr TrailAt(const std::vector<SlotTrail>& list, int slot) {
  auto it = std::lower_bound(list.begin(), list.end(), slot,
                             [](const SlotTrail& t, int s) { return t.first < s; });
  return it != list.end() && it->first == slot ? it->second : nullptr;
}

bool SameTrail(const TrailPtr& a, const TrailPtr& b) { return a == b || (a && b && *a == *b); }

bool SameTrails(const std::vector<SlotTrail>& a, const std::vector<SlotTrail>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || !SameTrail(a[i].second, b[i].second)) return false;
  return true;
}

// The trail of `t`, the same object as `like` when equal; null when the track read back
// from its block gets this Desc and Index anyway (no segment deleted, no symbol changed).
TrailPtr TrailOf(const Track& t, const TrailPtr& like) {
  const std::string_view desc = t.Desc;
  size_t at = 0;
  bool counted = true, symbols = true;  // Index 1, 2, 3 ...; Desc the symbols in order
  int64_t number = 1;
  size_t left = t.Segments.size();  // bounds the walk even on damaged links
  for (const TrackSegment* s = t.First; s && left > 0; s = s->BuildNext, --left, ++number) {
    const std::string_view symbol = s->Symbol;
    counted = counted && s->Index == number;
    symbols = symbols && desc.substr(at).starts_with(symbol);
    if (symbols) at += symbol.size();
    if (s == t.Last) break;
  }
  if (counted && symbols && at == desc.size()) return nullptr;
  TrackTrail trail{t.Desc, {}};
  if (!counted) {
    left = t.Segments.size();
    for (const TrackSegment* s = t.First; s && left > 0; s = s->BuildNext, --left) {
      trail.Index.push_back(s->Index);
      if (s == t.Last) break;
    }
  }
  if (like && *like == trail) return like;
  return std::make_shared<const TrackTrail>(std::move(trail));
}

// The trail of the track in `slot` (none for an empty slot) set in a list.
void SetTrail(const World& w, std::vector<SlotTrail>& list, int slot) {
  auto it = std::lower_bound(list.begin(), list.end(), slot,
                             [](const SlotTrail& t, int s) { return t.first < s; });
  const bool listed = it != list.end() && it->first == slot;
  const Track* t = SlotAt(w.Tracks, slot);
  TrailPtr trail = t ? TrailOf(*t, listed ? it->second : nullptr) : nullptr;
  if (!trail) {
    if (listed) list.erase(it);
  } else if (listed) {
    it->second = std::move(trail);
  } else {
    list.insert(it, {slot, std::move(trail)});
  }
}

// The trails of every track of `w`, shared with `like` where equal.
std::vector<SlotTrail> CaptureTrails(const World& w, const std::vector<SlotTrail>* like) {
  std::vector<SlotTrail> out;
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Track* t = w.Tracks[i].get())
      if (TrailPtr trail = TrailOf(*t, like ? TrailAt(*like, i) : nullptr))
        out.emplace_back(i, std::move(trail));
  return out;
}

}  // namespace

Snapshot CaptureLayout(const World& w, const Snapshot* like) {
  Snapshot s;
  s.Tracks = CaptureTable(w.Tracks, like ? &like->Tracks : nullptr,
                          [](const Track& t, int i) { return TrackBlock(t, i); });
  s.Trails = CaptureTrails(w, like ? &like->Trails : nullptr);
  s.Turnouts = CaptureTable(w.Turnouts, like ? &like->Turnouts : nullptr,
                            [](const Turnout& t, int i) { return TurnoutBlock(t, i); });
  s.Trains = CaptureTable(w.Trains, like ? &like->Trains : nullptr,
                          [&w](const Train& t, int i) { return TrainBlock(w, t, i); });
  s.Items = CaptureTable(w.Items, like ? &like->Items : nullptr,
                         [&w](const Item& it, int i) { return ItemBlock(w, it, i); });
  size_t at = 0;
  for (int i = 0; i <= kMaxModelSlot; ++i) {
    const Model* m = w.Models[i].get();
    if (!m) continue;
    if (like) {
      while (at < like->Models.size() && like->Models[at].first < i) ++at;
      if (at < like->Models.size() && like->Models[at].first == i &&
          like->Models[at].second->Name == m->Name && like->Models[at].second->Code == m->Code) {
        s.Models.push_back(like->Models[at]);
        continue;
      }
    }
    s.Models.emplace_back(i, std::make_shared<const Model>(*m));
  }
  return s;
}

namespace {

// A snapshot that takes the tracks, items and models of `known` as they are and captures
// only what changes between edits: the trains and the turnouts.
Snapshot CaptureMoving(const World& w, const Snapshot& known) {
  Snapshot s;
  s.Tracks = known.Tracks;
  s.Trails = known.Trails;
  s.Items = known.Items;
  s.Models = known.Models;
  s.Turnouts = CaptureTable(w.Turnouts, &known.Turnouts,
                            [](const Turnout& t, int i) { return TurnoutBlock(t, i); });
  s.Trains = CaptureTable(w.Trains, &known.Trains,
                          [&w](const Train& t, int i) { return TrainBlock(w, t, i); });
  return s;
}

// The layout after a change that touched at most the tracks of `reach`: the other tracks
// and the models as `before` holds them, the rest captured.
Snapshot CaptureAfter(const World& w, const Snapshot& before, const Reach& reach) {
  Snapshot s = CaptureMoving(w, before);
  s.Items = CaptureTable(w.Items, &before.Items,
                         [&w](const Item& it, int i) { return ItemBlock(w, it, i); });
  for (int slot : reach.Tracks) {
    if (slot < 1 || slot > kMaxSlot) continue;
    SetTrail(w, s.Trails, slot);
    auto at = std::lower_bound(s.Tracks.begin(), s.Tracks.end(), slot,
                               [](const SlotChunk& c, int n) { return c.Slot < n; });
    const bool listed = at != s.Tracks.end() && at->Slot == slot;
    const Track* t = w.Tracks[slot].get();
    if (!t) {
      if (listed) s.Tracks.erase(at);
      continue;
    }
    std::string text = TrackBlock(*t, slot);
    if (!listed)
      s.Tracks.insert(at, {slot, std::make_shared<const std::string>(std::move(text))});
    else if (*at->Text != text)
      at->Text = std::make_shared<const std::string>(std::move(text));
  }
  return s;
}

}  // namespace

void Reach::Join(const Reach& other) {
  AnyTrack = AnyTrack || other.AnyTrack;
  for (int slot : other.Tracks)  // a drag joins its own reach every pass
    if (std::find(Tracks.begin(), Tracks.end(), slot) == Tracks.end()) Tracks.push_back(slot);
}

namespace {

// Gives the world's change stamps for what differs between a and b new values: tracks with
// the turnouts that link them, items with the models that draw them.
void NoteChanges(World& w, const Snapshot& a, const Snapshot& b) {
  if (!SameChunks(a.Tracks, b.Tracks) || !SameTrails(a.Trails, b.Trails) ||
      !SameChunks(a.Turnouts, b.Turnouts))
    TracksChanged(w);
  if (!SameChunks(a.Items, b.Items) || !SameModels(a, b)) ItemsChanged(w);
}

}  // namespace

bool SameLayout(const Snapshot& a, const Snapshot& b) {
  if (!SameChunks(a.Tracks, b.Tracks) || !SameTrails(a.Trails, b.Trails) ||
      !SameChunks(a.Turnouts, b.Turnouts, kTurnoutLayoutLines) ||
      !SameChunks(a.Trains, b.Trains, kTrainLayoutLines) || !SameChunks(a.Items, b.Items))
    return false;
  return SameModels(a, b);
}

size_t SnapshotBytes(const std::vector<const Snapshot*>& snapshots) {
  std::unordered_set<const void*> seen;
  size_t bytes = 0;
  for (const Snapshot* s : snapshots) {
    bytes += sizeof(Snapshot);
    for (const auto* list : {&s->Tracks, &s->Turnouts, &s->Trains, &s->Items}) {
      bytes += list->capacity() * sizeof(SlotChunk);
      for (const SlotChunk& c : *list)
        if (seen.insert(c.Text.get()).second) bytes += kChunkOverhead + c.Text->capacity();
    }
    bytes += s->Trails.capacity() * sizeof(SlotTrail);
    for (const auto& [slot, trail] : s->Trails)
      if (seen.insert(trail.get()).second)
        bytes += kChunkOverhead + sizeof(TrackTrail) + trail->Desc.capacity() +
                 trail->Index.capacity() * sizeof(int32_t);
    bytes += s->Models.capacity() * sizeof(s->Models[0]);
    for (const auto& [slot, m] : s->Models)
      if (seen.insert(m.get()).second)
        bytes += kChunkOverhead + sizeof(Model) + m->Name.capacity() + m->Code.capacity();
  }
  return bytes;
}

Snapshot SplitDataFile(const std::string& text, std::string& rest) {
  using List = std::vector<SlotChunk> Snapshot::*;
  static constexpr std::pair<std::string_view, List> kKinds[] = {
      {"# Track ", &Snapshot::Tracks},
      {"# Turnout ", &Snapshot::Turnouts},
      {"# Train ", &Snapshot::Trains},
      {"# Item ", &Snapshot::Items},
  };
  struct Piece {
    List list;
    int slot;
    std::string text;
  };
  std::vector<Piece> pieces;
  bool inRecord = false;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line(text.data() + pos, end - pos);
    pos = end;
    // A record begins at its comment line and ends with its empty line, or at a line that
    // cannot belong to it: a banner, the next record, the version or the view record.
    if (line.starts_with('#') || line.starts_with("view") || line.starts_with("version"))
      inRecord = false;
    for (const auto& [prefix, list] : kKinds) {
      if (!line.starts_with(prefix)) continue;
      int slot = 0;
      std::from_chars(line.data() + prefix.size(), line.data() + line.size(), slot);
      pieces.push_back({list, slot >= 1 && slot <= kMaxSlot ? slot : 0, ""});
      inRecord = true;
      break;
    }
    (inRecord ? pieces.back().text : rest).append(line);
    if (line == "\r\n" || line == "\n") inRecord = false;
  }
  Snapshot s;
  for (Piece& p : pieces)
    (s.*p.list).push_back({p.slot, std::make_shared<const std::string>(std::move(p.text))});
  return s;
}

// [SECTION] Restore

namespace {

// Loads each block with the data file reader (which takes the lowest free slot) and
// moves the record into the slot it came from. Blocks come in ascending slots, so the
// free slot the reader takes is never above the wanted one.
template <typename T, size_t N>
void LoadBlocks(World& w, SlotTable<T, N>& table, const std::vector<SlotChunk>& blocks) {
  NullUi quiet;
  Control scratch;
  View view;
  for (const SlotChunk& b : blocks) {
    int from = LowestEmptySlot(table, 1, static_cast<int>(N) - 1);
    LoadDataText(w, Log(), scratch, view, quiet, *b.Text);
    quiet.shown.clear();
    if (from != 0 && b.Slot != from && b.Slot >= 1 && b.Slot < static_cast<int>(N) &&
        table[from] && !table[b.Slot])
      table[b.Slot] = std::move(table[from]);
  }
}

// The tracks of these blocks read back into their slots, with the Desc and Index the
// editor left them (`trails`).
void LoadTracks(World& w, const std::vector<SlotChunk>& blocks,
                const std::vector<SlotTrail>& trails) {
  LoadBlocks(w, w.Tracks, blocks);
  for (const SlotChunk& b : blocks) {
    Track* t = SlotAt(w.Tracks, b.Slot);
    const TrailPtr trail = TrailAt(trails, b.Slot);
    if (!t || !trail) continue;
    t->Desc = trail->Desc;
    if (trail->Index.empty() || trail->Index.size() != t->Segments.size()) continue;
    size_t i = 0;
    for (TrackSegment* seg = t->First; seg && i < trail->Index.size(); seg = seg->BuildNext)
      seg->Index = trail->Index[i++];
  }
}

}  // namespace

void RestoreLayout(World& w, const Snapshot& s, bool withModels) {
  for (auto& slot : w.Turnouts) slot.reset();
  for (auto& slot : w.Trains) slot.reset();
  for (auto& slot : w.Items) slot.reset();
  for (auto& slot : w.Tracks) slot.reset();
  if (withModels) {
    for (auto& slot : w.Models) slot.reset();
    for (const auto& [i, m] : s.Models) w.Models[i] = std::make_unique<Model>(*m);
  }
  LoadTracks(w, s.Tracks, s.Trails);
  LoadBlocks(w, w.Turnouts, s.Turnouts);
  LoadBlocks(w, w.Trains, s.Trains);
  LoadBlocks(w, w.Items, s.Items);
}

namespace {

// Per slot: the record is the same in both lists (as `compared` sees it).
std::vector<char> SameSlots(const std::vector<SlotChunk>& a, const std::vector<SlotChunk>& b,
                            uint32_t compared) {
  std::vector<char> same(kMaxSlot + 1, 0);
  size_t j = 0;
  for (const SlotChunk& c : a) {
    while (j < b.size() && b[j].Slot < c.Slot) ++j;
    if (j < b.size() && b[j].Slot == c.Slot && c.Slot >= 1 && c.Slot <= kMaxSlot)
      same[c.Slot] = SameChunk(c.Text, b[j].Text, compared);
  }
  return same;
}

// The blocks of `s` whose slot is empty in `table`: the records still to be read.
template <typename T, size_t N>
std::vector<SlotChunk> Missing(const SlotTable<T, N>& table, const std::vector<SlotChunk>& blocks) {
  std::vector<SlotChunk> out;
  for (const SlotChunk& b : blocks)
    if (!SlotAt(table, b.Slot)) out.push_back(b);
  return out;
}

}  // namespace

void RestoreChanged(World& w, const Snapshot& s, const Snapshot& now) {
  if (!SameModels(s, now)) {  // trains and items name their models by slot
    RestoreLayout(w, s, true);
    return;
  }
  std::vector<char> keepTrack = SameSlots(s.Tracks, now.Tracks, kAllLines);
  for (const auto* trails : {&s.Trails, &now.Trails})  // the editor's numbers differ: read again
    for (const auto& [slot, trail] : *trails)
      if (slot >= 1 && slot <= kMaxSlot &&
          !SameTrail(TrailAt(s.Trails, slot), TrailAt(now.Trails, slot)))
        keepTrack[slot] = 0;
  std::unordered_set<const Track*> rebuilt, kept;
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Tracks[i]) (keepTrack[i] ? kept : rebuilt).insert(w.Tracks[i].get());
  auto onKept = [&](const TrackSegment* seg) { return seg && kept.count(seg->Track) != 0; };
  auto onRebuilt = [&](const TrackSegment* seg) { return seg && rebuilt.count(seg->Track) != 0; };
  const std::vector<char> sameTurnout = SameSlots(s.Turnouts, now.Turnouts, kTurnoutLayoutLines);
  const std::vector<char> sameTrain = SameSlots(s.Trains, now.Trains, kTrainLayoutLines);
  const std::vector<char> sameItem = SameSlots(s.Items, now.Items, kAllLines);

  for (int i = 1; i <= kMaxSlot; ++i) {
    const Turnout* t = w.Turnouts[i].get();
    if (t && !(sameTurnout[i] && onKept(t->SegA) && onKept(t->SegB))) RemoveTurnout(w, Log(), i);
  }
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Trains[i] && !(sameTrain[i] && onKept(w.Trains[i]->Seg))) w.Trains[i].reset();
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Items[i] && !sameItem[i]) w.Items[i].reset();
  if (!rebuilt.empty()) {
    // Links the editor may have left from other tracks into the tracks about to go.
    for (int i = 1; i <= kMaxSlot; ++i) {
      if (!w.Tracks[i] || !keepTrack[i]) continue;
      const Track* own = w.Tracks[i].get();
      for (TrackSegment* seg = own->First; seg; seg = seg->BuildNext) {
        if (seg->Next && seg->Next->Track != own && onRebuilt(seg->Next)) seg->Next = nullptr;
        if (seg->Prev && seg->Prev->Track != own && onRebuilt(seg->Prev)) seg->Prev = nullptr;
      }
    }
    for (int i = 1; i <= kMaxSlot; ++i)
      if (w.Tracks[i] && !keepTrack[i]) w.Tracks[i].reset();
  }
  LoadTracks(w, Missing(w.Tracks, s.Tracks), s.Trails);
  LoadBlocks(w, w.Turnouts, Missing(w.Turnouts, s.Turnouts));
  LoadBlocks(w, w.Trains, Missing(w.Trains, s.Trains));
  LoadBlocks(w, w.Items, Missing(w.Items, s.Items));
}

// [SECTION] Changes, undo and redo

namespace {

// A segment by its track's slot and its place along the track (0 = first).
struct SegmentPlace {
  int Track = 0;
  int Place = 0;
};

// The place of `seg`, its track's slot found in `slots` (track address to slot).
SegmentPlace PlaceOn(const std::unordered_map<const Track*, int>& slots, const TrackSegment* seg) {
  if (!seg || !seg->Track) return {};
  auto it = slots.find(seg->Track);
  if (it == slots.end()) return {};
  int place = 0;
  size_t left = seg->Track->Segments.size();
  for (const TrackSegment* s = seg->Track->First; s && s != seg && left > 0;
       s = s->BuildNext, --left)
    ++place;
  return {it->second, place};
}

std::unordered_map<const Track*, int> TrackSlots(const World& w) {
  std::unordered_map<const Track*, int> slots;
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Tracks[i]) slots.emplace(w.Tracks[i].get(), i);
  return slots;
}

bool SamePlace(SegmentPlace a, SegmentPlace b) { return a.Track == b.Track && a.Place == b.Place; }

// The segment at that place, or the track's last one when the track is shorter now.
TrackSegment* SegmentAt(const World& w, SegmentPlace p) {
  const Track* t = SlotAt(w.Tracks, p.Track);
  if (!t) return nullptr;
  TrackSegment* s = t->First;
  for (int i = 0; s && i < p.Place && s != t->Last && s->BuildNext; ++i) s = s->BuildNext;
  return s;
}

// What a step did, judged by the records it added or removed.
std::string DescribeChange(const Snapshot& before, const Snapshot& after) {
  auto fewer = [](const auto& a, const auto& b) { return b.size() < a.size(); };
  auto more = [](const auto& a, const auto& b) { return b.size() > a.size(); };
  if (after.Tracks.empty() && after.Trains.empty() && after.Items.empty() &&
      (!before.Tracks.empty() || !before.Trains.empty() || !before.Items.empty()))
    return "cleanup the world";
  if (fewer(before.Tracks, after.Tracks)) return "delete track";
  if (more(before.Tracks, after.Tracks)) return "new track";
  if (fewer(before.Trains, after.Trains)) return "delete train";
  if (more(before.Trains, after.Trains)) return "new train";
  if (fewer(before.Items, after.Items)) return "delete item";
  if (more(before.Items, after.Items)) return "new item";
  return "change";
}

void Changed(UndoHistory& h) {
  h.Changes += 1;
  h.Unsaved = true;
}

// Driving as it stands before an undo or redo: every train, where its front is, and
// every turnout's state.
struct Driving {
  struct Driven {
    int Slot = 0;
    Train Before;
    SegmentPlace At;
  };
  std::vector<Driven> Trains;
  struct Switched {
    int Slot = 0;
    SegmentPlace A, B;  // of SegA and SegB
    int32_t State = 0;
  };
  std::vector<Switched> Turnouts;
};

Driving TakeDriving(const World& w, const std::unordered_map<const Track*, int>& slots) {
  Driving d;
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Train* t = w.Trains[i].get()) d.Trains.push_back({i, *t, PlaceOn(slots, t->Seg)});
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Turnout* t = w.Turnouts[i].get())
      d.Turnouts.push_back({i, PlaceOn(slots, t->SegA), PlaceOn(slots, t->SegB), t->State});
  return d;
}

// True when the record of `slot` is the same layout in both snapshots: the step being
// taken back (or again) did not place, delete or change it.
bool Untouched(const std::vector<SlotChunk>& then, const std::vector<SlotChunk>& now, int slot,
               uint32_t compared) {
  const SlotChunk* a = FindSlot(then, slot);
  const SlotChunk* b = FindSlot(now, slot);
  return a && b && SameChunk(a->Text, b->Text, compared);
}

// After restoring `s` over the layout `now`: trains and turnouts go on as they were
// driven. A train in both layouts had at most its record changed by the step (cars,
// model), which the restore put back; it keeps its speed and control (a crash is never
// undone), and its place too unless the step changed the track it stands on (then it
// stands where `s` says). A turnout between the same two segments keeps its state.
void KeepDriving(World& w, const Snapshot& s, const Snapshot& now, const Driving& d) {
  for (const Driving::Driven& was : d.Trains) {
    Train* t = SlotAt(w.Trains, was.Slot);
    if (!t || !FindSlot(s.Trains, was.Slot)) continue;
    t->Speed = was.Before.Speed;
    t->Control = was.Before.Control;
    t->TargetSpeed = was.Before.TargetSpeed;
    if (!Untouched(s.Tracks, now.Tracks, was.At.Track, kTrackShapeLines)) continue;
    if (TrackSegment* seg = SegmentAt(w, was.At)) {
      t->Seg = seg;
      t->Position = was.Before.Position;
      t->X = was.Before.X;
      t->Y = was.Before.Y;
    }
  }
  const auto slots = TrackSlots(w);
  for (const Driving::Switched& was : d.Turnouts) {
    Turnout* t = SlotAt(w.Turnouts, was.Slot);
    if (t && t->State != was.State && SamePlace(PlaceOn(slots, t->SegA), was.A) &&
        SamePlace(PlaceOn(slots, t->SegB), was.B))
      SwitchTurnout(*t);
  }
}

// Restores the layout `s` for undo or redo; `now` is the layout it replaces. Driving is
// not undone (KeepDriving). The selection and the editor's cursor and mark follow their
// slots and places; what no longer exists is cleared.
void RestoreKeepingDriving(App& app, const Snapshot& s, const Snapshot& now) {
  World& w = app.world;
  Control& g = app.g;
  const auto slots = TrackSlots(w);
  const SegmentPlace cursor = PlaceOn(slots, g.CurSeg), mark = PlaceOn(slots, g.MarkSeg);
  const Driving driving = TakeDriving(w, slots);

  RestoreChanged(w, s, now);
  KeepDriving(w, s, now, driving);

  g.CurSeg = cursor.Track ? SegmentAt(w, cursor) : nullptr;
  g.MarkSeg = mark.Track ? SegmentAt(w, mark) : nullptr;
  if (!SlotAt(w.Trains, g.Ctrl)) g.Ctrl = 0;
  if (!SlotAt(w.Trains, app.v().Cam)) app.v().Cam = 0;
  if (!SlotAt(w.Tracks, g.SelTrack)) g.SelTrack = 0;
  if (!SlotAt(w.Tracks, g.EditTrack)) g.EditTrack = 0;
  if (!SlotAt(w.Items, g.SelItem)) g.SelItem = 0;
}

// Every block has its record in its slot, and there are no other records.
template <typename T, size_t N>
bool AllRead(const SlotTable<T, N>& table, const std::vector<SlotChunk>& blocks) {
  if (static_cast<size_t>(FilledSlots(table)) != blocks.size()) return false;
  for (const SlotChunk& b : blocks)
    if (!SlotAt(table, b.Slot)) return false;
  return true;
}

const Snapshot* Newest(const UndoHistory& h) {
  return h.Undo.empty() ? nullptr : &h.Undo.back().Layout;
}

}  // namespace

namespace {

bool RenameGoesOn(const App& app) {
  return app.undo.Open && app.undo.Open->Label == kRenameTrack && app.g.Cmd.starts_with("(i)");
}

}  // namespace

void BeginChange(App& app, const std::string& label, const Reach& reach) {
  UndoHistory& h = app.undo;
  if (h.Open && (h.Open->Label == label || RenameGoesOn(app))) {
    h.OpenReach.Join(reach);
    return;
  }
  EndChange(app);
  h.Open = UndoStep{label, h.Latest ? CaptureMoving(app.world, *h.Latest)
                                    : CaptureLayout(app.world, Newest(h))};
  h.OpenReach = reach;
}

void EndChange(App& app, const char* label) {
  UndoHistory& h = app.undo;
  if (!h.Open || (label && h.Open->Label != label)) return;
  UndoStep step = std::move(*h.Open);
  h.Open.reset();
  // The snapshot before holds every track as it was, so only the reach is formatted.
  Snapshot after = h.OpenReach.AnyTrack ? CaptureLayout(app.world, &step.Layout)
                                        : CaptureAfter(app.world, step.Layout, h.OpenReach);
  const bool same = SameLayout(step.Layout, after);
  if (step.Label.empty() && !same) step.Label = DescribeChange(step.Layout, after);
  NoteChanges(app.world, step.Layout, after);
  h.Latest = std::move(after);
  if (same) return;
  h.Undo.push_back(std::move(step));
  if (h.Undo.size() > kUndoDepth) h.Undo.pop_front();
  h.Redo.clear();
  Changed(h);
}

namespace {

// Moves the newest step of `from` to `to`, restoring its layout; `to` gets the layout
// as it is now, so the step can be taken back again.
void Travel(App& app, std::deque<UndoStep>& from, std::deque<UndoStep>& to, const char* verb,
            const char* nothing) {
  EndChange(app);
  if (from.empty()) {
    SetStatus(app.g, nothing);
    return;
  }
  UndoStep step = std::move(from.back());
  from.pop_back();
  Snapshot now = app.undo.Latest ? CaptureMoving(app.world, *app.undo.Latest)
                                 : CaptureLayout(app.world, &step.Layout);
  RestoreKeepingDriving(app, step.Layout, now);
  NoteChanges(app.world, now, step.Layout);
  // The restored blocks stand for the world's tracks, items and models only when every
  // record was read back; a refused one leaves the world different from the snapshot.
  app.undo.Latest.reset();
  if (AllRead(app.world.Tracks, step.Layout.Tracks) && AllRead(app.world.Items, step.Layout.Items))
    app.undo.Latest = step.Layout;
  const std::string text = std::string(verb) + ": " + step.Label;
  SetStatus(app.g, text);
  app.log.Line(text);
  to.push_back({std::move(step.Label), std::move(now)});
  if (to.size() > kUndoDepth) to.pop_front();
  Changed(app.undo);
}

}  // namespace

void UndoLast(App& app) { Travel(app, app.undo.Undo, app.undo.Redo, "Undo", "Nothing to undo"); }
void RedoLast(App& app) { Travel(app, app.undo.Redo, app.undo.Undo, "Redo", "Nothing to redo"); }

}  // namespace velmora
