// Unsaved work is never lost: autosave files on exit and every 2 minutes, and the offer
// to restore them at the next start.
//
// [SECTION] Writing the autosave pair
// [SECTION] Reading the pair back: the manifest check
// [SECTION] Recovery at start-up: read into a fresh world, judged, then installed
//
// The autosave files have the formats of "traindat.txt" and "trainmod.txt" and are
// written through the same safe replace as a save. The two files are one unit: a small
// manifest, written last, names both with their sizes and checksums, so a pair that an
// ended program left half replaced (or anyone changed) is known at the next start. A
// periodic autosave formats the world in the pass and writes the files on a worker
// thread, so a slow disk never stalls the loop; the worker only sees the finished texts.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/undo.h"
#include "io/data_file.h"
#include "io/model_file.h"
#include "io/safe_file.h"
#include "platform/capabilities.h"
#include "platform/files.h"
#include "world/slots.h"

namespace velmora {

namespace {

// [SECTION] Writing the autosave pair

constexpr const char* kManifestTitle = "velmora autosave pair";

// Whether a line of a file text, trimmed, starts with one of `starts` (given in lower
// case; any letter case matches) and, when `whole` is not 0, is exactly `whole` long.
bool LineCounts(std::string_view line, std::span<const std::string_view> starts, size_t whole) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  if (whole != 0 && line.size() != whole) return false;
  for (std::string_view start : starts) {
    if (line.size() < start.size()) continue;
    bool same = true;
    for (size_t i = 0; i < start.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(line[i])) == start[i];
    if (same) return true;
  }
  return false;
}

// The record lines of each file of the pair: the "# Kind N" line before each record of
// the data file, the "model" line of each model of the model file.
constexpr std::string_view kDataRecordStarts[] = {"# track ", "# turnout ", "# train ", "# item "};
constexpr std::string_view kModelRecordStarts[] = {"model"};
constexpr size_t kModelRecordLength = 5;

// What the manifest says of one file, taken from its bytes as they go by: size, CRC-32
// and record lines. Memory follows the longest line, not the file.
class FileSum {
 public:
  FileSum(std::span<const std::string_view> starts, size_t whole) : starts_(starts), whole_(whole) {}

  void Add(const char* data, size_t size) {
    size_ += size;
    for (size_t at = 0; at < size;) {
      const uInt part = static_cast<uInt>(std::min<size_t>(size - at, 1u << 30));
      crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(data + at), part);
      at += part;
    }
    for (size_t at = 0; at < size;) {
      const char* nl = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
      const size_t end = nl ? static_cast<size_t>(nl - data) : size;
      line_.append(data + at, end - at);
      if (!nl) break;
      EndLine();
      at = end + 1;
    }
  }
  // The last line, when the file does not end with a line end.
  void Finish() {
    if (!line_.empty()) EndLine();
  }
  int Records() const { return records_; }
  // "NAME SIZE CRC32" (decimal size, 8 hexadecimal digits).
  std::string ManifestLine(const char* name) const {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(crc_));
    return std::string(name) + " " + std::to_string(size_) + " " + crc + "\r\n";
  }

 private:
  void EndLine() {
    records_ += LineCounts(line_, starts_, whole_);
    line_.clear();
  }

  std::span<const std::string_view> starts_;
  size_t whole_;
  uint64_t size_ = 0;
  uLong crc_ = crc32(0L, Z_NULL, 0);
  int records_ = 0;
  std::string line_;
};

FileSum DataSum() { return FileSum(kDataRecordStarts, 0); }
FileSum ModelSum() { return FileSum(kModelRecordStarts, kModelRecordLength); }

// The sum of a whole text, as the file holding it would give.
FileSum SumOf(FileSum sum, const std::string& text) {
  sum.Add(text.data(), text.size());
  sum.Finish();
  return sum;
}

// A stream that hands what is written on to `out` and adds it to `sum` on the way.
struct Tee {
  std::FILE* out;
  FileSum* sum;
};

ssize_t TeeWrite(void* cookie, const char* data, size_t size) {
  auto* tee = static_cast<Tee*>(cookie);
  if (std::fwrite(data, 1, size, tee->out) != size) return 0;
  tee->sum->Add(data, size);
  return static_cast<ssize_t>(size);
}

