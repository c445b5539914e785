// Editing safety: the undo history of layout changes, autosave and recovery.
//
// [SECTION] Snapshot: the layout as the save writes it, record by record
// [SECTION] UndoHistory: steps to undo and redo (app/undo.cpp)
// [SECTION] Autosave: unsaved work written on exit and every 2 minutes (app/autosave.cpp)
//
// A layout change is anything the data and model files hold: tracks, turnouts, trains as
// objects, items, models and names. Driving, switching turnouts and the view are not.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "world/world.h"

namespace velmora {

struct App;

// [SECTION] Snapshot

// One record's block of the data file. Blocks that did not change between two snapshots
// are the same immutable string, shared.
using Chunk = std::shared_ptr<const std::string>;
// What the data file does not hold of a track: its Desc and its segments' Index as the
// editor left them (a track read back counts its segments 1, 2, 3 ... and makes Desc of
// their symbols).
struct TrackTrail {
  std::string Desc;
  std::vector<int32_t> Index;  // in build order
  bool operator==(const TrackTrail&) const = default;
};
struct SlotChunk {
  int Slot = 0;  // slot the record is restored into; 0: the lowest free one
  Chunk Text;
};
using SlotTrail = std::pair<int, std::shared_ptr<const TrackTrail>>;

struct Snapshot {
  std::vector<SlotChunk> Tracks, Turnouts, Trains, Items;  // ascending slots
  // Only the tracks whose Desc or Index reading back would change, in ascending slots;
  // trails equal to the previous snapshot's are shared with it.
  std::vector<SlotTrail> Trails;
  std::vector<std::pair<int, std::shared_ptr<const Model>>> Models;
};

// The layout of `w`; blocks equal to those of `like` (when given) are shared with it.
Snapshot CaptureLayout(const World& w, const Snapshot* like);
// Equal as layouts: driving (where trains stand, their speed and control, turnout states)
// is not compared.
bool SameLayout(const Snapshot& a, const Snapshot& b);
// Bytes held by the distinct blocks and models of these snapshots (with allocation
// overhead estimated), for the memory figures.
size_t SnapshotBytes(const std::vector<const Snapshot*>& snapshots);
// Replaces the tracks, turnouts, trains and items of `w` with those of the snapshot, each
// in its slot, and with `withModels` the models too. Silent: no log lines, no boxes.
void RestoreLayout(World& w, const Snapshot& s, bool withModels);
// RestoreLayout (models included) for a world whose layout is `now`: only the records that
// differ are read again; the others stay as they are, with their addresses and links.
void RestoreChanged(World& w, const Snapshot& s, const Snapshot& now);
// The records of a data file text as chunks, slots taken from the "# Track N: ..." lines
// the save writes in front of each record. `rest` receives the text outside the records
// (the version and the view record).
Snapshot SplitDataFile(const std::string& text, std::string& rest);

// [SECTION] UndoHistory

inline constexpr size_t kUndoDepth = 100;
inline constexpr const char* kRenameTrack = "rename track";  // open while the name is typed

// The tracks a change may touch. The capture after a change formats only these (with the
// trains, turnouts and items); a change that may touch any track, or the models, leaves
// it at Any.
struct Reach {
  bool AnyTrack = true;
  std::vector<int> Tracks;  // slots, when not AnyTrack

  static Reach Any() { return {}; }
  static Reach NoTrack() { return {false, {}}; }
  static Reach Only(std::vector<int> slots) { return {false, std::move(slots)}; }
  void Join(const Reach& other);
};

struct UndoStep {
  std::string Label;  // "delete segment", shown as "Undo: delete segment"
  Snapshot Layout;    // the layout before the change (undo) or after it (redo)
};

struct UndoHistory {
  std::deque<UndoStep> Undo;     // newest at the back, at most kUndoDepth
  std::deque<UndoStep> Redo;     // newest at the back
  std::optional<UndoStep> Open;  // a change in progress (drag, rename) since BeginChange
  Reach OpenReach;               // what the open change may touch
  // The layout after the last change (or undo or redo, when every record was read back).
  // Tracks, items and models change only inside changes, so until the next one begins its
  // blocks for them stand for the world's and need not be formatted again; trains and
  // turnouts move and switch, and are always captured.
  std::optional<Snapshot> Latest;
  int64_t Changes = 0;           // layout changes, undos and redos so far
  bool Unsaved = false;          // changes since the last save; cleared by "F"
};

// Snapshot before a change that may span passes (a drag, a rename). A change already open
// under another label is ended first; one under the same label goes on, and so does a
// rename while its line input is open (a drag meanwhile joins the rename's step).
void BeginChange(App& app, const std::string& label, const Reach& reach = Reach::Any());
// Ends the open change (only one under `label`, when given): it becomes an undo step when
// the layout differs from its snapshot.
void EndChange(App& app, const char* label = nullptr);
// Runs `change` as one undo step. An empty label names the step after what changed
// ("new train", "delete item", ...).
template <typename F>
void UndoableChange(App& app, const std::string& label, F change,
                    const Reach& reach = Reach::Any()) {
  BeginChange(app, label, reach);
  change();
  EndChange(app);
}
// Ctrl+Z and Ctrl+Y: restore the layout before the last step / after the last undone one.
void UndoLast(App& app);
void RedoLast(App& app);

// [SECTION] Autosave

struct Autosave {
  double LastTime = 0;         // timer at the last periodic autosave (or the start)
  int64_t WrittenChanges = 0;  // UndoHistory::Changes written by the last autosave
  std::future<std::string> Job;  // a periodic autosave being written in the background:
                                 // "" once written, else the system's reason why not
  bool RestoredFromOld = false;  // the pair restored at start-up waits as autosave-old.*
};

inline constexpr double kAutosaveSeconds = 120.0;
inline constexpr const char* kAutosaveData = "autosave.traindat.txt";
inline constexpr const char* kAutosaveModels = "autosave.trainmod.txt";
inline constexpr const char* kAutosaveOldData = "autosave-old.traindat.txt";
inline constexpr const char* kAutosaveOldModels = "autosave-old.trainmod.txt";
// Names both files of the pair with their sizes and checksums; written last.
inline constexpr const char* kAutosaveManifest = "autosave.pair.txt";
inline constexpr const char* kAutosaveOldManifest = "autosave-old.pair.txt";
// An autosave file is read up to this size (many times what a world within the segment
// budget writes); a larger one counts as damaged, and its end is not read.
inline constexpr size_t kMaxAutosaveBytes = size_t{64} << 20;

// Every pass: with changes not yet autosaved, writes them every 2 minutes of program time.
void AutosaveTick(App& app);
// At the end of the program: writes the world when changes are unsaved.
void AutosaveOnExit(App& app);
// The unsaved work into the autosave pair now, as the periodic autosave writes it (a name
// being typed with its old name), touching nothing in progress: for a surface about to be
// hidden or closed (a browser tab), from wherever the program waits.
void AutosaveNow(App& app);
// After "F" saved both files: the autosave files are no longer needed.
void SavedByUser(App& app);
// At start-up, after the built-in world: reads the autosave pair into a world of its own
// and offers it, saying how much of it can be read when the pair is damaged. "y" puts it
// in place of the built-in world; "y", "n" and ESC keep the pair as autosave-old.*; the
// window closed at the question leaves the pair as it is.
void OfferRecovery(App& app);

}  // namespace velmora
