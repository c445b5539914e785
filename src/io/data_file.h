// The world data file "traindat.txt".
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "world/control.h"
#include "world/log.h"
#include "world/ui.h"
#include "world/world.h"

namespace velmora {

// The data file is built from blocks, one per record, each as the save writes it and
// beginning with its "# Track N: ..." (Turnout, Train, Item) comment line.
std::string TrackBlock(const Track& track, int slot);
std::string TurnoutBlock(const Turnout& t, int slot);
std::string TrainBlock(const World& w, const Train& t, int slot);
std::string ItemBlock(const World& w, const Item& item, int slot);

// What SaveDataFile writes for this world, as a text or streamed into a file (false when
// the file took less than was written). Both may throw std::bad_alloc.
std::string DataFileText(const World& w, const Control& g, const View& v);
bool WriteDataFile(std::FILE* file, const World& w, const Control& g, const View& v);

// Runs save, a safe write of path; on failure the console says why ("Error - Can't save
// file ..." or, when memory ran out, "Error - out of memory while saving ...") and waits
// for a key. The world is never changed by a save.
bool SaveWithReport(Ui& ui, const std::string& path, const std::function<bool()>& save);
// Writes g.DataDir + "traindat.txt" (through a temporary file, so a failed save keeps
// the previous file). False on failure, reported through ui.
bool SaveDataFile(const World& w, const Control& g, const View& v, Ui& ui);
// What one load added, and what it could not take as written (each one logged).
struct LoadSummary {
  int Tracks = 0, Turnouts = 0, Trains = 0, Items = 0;
  int Dropped = 0;        // records not added
  int UnknownModels = 0;  // trains and items kept although no model has the name they give
  bool Opened = false;    // the file could be opened
  bool Stopped = false;   // an error ended the load before the end of the file
  bool HasView = false;   // a view record was read
  // "line N: ..." for every record dropped or kept with an unknown model and for the
  // error that stopped the load, for callers that show no log (a malformed number is
  // said on the console, as always).
  std::vector<std::string> Problems;  // at most kListedProblems
  int ProblemsNotListed = 0;          // beyond those
  static constexpr size_t kListedProblems = 1000;
};
// Adds the records of g.DataDir + name to the world. Every load logs its summary; when
// records were dropped or kept with an unknown model the status line shows it too,
// unless an error stopped the load and put its own message there. Regular files only;
// running out of memory stops the load and keeps what was added.
LoadSummary LoadDataFile(World& w, const Log& log, Control& g, View& v, Ui& ui,
                         const std::string& name);
// Adds the records of a data file text held in memory, like LoadDataFile; `name` is the
// file the text came from (g.DataDir + name is named in the log's errors).
LoadSummary LoadDataText(World& w, const Log& log, Control& g, View& v, Ui& ui, const std::string& text,
                         const std::string& name = "");

}  // namespace velmora
