/*
 * Creates, changes and deletes the objects in the World's slot tables, and runs the user commands
 * that ask first and then call those operations. Trains, turnouts, neighbouring tracks and the
 * editor cursor all hold raw pointers to segments a track owns, so deleting a track first removes
 * or clears these holders and frees the segments afterwards. Deletions also reset the matching
 * selection in Control and View, so no selection is left naming an emptied slot. Pointer positions
 * are computed in 64 bits and narrowed only when stored.
 */
#include "world/editing.h"

#include <algorithm>
#include <cstdint>

#include "world/geometry.h"
#include "world/slots.h"
#include "world/track_language.h"
#include "world/turnouts.h"

namespace velmora {

namespace {

// Slot 0 counts as valid here, so the delete functions can empty it, although CreateItem and
// NewTrain never fill it.
bool InSlots(int index) { return index >= 0 && index <= kMaxSlot; }

// The world point under the pointer in the main view.
struct PointerPoint {
  int64_t X, Y;
};
PointerPoint WorldAtPointer(const Control& g, const View& v) {
  // Inverts sx = OffX + wx / Scale. With MouseX 500, OffX -666000 and Scale 1500 the result is
  // 666500 * 1500 = 999750000; far from the origin the product can pass the int32 range, so
  // callers narrow it themselves.
  return {(static_cast<int64_t>(g.MouseX) - v.OffX) * v.Scale,
          (static_cast<int64_t>(g.MouseY) - v.OffY) * v.Scale};
}

// A null segment is on no track, so callers can pass open links unchecked.
bool OnTrack(const TrackSegment* s, const Track* track) { return s && s->Track == track; }

bool TouchesTrack(const Turnout& t, const Track* track) {
  return OnTrack(t.SegA, track) || OnTrack(t.NextA, track) || OnTrack(t.SegB, track) ||
         OnTrack(t.NextB, track);
}

// Clears the links other tracks still hold into `track` (left by editing around a
// crossed turnout), so nothing points at its segments once they are freed.
void UnlinkFromOtherTracks(World& w, const Track* track) {
  for (int i = 0; i <= kMaxSlot; ++i) {
    Track* other = w.Tracks[i].get();
    if (!other || other == track) continue;
    // Follows BuildNext, the building order, because Next can cross a turnout onto another track
    // or run round a closed one without ever reaching null.
    for (TrackSegment* s = other->First; s; s = s->BuildNext) {
      if (OnTrack(s->Next, track)) s->Next = nullptr;
      if (OnTrack(s->Prev, track)) s->Prev = nullptr;
    }
  }
}

void FreeSegments(const Log& log, Track& track) {
  int freed = 0;
  for (auto& seg : track.Segments) {
    seg.reset();
    if (++freed % 10 == 0) log.Line("");
  }
  track.Segments.clear();
  // Both pointed into the segments just freed.
  track.First = track.Last = nullptr;
}

// True when a track other than slot `except` is called `name`.
bool TrackNameTaken(const World& w, const std::string& name, int except) {
  for (int i = 0; i <= kMaxSlot; ++i)
    if (i != except && w.Tracks[i] && w.Tracks[i]->Name == name) return true;
  return false;
}

// "Track " + slot, or the next "Track N" after it that no track has.
std::string FreeTrackName(const World& w, int slot) {
  // If another track was already renamed "Track 3", a new track in slot 3 becomes "Track 4". The
  // loop ends because the table holds a finite number of names. Passing -1 as the exception
  // compares against every slot.
  for (int64_t n = slot;; ++n) {
    std::string name = "Track " + std::to_string(n);
    if (!TrackNameTaken(w, name, -1)) return name;
  }
}

std::string TrimSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // "  a b " has its first non-space at 2 and its last at 4, so 3 characters remain: "a b". Inner
  // spaces stay, and tabs are not trimmed.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void CreateItem(World& w, const Log& log, int index, int32_t ax, int32_t ay, int32_t bx,
                int32_t by, int32_t model, int32_t color, int32_t scaleType) {
  if (index < 1 || index > kMaxSlot) return;
  log.Line("Create Item(" + std::to_string(index) + ")");
  // An occupied slot keeps its Item object and gets the new values in place.
  if (w.Items[index]) {
    log.Line("  Overwrite Existing Item");
  } else {
    w.Items[index] = std::make_unique<Item>();
    log.Line("  New Item - Memory Reserved");
  }
  Item& item = *w.Items[index];
  item.AX = ax;
  item.AY = ay;
  item.BX = bx;
  item.BY = by;
  item.Model = model;
  item.Color = color;
  item.ScaleType = scaleType;
  log.Line("  ok");
}

void DeleteItem(World& w, const Log& log, Control& g, int index) {
  if (!InSlots(index) || !w.Items[index]) return;
  log.Line("Delete Item(" + std::to_string(index) + ")");
  w.Items[index].reset();
  g.SelItem = 0;
  log.Line("  ok");
}

int NewTrain(World& w, const Log& log, int track, int32_t speed, int32_t model, int32_t size,
             int wanted) {
  // The default wanted of 0 fails this test and falls through to the search. Slot kMaxSlot is
  // never handed out, because returning that number means the table is full.
  const bool wantedFree = wanted >= 1 && wanted <= kMaxSlot - 1 && !w.Trains[wanted];
  const int i = wantedFree ? wanted : LowestEmptySlot(w.Trains, 1, kMaxSlot - 1);
  if (i == 0) {
    log.Line("New Train(" + std::to_string(kMaxSlot) + ") Error - Too much trains");
    return kMaxSlot;
  }
  log.Line("New Train(" + std::to_string(i) + ")");
  const Track* t = InSlots(track) ? w.Tracks[track].get() : nullptr;
  if (t && t->First) {
    auto train = std::make_unique<Train>();
    train->Speed = speed;
    train->Model = model;
    train->Size = size;
    // The second segment; a one-segment track puts the train on its only segment.
    train->Seg = t->First->BuildNext ? t->First->BuildNext : t->First;
    // The slot is filled only once the train has a segment, so a stored train starts with a valid
    // Seg.
    w.Trains[i] = std::move(train);
    log.Line("  Track=" + t->Name);
  } else if (t) {
    log.Line("  -Error, Track(" + std::to_string(track) + ") has no segments.");
  } else {
    log.Line("  -Error, Track(" + std::to_string(track) + ") does not exist.");
  }
  log.Line("  ok");
  return i;
}

void DeleteTrain(World& w, const Log& log, Control& g, View& v, int index) {
  if (!InSlots(index) || !w.Trains[index]) return;
  log.Line("Delete Train(" + std::to_string(index) + ")");
  w.Trains[index].reset();
  // Camera and control are released whichever train goes, not only when it was the one watched or
  // driven.
  v.Cam = 0;
  g.Ctrl = 0;
  log.Line("  ok");
}

void DeleteTrack(World& w, const Log& log, Control& g, View& v, int index) {
  if (!InSlots(index) || !w.Tracks[index]) return;
  Track* track = w.Tracks[index].get();
  log.Line("Delete Track(" + std::to_string(index) + ") " + track->Name);
  // A train belongs to the track its Seg lies on now, not the one it was placed on: one that
  // crossed over a turnout onto this track is deleted, one that left it survives.
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Trains[i] && OnTrack(w.Trains[i]->Seg, track)) DeleteTrain(w, log, g, v, i);
  log.Line("  Trains deleted");
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Turnouts[i] && TouchesTrack(*w.Turnouts[i], track)) RemoveTurnout(w, log, i);
  log.Line("  Turnouts deleted");
  // Must come before FreeSegments: the walk compares each linked segment's Track field, which
  // cannot be read once the segment is freed.
  UnlinkFromOtherTracks(w, track);
  FreeSegments(log, *track);
  log.Line("  ##");
  log.Line("  Track deleted");
  w.Tracks[index].reset();
  g.SelTrack = 0;
  // Cursor and mark may point into the freed segments, so both are dropped without checking which
  // track they were on.
  g.CurSeg = nullptr;
  g.MarkSeg = nullptr;
  log.Line("  ok");
}

