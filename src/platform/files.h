// Outside files. Reading opens regular files only; writing replaces a file through a
// temporary file beside it, created exclusively (never through a link, a FIFO or
// anything else found under that name), renamed over the file only once it is complete
// and synced.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace velmora {

// Opens path for binary reading when it is a regular file (a symbolic link to one
// counts). A FIFO, a device, a directory or a socket gives nullptr without blocking,
// as does a missing file or a path holding a NUL byte.
std::FILE* OpenRegularFile(const std::string& path);
// Whether path names a regular file (a symbolic link to one counts); false on any error.
bool IsRegularFile(const std::string& path);
// The whole content of a regular file (as OpenRegularFile opens it); false when it cannot
// be opened or read.
bool ReadRegularFile(const std::string& path, std::string& text);
// The same, up to `cap` bytes: `whole` is false when the file holds more (the rest is not
// read).
bool ReadRegularFile(const std::string& path, std::string& text, size_t cap, bool& whole);

// Creates (or empties) path for a file written as the program runs, such as a recording
// of its input: never through a symbolic link, never waiting on a FIFO, a regular file
// only. nullptr with `why` set (the system's reason, or what was found there) otherwise.
std::FILE* CreatePlainFile(const std::string& path, std::string& why);

// One replacement in progress. Begin opens the temporary file, File() is written, and
// Commit renames it into place. Dropped without a Commit (or after a failed one) the
// temporary file is removed and the file is untouched.
//
// The file replaced is path itself, or the file a symbolic link at path leads to (the
// link stays); it keeps that file's permissions. Refused: a read-only file, a dangling
// link and anything that is not a regular file.
class SafeFileWrite {
 public:
  SafeFileWrite() = default;
  ~SafeFileWrite();
  SafeFileWrite(const SafeFileWrite&) = delete;
  SafeFileWrite& operator=(const SafeFileWrite&) = delete;

  // False when path may not be replaced or the temporary file cannot be created.
  bool Begin(const std::string& path);
  // The temporary file, open for binary writing; nullptr before Begin or after Commit.
  std::FILE* File() const { return file_; }
  // Flushes, syncs and closes the temporary file, then renames it over the file. False
  // when anything on the way (a write error the stream kept included) failed.
  bool Commit();
  // Closes and removes the temporary file; the file stays as it was.
  void Abandon();

 private:
  std::FILE* file_ = nullptr;
  std::string tmp_, target_;
};

// Writes a file through writer, which gets the temporary file and returns false when it
// could not write everything. True when the file now holds what writer wrote.
bool WriteFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& writer);

// A test seam: hook(tmp, target) is called before each rename of a temporary file into
// place, on whichever thread is saving. When it returns false the save stops there as if
// the program had been killed at that moment: the temporary file is left on disk, the
// file is untouched, and the save reports failure. An empty hook removes it.
using BeforeRenameHook = std::function<bool(const std::string& tmp, const std::string& target)>;
void SetBeforeRenameHookForTest(BeforeRenameHook hook);

}  // namespace velmora
