// The undo history: snapshots of the layout taken around each change.
//
// [SECTION] Snapshot: capture, compare, size, split a data file text
// [SECTION] Restore: records back into their slots through the data file reader
// [SECTION] Changes, undo and redo
//
// A snapshot is the world as the save writes it, kept record by record. Capturing formats
// every record, but a block whose text equals the previous snapshot's block for that slot
// is not stored again: 100 steps of a large layout hold little more than the records that
// changed (and the trains, which move).
#include "app/undo.h"

#include <charconv>
#include <string_view>
#include <unordered_set>

#include "app/app.h"
#include "io/data_file.h"
#include "world/slots.h"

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

bool SameChunks(const std::vector<SlotChunk>& a, const std::vector<SlotChunk>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Slot != b[i].Slot || (a[i].Text != b[i].Text && *a[i].Text != *b[i].Text))
      return false;
  return true;
}

// Overhead of one shared string: control block, string object, two heap blocks.
constexpr size_t kChunkOverhead = 16 + sizeof(std::string) + 2 * 16;

}  // namespace

Snapshot CaptureLayout(const World& w, const Snapshot* like) {
  Snapshot s;
  s.Tracks = CaptureTable(w.Tracks, like ? &like->Tracks : nullptr,
                          [](const Track& t, int i) { return TrackBlock(t, i); });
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
  s.Items = known.Items;
  s.Models = known.Models;
  s.Turnouts = CaptureTable(w.Turnouts, &known.Turnouts,
                            [](const Turnout& t, int i) { return TurnoutBlock(t, i); });
  s.Trains = CaptureTable(w.Trains, &known.Trains,
                          [&w](const Train& t, int i) { return TrainBlock(w, t, i); });
  return s;
}

}  // namespace

namespace {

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

// Gives the world's change stamps for what differs between a and b new values: tracks with
// the turnouts that link them, items with the models that draw them.
void NoteChanges(World& w, const Snapshot& a, const Snapshot& b) {
  if (!SameChunks(a.Tracks, b.Tracks) || !SameChunks(a.Turnouts, b.Turnouts)) TracksChanged(w);
  if (!SameChunks(a.Items, b.Items) || !SameModels(a, b)) ItemsChanged(w);
}

}  // namespace

bool SameLayout(const Snapshot& a, const Snapshot& b) {
  return SameChunks(a.Tracks, b.Tracks) && SameChunks(a.Turnouts, b.Turnouts) && SameChunks(a.Trains, b.Trains) &&
         SameChunks(a.Items, b.Items) && SameModels(a, b);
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
  LoadBlocks(w, w.Tracks, s.Tracks);
  LoadBlocks(w, w.Turnouts, s.Turnouts);
  LoadBlocks(w, w.Trains, s.Trains);
  LoadBlocks(w, w.Items, s.Items);
}

// [SECTION] Changes, undo and redo

namespace {

// A segment by its track's slot and its place along the track (0 = first).
struct SegmentPlace {
  int Track = 0;
  int Place = 0;
};

SegmentPlace PlaceOf(const World& w, const TrackSegment* seg) {
  if (!seg || !seg->Track) return {};
  for (int i = 1; i <= kMaxSlot; ++i) {
    if (w.Tracks[i].get() != seg->Track) continue;
    int place = 0;
    size_t left = seg->Track->Segments.size();
    for (const TrackSegment* s = seg->Track->First; s && s != seg && left > 0; s = s->BuildNext, --left)
      ++place;
    return {i, place};
  }
  return {};
}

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

// Restores a layout for undo or redo. Driving is not undone: trains in a slot that is
// filled before and after keep their speed and control bits. The selection and the
// editor's cursor and mark follow their slots and places; what no longer exists is
// cleared.
void RestoreKeepingDriving(App& app, const Snapshot& s) {
  World& w = app.world;
  Control& g = app.g;
  const SegmentPlace cursor = PlaceOf(w, g.CurSeg), mark = PlaceOf(w, g.MarkSeg);
  std::vector<std::pair<int, Train>> driving;
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Trains[i]) driving.emplace_back(i, *w.Trains[i]);

  RestoreLayout(w, s, true);

  for (const auto& [i, before] : driving) {
    if (Train* t = w.Trains[i].get()) {
      t->Speed = before.Speed;
      t->Control = before.Control;
      t->TargetSpeed = before.TargetSpeed;
    }
  }
  g.CurSeg = cursor.Track ? SegmentAt(w, cursor) : nullptr;
  g.MarkSeg = mark.Track ? SegmentAt(w, mark) : nullptr;
  if (!SlotAt(w.Trains, g.Ctrl)) g.Ctrl = 0;
  if (!SlotAt(w.Trains, app.v().Cam)) app.v().Cam = 0;
  if (!SlotAt(w.Tracks, g.SelTrack)) g.SelTrack = 0;
  if (!SlotAt(w.Tracks, g.EditTrack)) g.EditTrack = 0;
  if (!SlotAt(w.Items, g.SelItem)) g.SelItem = 0;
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

void BeginChange(App& app, const std::string& label) {
  UndoHistory& h = app.undo;
  if (h.Open && (h.Open->Label == label || RenameGoesOn(app))) return;
  EndChange(app);
  h.Open = UndoStep{label, h.Latest ? CaptureMoving(app.world, *h.Latest)
                                    : CaptureLayout(app.world, Newest(h))};
}

void EndChange(App& app, const char* label) {
  UndoHistory& h = app.undo;
  if (!h.Open || (label && h.Open->Label != label)) return;
  UndoStep step = std::move(*h.Open);
  h.Open.reset();
  Snapshot after = CaptureLayout(app.world, &step.Layout);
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
  RestoreKeepingDriving(app, step.Layout);
  NoteChanges(app.world, now, step.Layout);
  app.undo.Latest.reset();  // a restore may differ from its snapshot (a refused record)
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
