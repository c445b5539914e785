// Saving files: every file the program writes goes through SafeFileWrite or
// WriteFileSafely (platform/files.h), which never leave a file half written.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "world/ui.h"

namespace velmora {

// A file as found on disk. Every safe replace makes a new file, so another program's
// save shows in the inode even within one tick of the clock; an edit in place shows in
// the size or the time.
struct FileStamp {
  bool Exists = false;
  uint64_t Device = 0, Inode = 0, Size = 0;
  int64_t ModifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

// The files a copy of the program replaces, as it last read or wrote them, so that a
// file another program (often a second copy on the same directory) wrote since is never
// replaced or removed unasked.
class KnownFiles {
 public:
  // The file as it is now is the one this copy has read (or found at start-up).
  void Seen(const std::string& path) { files_[path] = {StampOf(path), false}; }
  // The file as it is now is the one this copy wrote.
  void Wrote(const std::string& path) { files_[path] = {StampOf(path), true}; }
  // The file is not the one this copy last saw or wrote: made, replaced, changed or
  // removed since. A file this copy never looked at has nothing to compare with: false.
  bool ChangedElsewhere(const std::string& path) const;
  // This copy wrote the file, and it is still the file written.
  bool OwnUnchanged(const std::string& path) const;

 private:
  struct Known {
    FileStamp Stamp;
    bool Written = false;
  };
  std::map<std::string, Known> files_;
};

// Before replacing `paths`: when one of them was changed by another program since this
// copy read or wrote it, asks "NAME was changed by another program since it was read.
// Replace it?" (NAME without its directory). True when nothing changed or every answer
// is "y".
bool ConfirmReplace(const KnownFiles& known, Ui& ui, const std::vector<std::string>& paths);

// WriteFileSafely with a finished content.
bool ReplaceFile(const std::string& path, const std::string& content);

// Why a save of path just failed, in the system's words: errno as the failed save left it
// (clear errno before saving; call on the thread that saved), else what stands at path.
std::string SaveFailureReason(const std::string& path);

// "Error - Can't save file " + path on a cleared console, a key press, console cleared.
void ReportSaveError(Ui& ui, const std::string& path);

}  // namespace velmora
