// The log file and the status message.
//
// Every world operation appends its lines through Log::Line; the file is opened and
// closed for each line so it is complete on disk even if the program is killed.
#pragma once

#include <string>

#include "world/control.h"

namespace velmora {

class Log {
 public:
  Log() = default;
  explicit Log(std::string path) : path_(std::move(path)) {}

  // Creates the file anew with its four-line header. False when it cannot be created;
  // later lines then fail silently.
  bool Create();
  // Appends text + CR LF. A line that cannot be written is lost.
  void Line(const std::string& text) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;  // empty: logging disabled (tests that do not care)
};

// Shows text in the middle of the main view for 100 rendered frames.
inline void SetStatus(Control& g, const std::string& text) {
  g.StatusText = text;
  g.StatusTime = 100;
}

}  // namespace velmora
