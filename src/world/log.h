// The log file and the status message.
//
// Every world operation appends its lines through Log::Line. The file is opened once and
// every line goes to it in one write as it is logged, so the file is complete on disk
// even if the program is killed.
#pragma once

#include <string>

#include "world/control.h"

namespace velmora {

class Log {
 public:
  Log() = default;
  explicit Log(std::string path) : path_(std::move(path)) {}
  ~Log();
  Log(Log&& other) noexcept;
  Log& operator=(Log&& other) noexcept;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Creates the file anew with its four-line header. False when it cannot be created;
  // later lines then fail silently. A link, a FIFO or any other special file at the path
  // (or a file with a second name elsewhere) is never written: one line on stderr says
  // so, the log runs disabled, and Create returns true (nothing for the caller to show).
  bool Create();
  // Appends text + CR LF (opening the file for appending if Create was not called). A
  // line that cannot be written is lost.
  void Line(const std::string& text) const;
  const std::string& Path() const { return path_; }

 private:
  void Close();

  std::string path_;            // empty: logging disabled (tests that do not care)
  mutable int fd_ = -1;         // set by Create or the first Line
  mutable bool tried_ = false;  // the file was opened (or refused) once: never again
};

// Shows text in the middle of the main view for 100 rendered frames.
inline void SetStatus(Control& g, const std::string& text) {
  g.StatusText = text;
  g.StatusTime = 100;
}

}  // namespace velmora