// Asks nothing itself; DeleteSelected does that. Trains and turnouts go before tracks, so
// DeleteTrack finds none left to remove.
void CleanupWorld(World& w, const Log& log, Control& g, View& v, Ui& ui) {
  log.Line("");
  log.Line("Cleanup the World");
  for (int i = 0; i <= kMaxSlot; ++i) {
    if (!w.Items[i]) continue;
    ui.MessageShow("Delete Item " + std::to_string(i));
    DeleteItem(w, log, g, i);
  }
  log.Line("  all items deleted");
  for (int i = 1; i <= kMaxSlot; ++i) {
    if (!w.Trains[i]) continue;
    ui.MessageShow("Delete Train " + std::to_string(i));
    DeleteTrain(w, log, g, v, i);
  }
  log.Line("  all trains deleted");
  for (int i = 1; i <= kMaxSlot; ++i) {
    if (!w.Turnouts[i]) continue;
    ui.MessageShow("Delete Turnout " + std::to_string(i));
    RemoveTurnout(w, log, i);
  }
  log.Line("  all turnouts deleted");
  for (int i = 0; i <= kMaxSlot; ++i) {
    if (!w.Tracks[i]) continue;
    ui.MessageShow("Delete Track " + std::to_string(i));
    DeleteTrack(w, log, g, v, i);
  }
  log.Line("Cleanup the World - done.");
}

