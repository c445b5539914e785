#include "platform/files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace velmora {

namespace {

// The file a save replaces: path itself, or the file a symbolic link at path leads to
// (the link stays). `mode` is the permission bits to give the new file; `keepMode` is
// false for a new file, which then takes the usual 0666 less the umask. False when the
// save must be refused: a dangling link, something that is not a regular file, or a
// file the user may not (or has marked not to be) written.
bool SaveTarget(const std::string& path, std::string& target, mode_t& mode, bool& keepMode) {
  target = path;
  keepMode = false;
  if (path.find('\0') != std::string::npos) return false;  // the system would cut the name
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved) || stat(resolved, &st) != 0) return false;
    target = resolved;
  }
  if (!S_ISREG(st.st_mode)) return false;
  // Write bits cleared count as read-only even for a user (root) the system would let by.
  if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return false;
  mode = st.st_mode & 07777;
  keepMode = true;
  return true;
}

// Creates tmp exclusively, never through an existing name: whatever a crashed save (or
// anyone else) left under that name - a file, a link, a FIFO - is removed first, and the
// create fails rather than follow a link or wait on a FIFO that appears in between.
int CreateTemporary(const std::string& tmp) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open(tmp.c_str(), flags, 0666);
  if (fd < 0 && errno == EEXIST && unlink(tmp.c_str()) == 0) fd = open(tmp.c_str(), flags, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// The rename is durable once the directory holding it is synced.
void SyncDirectoryOf(const std::string& file) {
  size_t slash = file.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

std::mutex hookMutex;
BeforeRenameHook beforeRenameHook;  // set only by tests

bool RunBeforeRenameHook(const std::string& tmp, const std::string& target) {
  BeforeRenameHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    hook = beforeRenameHook;
  }
  return !hook || hook(tmp, target);
}

}  // namespace

std::FILE* CreatePlainFile(const std::string& path, std::string& why) {
  if (path.find('\0') != std::string::npos) {
    why = "the name holds a NUL byte";
    return nullptr;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = S_ISLNK(st.st_mode) ? "a link is there" : "not a regular file";
    return nullptr;
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = errno == ELOOP ? "a link is there" : errno == ENXIO ? "not a regular file" : std::strerror(errno);
    return nullptr;
  }
  // What was found between the look and the open counts too; only then is it emptied.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
    why = "not a regular file";
    close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, "wb");
  if (!f) {
    why = std::strerror(errno);
    close(fd);
  }
  return f;
}

std::FILE* OpenRegularFile(const std::string& path) {
  if (path.find('\0') != std::string::npos) return nullptr;  // the system would cut the name
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, "rb");
  if (!f) close(fd);
  return f;
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool ReadRegularFile(const std::string& path, std::string& text) {
  bool whole = true;
  return ReadRegularFile(path, text, SIZE_MAX, whole);
}

bool ReadRegularFile(const std::string& path, std::string& text, size_t cap, bool& whole) {
  std::FILE* f = OpenRegularFile(path);
  if (!f) return false;
  text.clear();
  whole = true;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
    const size_t room = cap - text.size();
    text.append(buffer, std::min(n, room));
    if (n > room) {
      whole = false;
      break;
    }
  }
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

SafeFileWrite::~SafeFileWrite() { Abandon(); }

bool SafeFileWrite::Begin(const std::string& path) {
  Abandon();
  mode_t mode = 0;
  bool keepMode = false;
  if (!SaveTarget(path, target_, mode, keepMode)) return false;
  tmp_ = target_ + ".tmp";
  int fd = CreateTemporary(tmp_);
  if (fd < 0) {
    tmp_.clear();
    return false;
  }
  if ((keepMode && fchmod(fd, mode) != 0) || !(file_ = fdopen(fd, "wb"))) {
    close(fd);
    unlink(tmp_.c_str());
    tmp_.clear();
    return false;
  }
  return true;
}

bool SafeFileWrite::Commit() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && fsync(fileno(file_)) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (ok && !RunBeforeRenameHook(tmp_, target_)) {
    tmp_.clear();  // left behind, as a kill here would leave it
    return false;
  }
  if (ok) ok = std::rename(tmp_.c_str(), target_.c_str()) == 0;
  if (ok) {
    SyncDirectoryOf(target_);
    tmp_.clear();
  }
  Abandon();
  return ok;
}

void SafeFileWrite::Abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!tmp_.empty()) unlink(tmp_.c_str());
  tmp_.clear();
}

bool WriteFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& writer) {
  SafeFileWrite out;
  return out.Begin(path) && writer(out.File()) && out.Commit();
}

void SetBeforeRenameHookForTest(BeforeRenameHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  beforeRenameHook = std::move(hook);
}

}  // namespace velmora
