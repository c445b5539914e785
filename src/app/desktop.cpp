// The program on the desktop: a layout opened by its place, the window title.
//
// [SECTION] Why a file can't be read or replaced
// [SECTION] Adding a layout: the one way files join the world
// [SECTION] Opening the data directory's layout at start-up
// [SECTION] Window title
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "io/model_file.h"
#include "platform/files.h"
#include "world/editing.h"
#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

// [SECTION] Why a file can't be read or replaced

namespace {

// What stands at a path instead of a regular file; "" for a regular file.
std::string NotRegular(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  const char* kind = S_ISFIFO(st.st_mode) ? "a FIFO" : S_ISSOCK(st.st_mode) ? "a socket" : "a device";
  return std::string("it is ") + kind + ", not a regular file";
}

}  // namespace

bool PathExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::string WhyUnreadable(const std::string& path) {
  if (std::FILE* f = OpenRegularFile(path)) {
    std::fclose(f);
    return "";
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);  // a dangling link, a loop
  if (std::string kind = NotRegular(st); !kind.empty()) return kind;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return "it can't be read";
}

std::string WhyNotReplaceable(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "";  // a new file
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (std::string kind = NotRegular(st); !kind.empty()) return kind;
  if ((st.st_mode & 0222) == 0) return "the file is read-only";
  if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
  return "";
}

// [SECTION] Adding a layout

void ShowWholeLayout(View& v, const World& w, const Control& g) {
  // Tracks (their segments' bounding boxes) and items; trains stand on the tracks, and
  // before their first step they have no position yet.
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  auto grow = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    minX = std::min({minX, x0, x1}), maxX = std::max({maxX, x0, x1});
    minY = std::min({minY, y0, y1}), maxY = std::max({maxY, y0, y1});
  };
  for (const auto& t : w.Tracks)
    if (t) grow(t->MinX, t->MinY, t->MaxX, t->MaxY);
  for (const auto& it : w.Items)
    if (it) grow(it->AX, it->AY, it->BX, it->BY);
  if (minX > maxX) return;
  // Points count as visible inside the margins (negative: 382 of 478 pixels).
  const int32_t inner = std::max(1, std::min(v.SizeX + 2 * v.MarginX, v.SizeY + 2 * v.MarginY));
  const int64_t scale = (std::max(maxX - minX, maxY - minY) + inner - 1) / inner;
  const int64_t lo = std::max(1, g.ZoomMin), hi = std::max<int64_t>(lo, g.ZoomMax);
  v.Scale = static_cast<int32_t>(std::clamp(scale, lo, hi));
  v.Cam = 0;
  CentreOn(v, minX + (maxX - minX) / 2, minY + (maxY - minY) / 2);
}

LoadSummary AddLayout(World& w, const Log& log, Control& g, View& v, Ui& ui, const LayoutPart& models,
                      const LayoutPart& data) {
  const bool hadTracks = std::any_of(w.Tracks.begin(), w.Tracks.end(), [](const auto& t) { return t != nullptr; });
  if (models.Text)
    LoadModelText(w, ui, *models.Text);
  else if (!models.Name.empty() && (!models.Optional || PathExists(g.DataDir + models.Name)))
    LoadModelFile(w, g, ui, models.Name, log);
  LoadSummary loaded;
  if (data.Text)
    loaded = LoadDataText(w, log, g, v, ui, *data.Text, data.Name);
  else if (!data.Name.empty())
    loaded = LoadDataFile(w, log, g, v, ui, data.Name);
  // A layout opened into an empty world without a view of its own is shown whole; one
  // added to a world keeps the view the user has.
  if (!hadTracks && !loaded.HasView && loaded.Tracks > 0) ShowWholeLayout(v, w, g);
  return loaded;
}

// [SECTION] Opening the data directory's layout

bool LoadSavedLayout(App& app) {
  Control& g = app.g;
  const std::string path = g.DataDir + "traindat.txt";
  if (!PathExists(path)) return true;  // a new layout: the built-in world
  std::string why = WhyUnreadable(path);
  if (why.empty()) {
    NullUi quiet;
    CleanupWorld(app.world, app.log, g, app.v(), quiet);
    app.desktop.Loaded = AddLayout(app.world, app.log, g, app.v(), *app.ui, {"trainmod.txt", nullptr, true},
                                   {"traindat.txt"});
    g.SelTrack = g.SelItem = g.EditTrack = 0;
    app.desktop.PartlyRead = app.desktop.Loaded.Stopped || app.desktop.Loaded.Dropped > 0;
    if (app.desktop.Loaded.Opened) return true;
    why = WhyUnreadable(path);  // it went between the look and the load, which said so
  }
  // Nothing of it is shown as if it were the layout, and nothing can be saved over it.
  app.desktop.OpenError = "Error - Can't open layout " + path + (why.empty() ? "" : ": " + why);
  app.log.Line("");
  app.log.Line(app.desktop.OpenError);
  app.ui->ConsoleClear();
  app.ui->ConsolePrint(app.desktop.OpenError);
  app.ui->WaitKey();
  app.ui->ConsoleClear();
  return false;
}

// [SECTION] Window title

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