// Writes path safely through writer, taking its sum as the bytes go by.
bool WriteSummed(const std::string& path, FileSum& sum, const std::function<bool(std::FILE*)>& writer) {
  return WriteFileSafely(path, [&](std::FILE* file) {
    Tee tee{file, &sum};
    const cookie_io_functions_t io{nullptr, TeeWrite, nullptr, nullptr};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(fopencookie(&tee, "w", io), &std::fclose);
    if (!out) return false;
    bool ok = writer(out.get());
    ok = std::fclose(out.release()) == 0 && ok;  // the last bytes go through the tee here
    sum.Finish();
    return ok;
  });
}

std::string ManifestText(const FileSum& data, const FileSum& models) {
  return std::string(kManifestTitle) + "\r\n" + data.ManifestLine(kAutosaveData) +
         models.ManifestLine(kAutosaveModels) + "records " + std::to_string(data.Records() + models.Records()) +
         "\r\n";
}

// Both files, each written by its writer, then the manifest that makes them the current pair.
bool WriteAutosavePair(const std::string& dir, const std::function<bool(std::FILE*)>& data,
                       const std::function<bool(std::FILE*)>& models) {
  FileSum dataSum = DataSum(), modelSum = ModelSum();
  return WriteSummed(dir + kAutosaveData, dataSum, data) && WriteSummed(dir + kAutosaveModels, modelSum, models) &&
         ReplaceFile(dir + kAutosaveManifest, ManifestText(dataSum, modelSum));
}

