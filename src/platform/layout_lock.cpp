#include "platform/layout_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace velmora {

namespace {

// The process id written in the lock file; 0 when there is none yet.
long ReadPid(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}

// Whether the name still leads to the file open as fd: a copy that ends removes its lock
// file while it holds it, and a lock taken on the removed file would hold nothing.
bool StillNamed(int fd, const std::string& path) {
  struct stat open, named;
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

LayoutLock::~LayoutLock() { Release(); }

LayoutLock::State LayoutLock::Take(const std::string& dir) {
  Release();
  path_ = dir + kLockFile;
  state_ = State::Unlockable;
  if (path_.find('\0') != std::string::npos) return state_;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return state_;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return state_;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool busy = errno == EWOULDBLOCK;
      otherPid_ = busy ? ReadPid(fd) : 0;
      close(fd);
      if (busy) state_ = State::Elsewhere;
      return state_;
    }
    if (!StillNamed(fd, path_)) {  // removed by a copy that ended meanwhile: once more
      close(fd);
      continue;
    }
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    // Without its process id (a full disk) the lock still holds; others then say "0".
    static_cast<void>(ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) > 0);
    fd_ = fd;
    state_ = State::Held;
    return state_;
  }
  return state_;
}

void LayoutLock::Release() {
  if (fd_ >= 0) {
    unlink(path_.c_str());
    close(fd_);
  }
  fd_ = -1;
  otherPid_ = 0;
  state_ = State::None;
}

}  // namespace velmora
