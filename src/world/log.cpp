/*
 * Writes text lines through a file descriptor that the Log owns. Create starts the file afresh
 * with a header, while Line opens it for appending if no attempt was made before. Both go through
 * OpenLogFile, which tells a refused path from a failed one. Once tried_ is set, a negative fd_
 * means that Line drops its text.
 */
#include "world/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace velmora {

namespace {

enum class LogOpen { Ok, Refused, Failed };

// A file the log may write into: a regular file with no other name. Anything else may be
// someone else's file or a FIFO that would block the program.
bool PlainFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink <= 1; }

// Opens path for appending without following a link or waiting on a FIFO.
LogOpen OpenLogFile(const std::string& path, int& fd) {
  fd = -1;
  if (path.find('\0') != std::string::npos) return LogOpen::Failed;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !PlainFile(st)) return LogOpen::Refused;
  // O_NONBLOCK makes a FIFO without a reader fail with ENXIO instead of waiting, and O_NOFOLLOW
  // makes a link fail with ELOOP; both count as refused below.
  fd = open(path.c_str(),
            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0)
    return errno == ELOOP || errno == ENXIO || errno == EISDIR ? LogOpen::Refused : LogOpen::Failed;
  // The path may have changed since lstat, so the check is repeated on the file that was really
  // opened.
  if (fstat(fd, &st) != 0 || !PlainFile(st)) {
    close(fd);
    fd = -1;
    return LogOpen::Refused;
  }
  return LogOpen::Ok;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    // An interrupted write is repeated, and a partial one goes on from the first unwritten byte.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Log::~Log() { Close(); }

Log::Log(Log&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), tried_(other.tried_) {}

Log& Log::operator=(Log&& other) noexcept {
  if (this != &other) {
    Close();
    path_ = std::move(other.path_);
    // Leaving -1 behind keeps the moved-from object from closing the descriptor too.
    fd_ = std::exchange(other.fd_, -1);
    tried_ = other.tried_;
  }
  return *this;
}

void Log::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool Log::Create() {
  if (path_.empty()) return true;
  Close();
  tried_ = true;
  switch (OpenLogFile(path_, fd_)) {
    case LogOpen::Ok:
      break;
    case LogOpen::Refused:
      std::fprintf(stderr,
                   "velmora: %s is a link or a special file, not written: running without a log\n",
                   path_.c_str());
      return true;
    case LogOpen::Failed:
      return false;
  }
  static const char kHeader[] = "###\r\n### Velmora Logfile ###\r\n###\r\n\r\n";
  // Emptying waits until the file has passed the checks, so a refused file keeps its content. The
  // - 1 leaves out the string's closing zero byte.
  if (ftruncate(fd_, 0) != 0 || !WriteAll(fd_, kHeader, sizeof kHeader - 1)) {
    Close();
    return false;
  }
  return true;
}

void Log::Line(const std::string& text) const {
  if (path_.empty()) return;
  if (!tried_) {
    // Set before the attempt, so a failed open is not repeated for each later line.
    tried_ = true;
    OpenLogFile(path_, fd_);
  }
  if (fd_ < 0) return;
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  WriteAll(fd_, line.data(), line.size());
}

}  // namespace velmora