void PlaceTrainOrItem(World& w, const Log& log, Control& g, const View& v, Ui& ui) {
  // Answering no does not end the command; it goes on to the item question.
  if (g.SelTrack != 0 && ui.AskYesNo("Place a new Train?") == "y") {
    // Model and size follow from the track slot: track 7 gets model 5 and size 7, track 8 model 4
    // and size 8.
    NewTrain(w, log, g.SelTrack, 100, g.SelTrack % 2 + 4, g.SelTrack);
    return;
  }
  // WorldAtPointer uses the main view's offset and scale, so a pointer over another view would
  // give a wrong place.
  if (g.MouseView != 1 || g.SelItem != 0) return;
  if (ui.AskYesNo("Place new Item at Mouse Pointer?") != "y") return;
  const int i = LowestEmptySlot(w.Items, 1, kMaxSlot - 1);
  if (i == 0) return;
  const PointerPoint p = WorldAtPointer(g, v);
  w.Items[i] = std::make_unique<Item>();
  CreateItem(w, log, i, SaturateInt32(p.X), SaturateInt32(p.Y), SaturateInt32(p.X + 50000),
             SaturateInt32(p.Y), 1, 0xC00000, 4);
  SetStatus(g, "New item " + std::to_string(i));
}

// Asks about the train, the item, the track and finally the whole world, skipping whatever is not
// selected. A no moves on to the next question and a yes ends the command, so one call carries out
// at most one of them.
void DeleteSelected(World& w, const Log& log, Control& g, View& v, Ui& ui) {
  if (g.Ctrl != 0 && ui.AskYesNo("Delete selected train?") == "y") {
    log.Line("");
    log.Line("Delete a Train");
    DeleteTrain(w, log, g, v, g.Ctrl);
    return;
  }
  if (g.SelItem != 0 && ui.AskYesNo("Delete selected Item?") == "y") {
    log.Line("");
    log.Line("Delete an Item");
    DeleteItem(w, log, g, g.SelItem);
    return;
  }
  if (g.SelTrack != 0 && ui.AskYesNo("Delete Track and Trains on Track?") == "y") {
    log.Line("");
    log.Line("Delete a Track");
    DeleteTrack(w, log, g, v, g.SelTrack);
    return;
  }
  if (ui.AskYesNo("Cleanup the World?") == "y") CleanupWorld(w, log, g, v, ui);
}

void PlaceNewTrack(World& w, const Log& log, Control& g, const View& v, Ui& ui) {
  if (ui.AskYesNo("Place new Track at Mouse Pointer?") != "y") return;
  log.Line("");
  log.Line("Create a New Track");
  const int i = LowestEmptySlot(w.Tracks, 1, kMaxSlot);
  if (i == 0) return;
  const PointerPoint p = WorldAtPointer(g, v);
  w.Tracks[i] = CreateNewTrack(log, FreeTrackName(w, i), SaturateInt32(p.X),
                               SaturateInt32(p.Y), 0, 0);
  Track& track = *w.Tracks[i];
  // The middle "f" is where NewTrain puts a train, as it takes the second segment. The last "e" is
  // a placeholder: the editor opens with its cursor on the last segment, and its insert command
  // turns an "e" into an "f" before it starts appending.
  AppendSegment(track, "e");
  AppendSegment(track, "f");
  AppendSegment(track, "e");
  CloseTrack(track);
  RebuildTrack(track);
  OpenTrack(track);
}

void RotateTrack(World& w, const Control& g, int delta) {
  if (g.SelTrack < 1 || g.SelTrack > kMaxSlot || !w.Tracks[g.SelTrack]) return;
  Track& track = *w.Tracks[g.SelTrack];
  // Widened first so that adding delta cannot overflow before the angle is wrapped.
  track.Angle = WrapAngle(static_cast<int64_t>(track.Angle) + delta);
  RebuildTrack(track);
}

void FinishRename(World& w, Control& g, int index, const std::string& oldName) {
  Track* track = SlotAt(w.Tracks, index);
  if (!track) return;
  const std::string name = TrimSpaces(track->Name);
  // The track already carries the typed name, so its own slot is left out of the comparison.
  // Typing " Stop 1 " for another track is trimmed to "Stop 1", found in use, and undone.
  if (TrackNameTaken(w, name, index)) {
    SetStatus(g, "Error: a track named " + name + " exists already");
    track->Name = oldName;
  } else {
    track->Name = name;
  }
}

void ChangeItemModel(World& w, const Control& g, int delta) {
  if (g.SelItem < 1 || g.SelItem > kMaxSlot || !w.Items[g.SelItem]) return;
  Item& item = *w.Items[g.SelItem];
  // Only the step off either end of the built-in models wraps; models from the model
  // file (7..100) move by one like the rest.
  int64_t model = static_cast<int64_t>(item.Model) + delta;
  // Stepping up from 6 gives 7 and wraps to 1; stepping down from 1 gives 0 and wraps to 6.
  // Stepping down from 8 still reaches 7, since each test applies to one direction only.
  if (delta > 0 && model == 7) model = 1;
  if (delta < 0 && model == 0) model = 6;
  item.Model = static_cast<int32_t>(std::clamp<int64_t>(model, INT32_MIN, INT32_MAX));
  item.UnknownModel.clear();
}

}  // namespace velmora
