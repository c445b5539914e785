// Unsaved work is never lost: autosave files on exit and every 2 minutes, and the offer
// to restore them at the next start.
//
// [SECTION] Writing the autosave files
// [SECTION] Recovery at start-up
//
// The autosave files have the formats of "traindat.txt" and "trainmod.txt" and are
// written through the same safe replace as a save. A periodic autosave formats the world
// in the pass and writes the files on a worker thread, so a slow disk never stalls the
// loop; the worker only sees the finished texts.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "app/undo.h"
#include "io/data_file.h"
#include "io/model_file.h"
#include "io/safe_file.h"
#include "platform/files.h"

namespace velmora {

namespace {

// [SECTION] Writing the autosave files

std::string ModelText(const World& w) {
  std::vector<const Model*> models;
  for (const auto& m : w.Models) models.push_back(m.get());
  return ModelFileText(models);
}

bool WriteAutosave(const std::string& dir, const std::string& data, const std::string& models) {
  return ReplaceFile(dir + kAutosaveData, data) && ReplaceFile(dir + kAutosaveModels, models);
}

void LogAutosave(App& app, bool ok) {
  const std::string files = std::string(kAutosaveData) + ", " + kAutosaveModels;
  if (ok) {
    app.log.Line("Autosave: unsaved work written to " + files);
  } else {
    app.log.Line("Autosave failed: can't write " + files);
    SetStatus(app.g, "Autosave failed");
  }
}

// Collects the result of a background autosave (waiting for it when `wait`).
void FinishJob(App& app, bool wait) {
  std::future<bool>& job = app.autosave.Job;
  if (!job.valid()) return;
  if (!wait && job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  LogAutosave(app, job.get());
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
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
  a.Job = std::async(std::launch::async, WriteAutosave, app.g.DataDir,
                     DataFileText(app.world, app.g, app.v()), ModelText(app.world));
}

void AutosaveOnExit(App& app) {
  EndChange(app);  // a drag or a rename in progress counts
  FinishJob(app, true);
  if (!app.undo.Unsaved) return;
  bool ok = WriteAutosave(app.g.DataDir, DataFileText(app.world, app.g, app.v()), ModelText(app.world));
  LogAutosave(app, ok);
  if (!ok && app.ui) ReportSaveError(*app.ui, app.g.DataDir + kAutosaveData);
}

void SavedByUser(App& app) {
  FinishJob(app, true);  // else a late autosave would bring the files back
  for (const char* name : {kAutosaveData, kAutosaveModels}) {
    std::string path = app.g.DataDir + name;
    if (std::remove(path.c_str()) == 0) app.log.Line(std::string("Autosave file removed: ") + name);
  }
  app.undo.Unsaved = false;
  app.autosave.WrittenChanges = app.undo.Changes;
}

// [SECTION] Recovery at start-up

namespace {

// "y": an empty world, the models of the autosave file, then its records in the slots
// they had and its view, so the user is back where they stopped.
bool RestoreAutosave(App& app) {
  const std::string dataPath = app.g.DataDir + kAutosaveData;
  std::string text;
  if (!ReadRegularFile(dataPath, text)) return false;
  app.log.Line("");
  app.log.Line(std::string("Restore unsaved work from ") + kAutosaveData);
  std::string rest;
  Snapshot layout = SplitDataFile(text, rest);
  if (IsFile(app.g.DataDir + kAutosaveModels)) {
    for (auto& slot : app.world.Models) slot.reset();
    LoadModelFile(app.world, app.g, *app.ui, kAutosaveModels);
  }
  RestoreLayout(app.world, layout, false);
  // The version and the view record, read after the trains they name.
  LoadDataText(app.world, app.log, app.g, app.v(), *app.ui, rest);
  app.g.SelTrack = app.g.SelItem = app.g.EditTrack = 0;
  LayoutChanged(app.world);
  app.log.Line("  ok");
  app.undo.Unsaved = true;  // still not saved by the user
  app.autosave.WrittenChanges = app.undo.Changes;
  return true;
}

// "n" (or ESC): the files move aside, so the next autosave cannot overwrite them.
void KeepAsOld(App& app) {
  const std::string& dir = app.g.DataDir;
  std::rename((dir + kAutosaveData).c_str(), (dir + kAutosaveOldData).c_str());
  if (IsFile(dir + kAutosaveModels))
    std::rename((dir + kAutosaveModels).c_str(), (dir + kAutosaveOldModels).c_str());
  else
    std::remove((dir + kAutosaveOldModels).c_str());  // no stale half of an older pair
  app.log.Line(std::string("Unsaved work from last time kept as ") + kAutosaveOldData + ", " +
               kAutosaveOldModels);
}

}  // namespace

void OfferRecovery(App& app) {
  if (!IsFile(app.g.DataDir + kAutosaveData)) return;
  if (app.ui->AskYesNo("Restore unsaved work from last time?") == "y" && RestoreAutosave(app))
    return;
  KeepAsOld(app);
}

}  // namespace velmora
