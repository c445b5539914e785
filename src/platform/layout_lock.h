// The mark of a data directory open in a running copy of the program: an exclusive
// flock on the file "velmora.lock" in it, which holds the copy's process id. The system
// drops the lock with the process, so a copy that crashed leaves nothing stuck: its file
// may stay, unlocked, and the next copy takes it over.
#pragma once

#include <string>

namespace velmora {

inline constexpr const char* kLockFile = "velmora.lock";

class LayoutLock {
 public:
  enum class State {
    None,       // not tried yet, or released
    Held,       // this copy holds the directory
    Elsewhere,  // another running copy holds it (OtherPid(), 0 when it has not said)
    Unlockable  // no lock file can be made there (a read-only directory, ...): no copy can hold it
  };

  LayoutLock() = default;
  ~LayoutLock();
  LayoutLock(const LayoutLock&) = delete;
  LayoutLock& operator=(const LayoutLock&) = delete;

  // Tries once, without waiting, to take the lock of `dir` (ending with '/').
  State Take(const std::string& dir);
  // Removes the lock file (while still holding it) and lets the lock go.
  void Release();

  State Status() const { return state_; }
  long OtherPid() const { return otherPid_; }

 private:
  State state_ = State::None;
  int fd_ = -1;
  long otherPid_ = 0;
  std::string path_;
};

}  // namespace velmora