bool WriteText(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The periodic autosave: texts formatted in the pass, written on the worker thread. ""
// when written, else why not (errno is the worker's own).
std::string WriteAutosave(const std::string& dir, const std::string& data, const std::string& models) {
  errno = 0;
  if (WriteAutosavePair(
          dir, [&](std::FILE* f) { return WriteText(f, data); }, [&](std::FILE* f) { return WriteText(f, models); }))
    return {};
  return SaveFailureReason(dir + kAutosaveData);
}

// The data file text, with a track name still being typed written as it was before: the
// rename is not finished, and the typed name may be empty or another track's.
std::string AutosaveDataText(App& app) {
  Track* renamed = TrackBeingRenamed(app);
  if (renamed) std::swap(renamed->Name, app.line.InputOldName);
  std::string text = DataFileText(app.world, app.g, app.v());
  if (renamed) std::swap(renamed->Name, app.line.InputOldName);
  return text;
}

// `why` is "" when the pair was written.
void LogAutosave(App& app, const std::string& why) {
  const std::string files = std::string(kAutosaveData) + ", " + kAutosaveModels;
  if (why.empty()) {
    app.log.Line("Autosave: unsaved work written to " + files);
  } else {
    app.log.Line("Autosave failed: can't write " + files + ": " + why);
    SetStatus(app.g, "Autosave failed: can't write " + FullPath(app.g.DataDir + kAutosaveData) + ": " + why);
  }
}

void LogOutOfMemory(App& app) {
  app.log.Line("Autosave failed: out of memory while saving " + app.g.DataDir + kAutosaveData);
  SetStatus(app.g, "Autosave failed: out of memory while saving");
}

std::vector<std::string> PairPaths(const App& app) {
  const std::string& dir = app.g.DataDir;
  return {dir + kAutosaveData, dir + kAutosaveModels, dir + kAutosaveManifest};
}

// The pair on disk is this copy's own from now on.
void WrotePair(App& app) {
  for (const std::string& path : PairPaths(app)) app.known.Wrote(path);
}

// Before this copy writes the pair: asks when another copy wrote it since this one last
// saw it. False (said in the log) when it is to stay.
bool MayWritePair(App& app) {
  NullUi cannotAsk("n");
  if (ConfirmReplace(app.known, app.ui ? *app.ui : cannotAsk, PairPaths(app))) return true;
  app.log.Line(std::string("Autosave not written: ") + kAutosaveData +
               " was changed by another program since it was read");
  SetStatus(app.g, "Autosave not written: another copy's autosave kept");
  return false;
}

// At exit, when the pair is another copy's: this copy's work beside it, under names of
// its own (autosave-PID.*), so neither copy's work is lost. The log says where.
void WriteAside(App& app, const std::function<bool(std::FILE*)>& data,
                const std::function<bool(std::FILE*)>& models) {
  const std::string stem = "autosave-" + std::to_string(static_cast<long>(getpid()));
  const std::string files = stem + ".traindat.txt, " + stem + ".trainmod.txt";
  const std::string& dir = app.g.DataDir;
  if (WriteFileSafely(dir + stem + ".traindat.txt", data) && WriteFileSafely(dir + stem + ".trainmod.txt", models)) {
    app.log.Line("Autosave: unsaved work written to " + files + " instead");
  } else {
    app.log.Line("Autosave failed: can't write " + files);
    if (app.ui) ReportSaveError(*app.ui, dir + stem + ".traindat.txt");
  }
}

// Collects the result of a background autosave (waiting for it when `wait`).
void FinishJob(App& app, bool wait) {
  std::future<std::string>& job = app.autosave.Job;
  if (!job.valid()) return;
  if (!wait && job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  const std::string why = job.get();
  if (why.empty()) WrotePair(app);
  LogAutosave(app, why);
}

// Removes files of the data directory this copy may remove: its own, unchanged since it
// wrote them, or (in a copy holding the directory) unchanged since it last saw them. Never
// a file another copy wrote meanwhile, nor the pair of the copy holding the directory.
void RemoveFiles(App& app, std::initializer_list<const char*> names, const char* said) {
  const bool holder = app.lock.Status() != LayoutLock::State::Elsewhere;
  for (const char* name : names) {
    std::string path = app.g.DataDir + name;
    if (!app.known.OwnUnchanged(path) && !(holder && !app.known.ChangedElsewhere(path))) {
      if (IsRegularFile(path)) app.log.Line(std::string("Kept, written by another copy: ") + name);
      continue;
    }
    if (std::remove(path.c_str()) == 0) app.log.Line(std::string(said) + name);
    app.known.Seen(path);
  }
}

}  // namespace

void AutosaveTick(App& app) {
  FinishJob(app, false);
  Autosave& a = app.autosave;
  const double now = app.Timer();
  if (!app.undo.Unsaved || app.undo.Changes == a.WrittenChanges || a.Job.valid() ||
      now - a.LastTime < kAutosaveSeconds)
    return;
  a.LastTime = now;
  a.WrittenChanges = app.undo.Changes;
  if (!MayWritePair(app)) return;
  try {
    a.Job = RunBeside(WriteAutosave, app.g.DataDir, AutosaveDataText(app),
                      ModelFileText(TableModels(app.world)));
  } catch (const std::bad_alloc&) {
    LogOutOfMemory(app);  // the next autosave tries again; the world is as it was
  } catch (const std::system_error&) {
    app.log.Line("Autosave failed: no thread to write it");
  }
}

namespace {

// The pair streamed from the world into the files: a world too big to format in memory is
// still written.
bool WriteWorldPair(App& app) {
  const std::vector<const Model*> models = TableModels(app.world);
  return WriteAutosavePair(
      app.g.DataDir, [&](std::FILE* f) { return WriteDataFile(f, app.world, app.g, app.v()); },
      [&](std::FILE* f) { return WriteModelFile(f, models); });
}

}  // namespace

void AutosaveNow(App& app) {
  FinishJob(app, true);
  if (!app.undo.Unsaved || app.undo.Changes == app.autosave.WrittenChanges) return;
  app.autosave.WrittenChanges = app.undo.Changes;
  // Runs from the page's hide or close event, where no question can wait for an answer:
  // a pair another copy wrote since this one saw it stays as it is.
  NullUi cannotAsk("n");
  if (!ConfirmReplace(app.known, cannotAsk, PairPaths(app))) return;
  try {
    const std::string why =
        WriteAutosave(app.g.DataDir, AutosaveDataText(app), ModelFileText(TableModels(app.world)));
    if (why.empty()) WrotePair(app);
    LogAutosave(app, why);
  } catch (const std::bad_alloc&) {
    LogOutOfMemory(app);
  }
}

void AutosaveOnExit(App& app) {
  CancelRename(app);  // a name being typed is not a name yet
  EndChange(app);     // a drag in progress counts
  FinishJob(app, true);
  if (!app.undo.Unsaved) return;
  const bool ownPair = MayWritePair(app);
  bool ok = false;
  errno = 0;
  try {
    if (!ownPair) {
      const std::vector<const Model*> models = TableModels(app.world);
      WriteAside(app, [&](std::FILE* f) { return WriteDataFile(f, app.world, app.g, app.v()); },
                 [&](std::FILE* f) { return WriteModelFile(f, models); });
      return;
    }
    ok = WriteWorldPair(app);
  } catch (const std::bad_alloc&) {
    LogOutOfMemory(app);
    if (app.ui) ReportSaveError(*app.ui, app.g.DataDir + kAutosaveData);
    return;
  }
  if (ok) WrotePair(app);
  LogAutosave(app, ok ? std::string() : SaveFailureReason(app.g.DataDir + kAutosaveData));
  if (!ok && app.ui) ReportSaveError(*app.ui, app.g.DataDir + kAutosaveData);
}

void SavedByUser(App& app) {
  FinishJob(app, true);  // else a late autosave would bring the files back
  app.known.Wrote(app.g.DataDir + "traindat.txt");
  app.known.Wrote(app.g.DataDir + "trainmod.txt");
  RemoveFiles(app, {kAutosaveData, kAutosaveModels, kAutosaveManifest}, "Autosave file removed: ");
  // The pair restored at start-up was kept until now, in case the restore was not wanted.
  if (app.autosave.RestoredFromOld)
    RemoveFiles(app, {kAutosaveOldData, kAutosaveOldModels, kAutosaveOldManifest},
                "Restored autosave file removed: ");
  app.autosave.RestoredFromOld = false;
  app.undo.Unsaved = false;
  app.autosave.WrittenChanges = app.undo.Changes;
}

// [SECTION] Reading the pair back

namespace {

struct AutosavePair {
  std::string Data, Models;
  bool HasModels = false;
  int Records = 0;  // records and models the manifest counts in the pair as written
  int ModelRecords = 0;  // models in Models
  std::vector<std::string> Problems;  // what is wrong with the pair, for the log
};

// Reads both files and checks them against the manifest.
AutosavePair ReadPair(const std::string& dir) {
  AutosavePair pair;
  bool whole = true;
  if (!ReadRegularFile(dir + kAutosaveData, pair.Data, kMaxAutosaveBytes, whole))
    pair.Problems.push_back(std::string(kAutosaveData) + " can't be read");
  else if (!whole)
    pair.Problems.push_back(std::string(kAutosaveData) + " is larger than an autosave can be");
  pair.HasModels = IsRegularFile(dir + kAutosaveModels) &&
                   ReadRegularFile(dir + kAutosaveModels, pair.Models, kMaxAutosaveBytes, whole);
  if (!pair.HasModels)
    pair.Problems.push_back(std::string(kAutosaveModels) + " is missing");
  else if (!whole)
    pair.Problems.push_back(std::string(kAutosaveModels) + " is larger than an autosave can be");
  const FileSum modelSum = SumOf(ModelSum(), pair.Models);
  pair.ModelRecords = modelSum.Records();

  std::string manifest;
  if (!ReadRegularFile(dir + kAutosaveManifest, manifest, 4096, whole) || !whole) {
    pair.Problems.push_back(std::string(kAutosaveManifest) +
                            " is missing: the files may not belong together");
    return pair;
  }
  const size_t records = manifest.find("\nrecords ");
  if (records != std::string::npos) pair.Records = std::atoi(manifest.c_str() + records + 9);
  // The manifest's lines are those ManifestText writes for the files as they are.
  const FileSum dataSum = SumOf(DataSum(), pair.Data);
  for (const auto& [name, sum] : {std::pair{kAutosaveData, &dataSum}, std::pair{kAutosaveModels, &modelSum}}) {
    if (manifest.find("\n" + sum->ManifestLine(name)) == std::string::npos)
      pair.Problems.push_back(std::string(name) + " is not the file the last autosave wrote");
  }
  return pair;
}

// [SECTION] Recovery at start-up

// The pair read into a world of its own, and what could not be read.
struct Recovered {
  std::unique_ptr<World> world = std::make_unique<World>();
  Control g;
  View v;
  int Read = 0, Total = 0;           // records (and models) read, in the files
  std::vector<std::string> NotRead;  // "Track 5", ... and the pair's problems
  bool Damaged() const { return Read < Total || !NotRead.empty(); }
};

int Records(const World& w) {
  return FilledSlots(w.Tracks) + FilledSlots(w.Turnouts) + FilledSlots(w.Trains) + FilledSlots(w.Items);
}

std::string Plural(int n, const std::string& one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// Counts the blocks of one kind of the data file against the records the restore put in
// the (fresh) table, and lists what is missing: by number where the block has one, the
// rest counted.
template <typename T, size_t N>
void CountRestored(Recovered& r, const SlotTable<T, N>& table, const std::vector<SlotChunk>& blocks,
                   const char* kind) {
  const int filled = FilledSlots(table), written = static_cast<int>(blocks.size());
  r.Read += filled;
  r.Total += std::max(filled, written);  // a block may hold a record more than its own
  const int missing = written - filled;
  int named = 0;
  for (const SlotChunk& b : blocks)
    if (named < missing && b.Slot >= 1 && !SlotAt(table, b.Slot))
      r.NotRead.push_back(std::string(kind) + " " + std::to_string(b.Slot)), ++named;
  if (named < missing)
    r.NotRead.push_back(Plural(missing - named, std::string(named ? "other " : "") + kind + " record"));
}

Recovered ReadIntoFreshWorld(App& app, const AutosavePair& pair) {
  Recovered r;
  World& w = *r.world;
  w.Budget = app.world.Budget;
  r.g = app.g;
  r.v = app.v();
  NullUi quiet;
  // The models the program has (the built-in ones, and those an opened layout brought),
  // then the pair's, added as any layout's models are.
  for (size_t i = 0; i < w.Models.size(); ++i)
    if (app.world.Models[i]) w.Models[i] = std::make_unique<Model>(*app.world.Models[i]);
  if (pair.HasModels) {
    World counted;  // the pair's models alone, to count those that can be read
    counted.Budget = w.Budget;
    LoadModelText(counted, quiet, pair.Models);
    const int taken = FilledSlots(counted.Models);
    r.Read += taken;
    r.Total += std::max(taken, pair.ModelRecords);
    if (taken < pair.ModelRecords) r.NotRead.push_back(Plural(pair.ModelRecords - taken, "model"));
    AddLayout(w, app.log, r.g, r.v, quiet, {kAutosaveModels, &pair.Models}, {});
  }
  std::string rest;
  const Snapshot layout = SplitDataFile(pair.Data, rest);
  RestoreLayout(w, layout, false);
  CountRestored(r, w.Tracks, layout.Tracks, "Track");
  CountRestored(r, w.Turnouts, layout.Turnouts, "Turnout");
  CountRestored(r, w.Trains, layout.Trains, "Train");
  CountRestored(r, w.Items, layout.Items, "Item");
  // The version and the view record, read after the trains they name; records written
  // without their comment line come in here too.
  const int before = Records(w);
  const LoadSummary others = LoadDataText(w, app.log, r.g, r.v, quiet, rest, kAutosaveData);
  const int added = Records(w) - before;
  r.Read += added;
  r.Total += added + others.Dropped;
  if (others.Dropped > 0) r.NotRead.push_back(Plural(others.Dropped, "record") + " without a number line");
  if (!others.HasView) r.NotRead.push_back("the view record");
  if (pair.Records > r.Total) {  // lost with the end of a file, or a file from another autosave
    r.NotRead.push_back(Plural(pair.Records - r.Total, "record") + " missing from the files");
    r.Total = pair.Records;
  }
  for (const std::string& problem : pair.Problems) r.NotRead.push_back(problem);
  return r;
}

// "y": the recovered records, models and view replace the built-in world.
void Install(App& app, Recovered& r) {
  World& w = app.world;
  std::swap(w.Tracks, r.world->Tracks);
  std::swap(w.Turnouts, r.world->Turnouts);
  std::swap(w.Trains, r.world->Trains);
  std::swap(w.Items, r.world->Items);
  std::swap(w.Models, r.world->Models);
  app.g = std::move(r.g);
  app.v() = r.v;
  app.g.SelTrack = app.g.SelItem = app.g.EditTrack = 0;
  app.g.CurSeg = app.g.MarkSeg = nullptr;
  LayoutChanged(w);
  app.undo.Unsaved = true;  // still not saved by the user
  app.autosave.WrittenChanges = app.undo.Changes;
}

void LogRecovery(App& app, const Recovered& r) {
  app.log.Line("");
  app.log.Line(std::string("Restore unsaved work from ") + kAutosaveData + ", " + kAutosaveModels);
  if (!r.Damaged()) {
    app.log.Line("  ok");
    return;
  }
  const std::string counts = std::to_string(r.Read) + " of " + std::to_string(r.Total);
  app.log.Line("  " + counts + " records restored; not restored:");
  for (const std::string& what : r.NotRead) app.log.Line("  - " + what);
  SetStatus(app.g, "Autosave damaged: " + counts + " records restored, see trainlog.txt");
}

// Moves the pair aside under the old names, so the next autosave cannot overwrite it; an
// old file the pair has no counterpart for is removed, so no stale half remains. False,
// logged and on the status line, when a file could not be moved.
bool KeepAsOld(App& app, bool restored) {
  const std::string& dir = app.g.DataDir;
  const std::pair<const char*, const char*> names[] = {{kAutosaveData, kAutosaveOldData},
                                                       {kAutosaveModels, kAutosaveOldModels},
                                                       {kAutosaveManifest, kAutosaveOldManifest}};
  std::string failed;  // the first file that stayed, and why
  for (const auto& [name, old] : names) {
    if (!IsRegularFile(dir + name))
      std::remove((dir + old).c_str());
    else if (std::rename((dir + name).c_str(), (dir + old).c_str()) != 0 && failed.empty())
      failed = std::string(name) + ": " + std::strerror(errno);
  }
  const std::string oldPair = std::string(kAutosaveOldData) + ", " + kAutosaveOldModels;
  if (!failed.empty()) {
    app.log.Line("Unsaved work from last time could not be kept as " + oldPair + " (" + failed + ")" +
                 (restored ? "; it is restored and autosaved again" : "; the next autosave replaces it"));
    SetStatus(app.g, "Can't move the autosave aside - " + failed);
    return false;
  }
  app.log.Line(restored ? "Restored work kept as " + oldPair + " until the next save"
                        : "Unsaved work from last time kept as " + oldPair);
  return true;
}

}  // namespace

void OfferRecovery(App& app) {
  if (!IsRegularFile(app.g.DataDir + kAutosaveData)) return;
  // The pair belongs to the copy that holds the directory: it may be that copy's work.
  if (app.lock.Status() == LayoutLock::State::Elsewhere) {
    app.log.Line(std::string("Unsaved work in ") + kAutosaveData + " left to the other copy");
    return;
  }
  Recovered r = ReadIntoFreshWorld(app, ReadPair(app.g.DataDir));
  const std::string question = r.Damaged() ? "The autosave is damaged: " + std::to_string(r.Read) +
                                                 " of " + std::to_string(r.Total) +
                                                 " records can be read. Restore what can be read?"
                                           : std::string("Restore unsaved work from last time?");
  const std::string answer = app.ui->AskYesNo(question);
  if (app.closing) return;  // the window was closed: the pair stays for the next start
  const bool restore = answer == "y";
  if (restore) {
    Install(app, r);
    LogRecovery(app, r);
  }
  // Kept until the user saves; a pair that could not be moved is not the old one.
  app.autosave.RestoredFromOld = KeepAsOld(app, restore) && restore;
}

}  // namespace velmora
