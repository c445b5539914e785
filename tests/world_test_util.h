// Small helpers shared by the world and simulation tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "test_support.h"
#include "world/control.h"
#include "world/log.h"
#include "world/track_language.h"
#include "world/ui.h"
#include "world/world.h"

namespace velmora::test {

// The lines of a log file written with CR LF ends.
inline std::vector<std::string> LogLines(const std::string& path) {
  const std::string text = ReadFile(path);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// A fresh world with its control and view records and a log in a temporary directory.
struct WorldFixture {
  TempDir dir;
  Log log{dir.File("trainlog.txt")};
  World w;
  Control g;
  View v;

  std::vector<std::string> Lines() const { return LogLines(log.Path()); }
  // Builds a track into a slot (no log lines are kept for it).
  Track& AddTrack(int slot, const std::string& desc, int32_t x = 0, int32_t y = 0,
                  int32_t angle = 0, const std::string& name = "T") {
    w.Tracks[slot] = BuildTrack(Log(), name, desc, x, y, 0, angle);
    return *w.Tracks[slot];
  }
};

// Answers questions and input boxes from scripts (then "n" / the text unchanged) and
// records every prompt and message in `shown` like NullUi.
class ScriptedUi : public NullUi {
 public:
  std::deque<std::string> answers;  // for AskYesNo
  std::deque<std::string> inputs;   // for InputBox
  std::vector<std::string> asked;   // AskYesNo prompts in order

  std::string AskYesNo(const std::string& prompt) override {
    asked.push_back(prompt);
    if (answers.empty()) return "n";
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string InputBox(const std::string& prompt, std::string& text) override {
    shown += ">" + prompt + " [" + text + "]\n";
    if (!inputs.empty()) {
      text = inputs.front();
      inputs.pop_front();
    }
    return text;
  }
};

// The segment `offset` steps along BuildNext from the first (0 = first).
inline TrackSegment* SegAt(const Track& t, int offset) {
  TrackSegment* s = t.First;
  for (int i = 0; i < offset && s; ++i) s = s->BuildNext;
  return s;
}

inline int CountSegments(const Track& t) {
  int n = 0;
  for (const TrackSegment* s = t.First; s; s = s->BuildNext) ++n;
  return n;
}

inline std::string Symbols(const Track& t) {
  std::string out;
  for (const TrackSegment* s = t.First; s; s = s->BuildNext) out += s->Symbol + " ";
  return out;
}

}  // namespace velmora::test
