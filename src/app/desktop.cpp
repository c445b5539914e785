// The program on the desktop: a layout opened by its place, the window title.
#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "io/data_file.h"
#include "io/model_file.h"
#include "platform/files.h"
#include "world/editing.h"

namespace velmora {

// Models first, as the recovery of unsaved work does, so the layout's items and trains
// find the models they name.
void LoadSavedLayout(App& app) {
  Control& g = app.g;
  if (!IsRegularFile(g.DataDir + "traindat.txt")) return;
  NullUi quiet;
  CleanupWorld(app.world, app.log, g, app.v(), quiet);
  if (IsRegularFile(g.DataDir + "trainmod.txt")) {
    for (auto& slot : app.world.Models) slot.reset();
    LoadModelFile(app.world, g, *app.ui, "trainmod.txt");
  }
  LoadDataFile(app.world, app.log, g, app.v(), *app.ui, "traindat.txt");
  g.SelTrack = g.SelItem = g.EditTrack = 0;
}

std::string WindowTitle(const std::string& dataDir, bool unsaved) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(dataDir, ec).lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();  // the trailing '/'
  std::string name = dir.filename().string();
  if (name.empty()) name = dir.string();
  return (unsaved ? "*" : "") + name + " - Velmora";
}

void DesktopStep(App& app) {
  PicturesStep(app);
  DesktopState& d = app.desktop;
  if (!d.Notice->empty()) {
    SetStatus(app.g, *d.Notice);
    d.Notice->clear();
  }
  if (!d.Title.empty() && d.TitleUnsaved == app.undo.Unsaved) return;
  d.TitleUnsaved = app.undo.Unsaved;
  d.Title = WindowTitle(app.g.DataDir, d.TitleUnsaved);
  app.platform.SetTitle(d.Title);
}

}  // namespace velmora
