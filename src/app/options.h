// The command line.
#pragma once

#include <cstdint>
#include <string>

#include "plan/sheet.h"

namespace velmora {

struct Options {
  std::string DataDir = "./data/";  // always ends with '/'
  bool HasDataDir = false;          // --data-dir or a layout given (else the default place is looked up)
  bool OpenLayout = false;          // a layout given (DIR or DIR/traindat.txt): its save replaces
                                    // the built-in world
  bool HasSeed = false;
  uint64_t Seed = 0;
  bool Headless = false;
  std::string Script;               // input script (headless)
  std::string Record;               // record the session's input here
  int Scale = 0;                    // window scale; 0 = as large as the desktop allows
  std::string ExportPlan;           // write the layout plan here and exit (no window)
  int PlanWidth = 4096;             // pixels of the plan's larger side
  std::string Paper = "A4";         // paper of a PDF or SVG plan
  PaperOrientation PlanOrientation = PaperOrientation::Fit;  // of a PDF or SVG plan
  double PlanRatio = 0;             // 1:PlanRatio; 0 = the largest round ratio on one page
  uint32_t PlanLayers = 0;          // PlanLayer bits; 0 = the format's default
  bool Help = false;
};

// False with `error` set for unknown options, bad values and a layout that is not a
// directory or a traindat.txt in one.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
// The data directory of a layout named on the command line, ending with '/': DIR itself,
// or the directory of DIR/traindat.txt. False with `error` set for anything else.
bool LayoutDirectory(const std::string& arg, std::string& dir, std::string& error);
// True for the file names --export-plan can write: *.png, *.svg, *.pdf (any letter case).
bool IsPlanFileName(const std::string& path);
const char* UsageText();

}  // namespace velmora
