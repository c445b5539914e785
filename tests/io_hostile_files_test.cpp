// Files made to hurt: special files where a file is expected, links and permissions
// around a save, headers that lie about their size, worlds past the memory budget,
// over-long lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "data_file_fixture.h"
#include "io/data_file.h"
#include "io/ini_script.h"
#include "io/line_reader.h"
#include "io/model_file.h"
#include "plan/export.h"
#include "io/safe_file.h"
#include "platform/bmp.h"
#include "platform/headless_platform.h"
#include "recording_ui.h"
#include "render/maps.h"
#include "test_support.h"
#include "world/editing.h"
#include "world/track_language.h"

namespace velmora {
namespace {

using test::ReadFile;
using test::RecordingUi;
using test::TempDir;
using test::WriteFile;

using Fixture = test::DataFileFixture;

// Goes through stat, so for a link it reports the mode of the file the link points to. The mask
// keeps the permission bits and drops the file type, which lets callers compare with plain octal
// such as 0640.
mode_t Mode(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Uses lstat because stat would follow the link and report on its target. A missing name gives
// false, the same as a name that is not a link.
bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// [SECTION] Special files where a file is read

enum class Special { Fifo, DevZeroLink, Directory };

// Makes `name` in dir a special file; the readers must refuse it at once.
void MakeSpecial(const TempDir& dir, const std::string& name, Special kind) {
  // The ASSERT macros return from the function they stand in, so a failure here ends only this
  // helper. The calling test records the failure and carries on.
  const std::string path = dir.File(name);
  switch (kind) {
    // Opening a FIFO for reading normally waits until some process opens it for writing, and no
    // one does here.
    case Special::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    // Reading /dev/zero never reaches an end, so a reader that takes the whole file would keep
    // growing its buffer.
    case Special::DevZeroLink: ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); break;
    case Special::Directory: ASSERT_EQ(mkdir(path.c_str(), 0700), 0); break;
  }
}

TEST(HostileFiles, ReadersOpenRegularFilesOnly) {
  for (Special kind : {Special::Fifo, Special::DevZeroLink, Special::Directory}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Each kind gets a fresh directory, since the four names can be made only once in each.
    Fixture f;
    for (const char* name : {"traindat.txt", "trainmod.txt", "trainini.txt", "map.bmp"})
      MakeSpecial(f.dir, name, kind);
    // The steady clock cannot jump when the system time is set, so the limit below measures only
    // elapsed time.
    const auto start = std::chrono::steady_clock::now();

    LoadDataFile(f.w, f.log, f.g, f.v, f.ui, "traindat.txt");
    LoadModelFile(f.w, f.g, f.ui, "trainmod.txt");
    // Both loaders report the refusal the same way: the full path, then a key to wait for. An
    // exact comparison also rules out any further message.
    EXPECT_EQ(f.ui.shown, "<clear>\nError - Can't open file " + f.dir.File("traindat.txt") +
                              "\n<key>\n<clear>\n<clear>\nError - Can't open file " +
                              f.dir.File("trainmod.txt") + "\n<key>\n<clear>\n");
    // Emptied so that the search below sees only what the ini script run shows.
    f.ui.shown.clear();
    EXPECT_EQ(RunIniScript(f.w, f.g, f.v, f.ui), IniResult::Ok);  // as if missing
    EXPECT_NE(f.ui.shown.find("Error: can't open ini file"), std::string::npos);
    EXPECT_EQ(LoadBmp(f.w, f.dir.Path(), 1, "map.bmp"), 1);

    // Reached only once all four readers have returned. The limit catches a slow refusal, while a
    // reader that waits for ever shows up as a test that hangs.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

// The counterpart to the test above: what counts is the file a link leads to, so refusing every
// link would be too strict.
TEST(HostileFiles, LinkToARegularFileIsRead) {
  Fixture f;
  WriteFile(f.dir.File("real.txt"), "track\nT\n0\n0\n0\n0\nff\ntrackend\n");
  // The link text is relative and resolves against the directory holding the link, not the working
  // directory of the test.
  ASSERT_EQ(symlink("real.txt", f.dir.File("in.txt").c_str()), 0);
  LoadDataFile(f.w, f.log, f.g, f.v, f.ui, "in.txt");
  EXPECT_EQ(FindTrack(f.w, "T"), 1);
}

// [SECTION] Saves

TEST(HostileFiles, SaveNeverWritesThroughAnExistingTemporaryName) {
  TempDir dir, elsewhere;
  const std::string target = dir.File("traindat.txt"), victim = elsewhere.File("victim");
  WriteFile(victim, "precious");
  WriteFile(target, "old");
  // A save that simply opened the temporary name for writing would follow this link and overwrite
  // the victim.
  ASSERT_EQ(symlink(victim.c_str(), (target + ".tmp").c_str()), 0);
  EXPECT_TRUE(ReplaceFile(target, "new"));
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_EQ(ReadFile(target), "new");
  // Renaming a leftover link over the target would also make the target read as "new" if the write
  // had gone through it, so the kind of file is checked as well as the text.
  EXPECT_FALSE(IsLink(target));
  // access follows links, but the victim still exists, so a link left at the temporary name would
  // be found here.
  EXPECT_NE(access((target + ".tmp").c_str(), F_OK), 0);  // nothing left behind
}

TEST(HostileFiles, StreamedSaveReplacesTheFileOnlyWhenTheWriterSucceeds) {
  TempDir dir;
  const std::string path = dir.File("traindat.txt");
  WriteFile(path, "old");
  // The writer puts out its text first and then reports failure, so there is a half-written
  // temporary file to discard. The old content must stay, and the temporary name must be gone.
  EXPECT_FALSE(
      WriteFileSafely(path, [](std::FILE* f) { return std::fputs("half", f) >= 0 && false; }));
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
  EXPECT_TRUE(
      WriteFileSafely(path, [](std::FILE* f) { return std::fputs("line 1\nline 2\n", f) >= 0; }));
  EXPECT_EQ(ReadFile(path), "line 1\nline 2\n");
}

// The seam a test uses to stop a save between writing and renaming, as a kill would.
TEST(HostileFiles, BeforeRenameHookCanStopASaveAsAKillWould) {
  TempDir dir;
  const std::string a = dir.File("a.txt"), b = dir.File("b.txt");
  WriteFile(a, "old a");
  WriteFile(b, "old b");
  std::vector<std::string> renames;
  // The hook runs once per save, after the temporary file is written. Returning false stops the
  // rename, so here a.txt is replaced and b.txt is not.
  SetBeforeRenameHookForTest([&](const std::string& tmp, const std::string& target) {
    renames.push_back(tmp + " -> " + target);
    return target != b;
  });
  // The && matters: the second save starts only if the first reports success, so the recorded
  // order is a, then b.
  const bool pair = ReplaceFile(a, "new a") && ReplaceFile(b, "new b");
  // The hook holds a reference to the local `renames` and outlives this test unless cleared. It
  // must also be gone before the save of "newer b" below, which is expected to succeed.
  SetBeforeRenameHookForTest({});
  EXPECT_FALSE(pair);
  EXPECT_EQ(renames, (std::vector<std::string>{a + ".tmp -> " + a, b + ".tmp -> " + b}));
  EXPECT_EQ(ReadFile(a), "new a");
  EXPECT_EQ(ReadFile(b), "old b");
  EXPECT_EQ(ReadFile(b + ".tmp"), "new b");  // what a kill leaves: the next save replaces it
  EXPECT_TRUE(ReplaceFile(b, "newer b"));
  EXPECT_EQ(ReadFile(b), "newer b");
  EXPECT_NE(access((b + ".tmp").c_str(), F_OK), 0);
}

TEST(HostileFiles, SaveWritesThroughALinkToItsTarget) {
  TempDir dir, elsewhere;
  const std::string link = dir.File("traindat.txt"), real = elsewhere.File("layout.txt");
  WriteFile(real, "old");
  // An unusual mode, so that a new file created with default permissions in place of the real one
  // would be noticed.
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  EXPECT_TRUE(ReplaceFile(link, "new"));
  // Renaming over the link itself would leave a regular file here and the old text in the other
  // directory. The replacement has to happen at the link's target.
  EXPECT_TRUE(IsLink(link));
  EXPECT_EQ(ReadFile(real), "new");
  EXPECT_EQ(Mode(real), 0640u);
}

TEST(HostileFiles, SaveKeepsThePermissionsOfTheFileItReplaces) {
  // A newly created file gets its mode cut by the umask: with 022, a request for 0664 yields 0644.
  // Keeping all three modes therefore takes an explicit step in the save, not just the right mode
  // at creation.
  for (mode_t mode : {0600u, 0640u, 0664u}) {
    TempDir dir;
    const std::string path = dir.File("traindat.txt");
    WriteFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    EXPECT_TRUE(ReplaceFile(path, "new"));
    EXPECT_EQ(Mode(path), mode);
  }
}

TEST(HostileFiles, SaveRefusesWhatItMayNotReplace) {
  // Each `make` is a lambda without captures, which is what lets it convert to a plain function
  // pointer.
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {
      {"read-only file",
       [](const std::string& p) {
         // Replacing by rename needs write permission on the directory, not on the file, so the
         // system alone would let a read-only file be replaced. The refusal has to come from a
         // check in the save.
         WriteFile(p, "old");
         EXPECT_EQ(chmod(p.c_str(), 0444), 0);
       }},
      {"directory", [](const std::string& p) { EXPECT_EQ(mkdir(p.c_str(), 0700), 0); }},
      {"dangling link",
       [](const std::string& p) { EXPECT_EQ(symlink("/nonexistent/x", p.c_str()), 0); }},
      {"fifo", [](const std::string& p) { EXPECT_EQ(mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    const std::string path = f.dir.File("traindat.txt");
    c.make(path);
    // The refusal must come back both as the return value and as a message naming the path, and no
    // temporary file may remain.
    EXPECT_FALSE(SaveDataFile(f.w, f.g, f.v, f.ui));
    EXPECT_EQ(f.ui.shown, "<clear>\nError - Can't save file " + path + "\n<key>\n<clear>\n");
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
  }
  // The loop looks only at the result and the message. This part also confirms that the read-only
  // file keeps its text.
  Fixture f;
  WriteFile(f.dir.File("traindat.txt"), "old");
  ASSERT_EQ(chmod(f.dir.File("traindat.txt").c_str(), 0444), 0);
  EXPECT_FALSE(SaveDataFile(f.w, f.g, f.v, f.ui));
  EXPECT_EQ(ReadFile(f.dir.File("traindat.txt")), "old");
}

// The system ends a name at a NUL: "a.txt\0x" would open or replace "a.txt".
TEST(HostileFiles, NamesHoldingANulAreRefused) {
  TempDir dir;
  WriteFile(dir.File("a.txt"), "precious");
  // The NUL is added as a counted string because appending the literal "\0" as a C string would
  // add nothing. The rest of the name after the NUL shows that the length is known to the callee.
  const std::string cut = dir.File("a.txt") + std::string(1, '\0') + "x";
  EXPECT_EQ(OpenRegularFile(cut), nullptr);
  EXPECT_FALSE(ReplaceFile(cut, "new"));
  // Captured only to keep the messages out of the test output; the text itself is not checked.
  testing::internal::CaptureStderr();
  Log log(cut);
  // False here, whereas a link or special file at the log's name gives true and a run without a
  // log. The line written next must not open the shortened name either.
  EXPECT_FALSE(log.Create());
  log.Line("line");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(dir.File("a.txt")), "precious");
}

// [SECTION] Links and FIFOs at the names the program writes

enum class Planted { LinkOut, Fifo };

// Every file the program writes, by the writer that writes it and the temporary name it
// goes through. `write` writes dir/`name` and returns whether it says it succeeded.
struct WrittenFile {
  const char* name;
  bool (*write)(const TempDir& dir, const std::string& name);
};

// `models` picks the model file. Otherwise the name decides: traindat.txt goes through the full
// save, and any other name goes straight to ReplaceFile with a fixed text.
bool WriteLayoutFile(const TempDir& dir, const std::string& name, bool models) {
  Fixture f;
  // The save functions take no path, so the fixture's data directory is pointed at the directory
  // where the caller planted the temporary name.
  f.g.DataDir = dir.Path();
  f.w.Tracks[1] = BuildTrack(Log(), "T", "f*3", 0, 0, 0, 0);
  return models ? SaveModelFile(f.w, f.g, f.ui)
                : (name == "traindat.txt" ? SaveDataFile(f.w, f.g, f.v, f.ui)
                                          : ReplaceFile(dir.File(name), "autosave"));
}

// Shared by all plan rows of the table, which differ only in the file name passed in. The world
// holds a single track so that there is something to draw, and the width is kept small.
bool WritePlan(const TempDir& dir, const std::string& name) {
  World w;
  Control g;
  w.Tracks[1] = BuildTrack(Log(), "T", "f*3 R*4", 0, 0, 0, 0);
  PlanOptions opt;
  opt.Width = 256;
  std::string summary, error;
  return ExportPlan(w, g, dir.File(name), opt, summary, error);
}

// A new writer belongs in this table: the test below then checks it against both kinds of planted
// name. The temporary name is taken to be the file's name plus ".tmp".
const WrittenFile kWrittenFiles[] = {
    {"traindat.txt",
     [](const TempDir& d, const std::string& n) { return WriteLayoutFile(d, n, false); }},
    {"trainmod.txt",
     [](const TempDir& d, const std::string& n) { return WriteLayoutFile(d, n, true); }},
    {"autosave.traindat.txt",
     [](const TempDir& d, const std::string& n) { return WriteLayoutFile(d, n, false); }},
    {"plan-001.png", WritePlan},
    {"out.png", WritePlan},  // --export-plan
    {"plan-001.pdf", WritePlan},
    {"out.svg", WritePlan},
    {"out.svg", WritePlan},
    {"screenshot-001.png",
     [](const TempDir& d, const std::string& n) { return SavePng(d.File(n), Image(4, 3, 7)); }},
    {"shot.bmp",
     [](const TempDir& d, const std::string& n) { return SaveBmp24(d.File(n), Image(4, 3, 7)); }},
};

TEST(HostileFiles, NoWriterFollowsOrWaitsOnWhatIsPlantedAtItsTemporaryName) {
  for (Planted planted : {Planted::LinkOut, Planted::Fifo}) {
    for (const WrittenFile& file : kWrittenFiles) {
      SCOPED_TRACE(std::string(file.name) + (planted == Planted::Fifo ? " FIFO" : " link"));
      TempDir dir, elsewhere;
      const std::string tmp = dir.File(std::string(file.name) + ".tmp"),
                        victim = elsewhere.File("victim");
      WriteFile(victim, "precious");
      // Opening a FIFO for writing waits for a reader, so a writer that used the planted name
      // would stall here. With a link it would overwrite the victim instead.
      if (planted == Planted::Fifo)
        ASSERT_EQ(mkfifo(tmp.c_str(), 0600), 0);
      else
        ASSERT_EQ(symlink(victim.c_str(), tmp.c_str()), 0);

      // Refusing is not enough: the writer has to get past the planted name and still produce its
      // file.
      EXPECT_TRUE(file.write(dir, file.name));
      EXPECT_EQ(ReadFile(victim), "precious");
      struct stat st;
      // lstat rather than stat, since a link leading to a regular file would otherwise pass the
      // check for a regular file.
      ASSERT_EQ(lstat(dir.File(file.name).c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_GT(st.st_size, 0);
      // lstat also finds a link whose target is gone, so anything left under the name counts.
      EXPECT_NE(lstat(tmp.c_str(), &st), 0);  // nothing left behind
    }
  }
}

// [SECTION] The log file

TEST(HostileFiles, LogIsNeverWrittenThroughALinkOrIntoAFifo) {
  // A hard link looks like any regular file by type; only its link count shows that another name
  // shares the content.
  enum class Kind { Link, Fifo, HardLink, Directory };
  for (Kind kind : {Kind::Link, Kind::Fifo, Kind::HardLink, Kind::Directory}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TempDir dir, elsewhere;
    const std::string path = dir.File("trainlog.txt"), victim = elsewhere.File("victim");
    WriteFile(victim, "precious");
    switch (kind) {
      case Kind::Link:
        ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
        break;
      case Kind::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
      case Kind::HardLink:
        ASSERT_EQ(link(victim.c_str(), path.c_str()), 0);
        break;
      case Kind::Directory:
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        break;
    }
    // Capturing starts before Create and ends after one line has been logged. The exact comparison
    // below thus also shows that the notice appears once and is not repeated by Line.
    testing::internal::CaptureStderr();
    Log log(path);
    EXPECT_TRUE(log.Create());  // the program goes on, without a log
    log.Line("New Train(1)");
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "velmora: " + path + " is a link or a special file, not written: running without a log\n");
    EXPECT_EQ(ReadFile(victim), "precious");

    // This log gets its own object because the first one has already given up on the path.
    Log appending(path);  // the first line opens it when Create was not called
    appending.Line("New Train(1)");
    EXPECT_EQ(ReadFile(victim), "precious");
  }
}

TEST(HostileFiles, LogIsOpenedOnceAndCompleteAfterEveryLine) {
  TempDir dir;
  const std::string path = dir.File("trainlog.txt"), moved = dir.File("moved.txt");
  WriteFile(path, "the last run's log");
  Log log(path);
  ASSERT_TRUE(log.Create());
  log.Line("first");
  // Read while the log is still open, so each line must have left the program's buffer by the time
  // Line returns. The old run's text is gone, replaced by the header.
  EXPECT_EQ(ReadFile(path), "###\r\n### Velmora Logfile ###\r\n###\r\n\r\nfirst\r\n");
  // The name is not opened again: a link planted there later is not written through.
  ASSERT_EQ(rename(path.c_str(), moved.c_str()), 0);
  WriteFile(dir.File("victim"), "precious");
  ASSERT_EQ(symlink(dir.File("victim").c_str(), path.c_str()), 0);
  log.Line("second");
  EXPECT_EQ(ReadFile(dir.File("victim")), "precious");
  EXPECT_EQ(ReadFile(moved), "###\r\n### Velmora Logfile ###\r\n###\r\n\r\nfirst\r\nsecond\r\n");

  // A missing directory is a real failure and returns false, unlike the special files in the test
  // above.
  Log unwritable(dir.File("no such dir/trainlog.txt"));
  EXPECT_FALSE(unwritable.Create());
}

// [SECTION] Input scripts

// What a platform hands the program over a run: per pass the mouse and every key read,
// with a modal read now and then.
std::string Replay(HeadlessPlatform& p) {
  // Two platforms fed the same script must give equal traces. Every pass adds the mouse state and
  // ends with a bar, so an event that arrives one pass late changes the text.
  std::string trace;
  for (int pass = 0; pass < 16; ++pass) {
    p.BeginPass();
    const MouseState m = p.ReadMouse();
    trace += std::to_string(m.X) + "," + std::to_string(m.Y) + "," + std::to_string(m.Wheel) + ":";
    // Passes 2, 7 and 12 make a modal read before the ordinary ones, which checks that both script
    // sources treat a mix of the two reads alike.
    if (pass % 5 == 2) trace += "modal " + p.ReadKey(true) + " ";
    // Stops at an empty key, meaning nothing is left in this pass, or at Esc. Stopping at Esc
    // keeps the loop finite even if a platform goes on answering Esc; that key is not added to the
    // trace.
    for (std::string key; !(key = p.ReadKey(false)).empty() && key != "\x1b";) trace += key + " ";
    trace += "|";
  }
  return trace;
}

TEST(HostileFiles, ScriptFileIsReadAsItRunsAndRunsAsTheSameScriptInMemory) {
  // Mixes CRLF and LF endings, a comment, an empty line, keys, text, and mouse and wheel commands,
  // so that reading line by line meets the same variety as parsing the whole text.
  const std::string script =
      "# a comment\r\nkey a\npass 3\n\nmouse 5 6 1\ntext hello\npass 2\nwheel -4\nkey F12\n"
      "pass 1\nkey y\nkey n\npass 4\nmouse out\ntext bye\npass 1\nkey Esc\n";
  TempDir dir;
  WriteFile(dir.File("s.txt"), script);
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(ParseScript(script, commands, error));
  HeadlessPlatform inMemory(std::move(commands)), fromFile({});
  std::unique_ptr<ScriptFile> file = ScriptFile::Open(dir.File("s.txt"), error);
  ASSERT_TRUE(file) << error;
  fromFile.RunScriptFile(std::move(file));
  const std::string expected = Replay(inMemory);
  // Guards the comparison below: two platforms that both ignored their script would have equal
  // traces too. The text command arrives as one key per character.
  EXPECT_NE(expected.find("h e l l o"), std::string::npos);
  EXPECT_EQ(Replay(fromFile), expected) << expected;
  EXPECT_FALSE(fromFile.Failed());
}

TEST(HostileFiles, ScriptFileIsCheckedWholeBeforeItRuns) {
  struct Case {
    std::string text;
    std::string error;  // after the path and ": "
  } cases[] = {
      {"key a\npass 1\njump 3\n", "line 3: unknown command: jump 3"},
      {"key a\n\f\n", "line 2: unknown command: \f"},
      {"key a\n" + std::string(kMaxScriptLine + 1, 'x') + "\nkey b\n",
       "line 2 is longer than 1048576 characters"},
      {"key a\n#" + std::string(kMaxScriptLine - 1, 'x') + "\nkey \x01\n",
       "line 3: unknown key name: key \x01"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.File("s.txt"), c.text);
    std::string error;
    EXPECT_FALSE(ScriptFile::Open(dir.File("s.txt"), error));
    EXPECT_EQ(error, dir.File("s.txt") + ": " + c.error);
  }
  TempDir dir;
  // Opening must refuse the FIFO without waiting for a writer.
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(ScriptFile::Open(dir.File("fifo"), error));
  EXPECT_EQ(error,
            "cannot read script " + dir.File("fifo") + " (it must be a readable regular file)");
}

// [SECTION] BMP headers

// A BMP header with an info header of 40 bytes and the given size, bit depth and
// compression, followed by `pixelBytes` zero bytes.
std::string BmpHeader(int32_t width, int32_t height, int bpp, int compression, size_t pixelBytes) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header. Fields not set below stay
  // zero.
  std::string h(54, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    // Lowest byte first: 54 is stored as 36 00 00 00 in hex. A negative height goes in as its
    // two's complement, so -2 becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>(v >> (8 * i));
  };
  h[0] = 'B', h[1] = 'M';
  put32(2, static_cast<uint32_t>(54 + pixelBytes));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  h[26] = 1;
  h[28] = static_cast<char>(bpp);
  put32(30, static_cast<uint32_t>(compression));
  return h + std::string(pixelBytes, '\0');
}

TEST(HostileFiles, BmpHeaderIsJudgedAgainstTheFile) {
  // Rows are padded to four bytes: 3 pixels of 24 bits take 9 bytes, stored as 12, so two rows
  // need 24 and 23 are refused. Run-length data can be far smaller than its picture, so the file
  // size cannot settle those cases; 1000 x 1000 passes and 5000 x 5000 is refused for its
  // dimensions.
  struct Case {
    const char* what;
    std::string file;
    bool ok;
  } cases[] = {
      {"claims 32768 x 2048 in 120 bytes", BmpHeader(32768, 2048, 24, 0, 66), false},
      {"rows one byte short", BmpHeader(3, 2, 24, 0, 2 * 12 - 1), false},
      {"rows complete", BmpHeader(3, 2, 24, 0, 2 * 12), true},
      {"top-down, complete", BmpHeader(3, -2, 24, 0, 2 * 12), true},
      {"compressed, 5000 x 5000", BmpHeader(5000, 5000, 8, 1, 64), false},
      {"compressed, 1000 x 1000", BmpHeader(1000, 1000, 8, 1, 64), true},
      {"no width", BmpHeader(0, 2, 24, 0, 64), false},
      {"bit depth 40", BmpHeader(1, 1, 40, 0, 64), false},
      {"not a BMP", "PK" + BmpHeader(1, 1, 24, 0, 4).substr(2), false},
      {"header cut short", BmpHeader(1, 1, 24, 0, 0).substr(0, 30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir.File("t.bmp"), c.file);
    std::FILE* f = std::fopen(dir.File("t.bmp").c_str(), "rb");
    ASSERT_TRUE(f);
    BmpSize size;
    EXPECT_EQ(ReadBmpSize(f, size), c.ok);
    std::fclose(f);
  }
}

// A BMP of w x h pixels in any of the stored forms (bit depth, row order, the old core
// header, 8-bit run-length coding), with a palette for the smaller depths and pixel bytes
// that differ everywhere.
std::string AnyBmp(int32_t w, int32_t h, int bpp, bool topDown, bool core, bool rle) {
  std::string le;
  auto put = [](std::string& to, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) to += static_cast<char>(v >> (8 * i));
  };
  std::string palette;
  // Depths up to 8 bits need one entry per possible value, with three bytes in the core form and
  // four otherwise. As 37 is odd, the lowest byte differs for all 256 indexes, so no two entries
  // are the same colour and a wrong index cannot go unnoticed.
  if (bpp <= 8)
    for (int i = 0; i < (1 << bpp); ++i)
      put(palette, (i * 37u) | (i * 91u) << 8 | (i * 13u) << 16, core ? 3 : 4);
  std::string px;
  // Rounds a row up to whole groups of four bytes. For 14 pixels of 24 bits, 336 bits give (336 +
  // 31) / 32 * 4 = 44 bytes, of which 42 are pixels.
  const int32_t stride = (w * bpp + 31) / 32 * 4;
  for (int32_t r = 0; r < h; ++r) {
    // r counts rows as stored, y as seen. Bottom-up files begin with the last row: with h = 9, r =
    // 0 gives y = 8.
    const int32_t y = topDown ? r : h - 1 - r;
    if (rle) {
      // Each pair is a run of two equal pixels, so the width must be even or the last run would
      // pass the end of the row. The pair 0, 0 ends a row, and 0, 1 after the loop ends the
      // picture.
      for (int32_t x = 0; x < w; x += 2) px += {2, static_cast<char>(x * 5 + y * 11)};
      px += {0, 0};
      continue;
    }
    for (int32_t i = 0; i < stride; ++i) px += static_cast<char>(i * 7 + y * 29 + (i * y) % 13);
  }
  if (rle) px += {0, 1};
  std::string info;
  // The core header has only 16-bit sizes and no sign to mark top-down order, so `topDown` should
  // not be combined with `core`.
  if (core) {
    put(info, 12, 4), put(info, static_cast<uint32_t>(w), 2),
        put(info, static_cast<uint32_t>(h), 2);
    put(info, 1, 2), put(info, static_cast<uint32_t>(bpp), 2);
  } else {
    put(info, 40, 4), put(info, static_cast<uint32_t>(w), 4),
        put(info, static_cast<uint32_t>(topDown ? -h : h), 4);
    put(info, 1, 2), put(info, static_cast<uint32_t>(bpp), 2), put(info, rle ? 1 : 0, 4);
    put(info, static_cast<uint32_t>(px.size()), 4), put(info, 2835, 4), put(info, 2835, 4),
        put(info, 0, 4), put(info, 0, 4);
  }
  // The pixels start after both headers and the palette: 14 + 40 + 1024 = 1078 for 8 bits, or 14 +
  // 12 + 768 = 794 in the core form.
  const auto offset = static_cast<uint32_t>(14 + info.size() + palette.size());
  std::string file = "BM";
  put(file, static_cast<uint32_t>(offset + px.size()), 4), put(file, 0, 4), put(file, offset, 4);
  return file + info + palette + px;
}

// The corner of a large file is read on its own (only its rows, cut to its width); it must
// decode to exactly the pixels the whole file gives there, in every stored form.
TEST(HostileFiles, BmpCornerDecodesAsTheWholeFile) {
  struct Form {
    int bpp;
    bool topDown, core, rle;
  } forms[] = {{1, false, false, false}, {4, false, false, false},  {8, false, false, false},
               {8, true, false, false},  {16, false, false, false}, {24, false, false, false},
               {24, true, false, false}, {32, false, false, false}, {24, false, true, false},
               {8, false, true, false},  {8, false, false, true}};
  // The picture is 14 x 9. Widths 5 and 13 end inside a byte at 1 bit, 13 also at 4 bits, and both
  // cut through a run in the run-length form. 40 x 40 reaches past both edges and must give the
  // whole picture, not a larger one.
  const std::pair<int32_t, int32_t> corners[] = {{5, 4}, {13, 9}, {13, 1}, {1, 9}, {40, 40}};
  TempDir dir;
  for (const Form& form : forms) {
    SCOPED_TRACE(std::to_string(form.bpp) + (form.topDown ? " top-down" : "") +
                 (form.core ? " core" : "") + (form.rle ? " RLE" : ""));
    WriteFile(dir.File("t.bmp"), AnyBmp(14, 9, form.bpp, form.topDown, form.core, form.rle));
    std::FILE* f = std::fopen(dir.File("t.bmp").c_str(), "rb");
    ASSERT_TRUE(f);
    Image whole(14, 9);
    ASSERT_TRUE(LoadBmpInto(f, whole));
    for (auto [cw, ch] : corners) {
      Image corner;
      // The same open file serves the full decode and every corner, so the result must not depend
      // on where the previous read left the file position.
      ASSERT_TRUE(LoadBmpCorner(f, cw, ch, corner)) << cw << "x" << ch;
      ASSERT_EQ(corner.Width, std::min(cw, 14));
      ASSERT_EQ(corner.Height, std::min(ch, 9));
      for (int32_t y = 0; y < corner.Height; ++y)
        for (int32_t x = 0; x < corner.Width; ++x)
          ASSERT_EQ(GetPixel(corner, x, y), GetPixel(whole, x, y))
              << cw << "x" << ch << " at " << x << "," << y;
    }
    std::fclose(f);
  }
  // Headers that lie about their own size or where the pixels start are not cut (the
  // header fields would be written past what was read); they are refused or decoded whole.
  for (uint32_t infoSize : {0xFFFFFFF5u, 16u, 3u}) {
    for (uint32_t offset : {3u, 30u, 54u}) {
      std::string file = AnyBmp(14, 9, 24, false, false, false);
      for (int i = 0; i < 4; ++i) file[14 + i] = static_cast<char>(infoSize >> (8 * i));
      for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<char>(offset >> (8 * i));
      WriteFile(dir.File("t.bmp"), file);
      std::FILE* f = std::fopen(dir.File("t.bmp").c_str(), "rb");
      ASSERT_TRUE(f);
      Image corner;
      // Either outcome is allowed. The test needs the call to return and, if it succeeds, to
      // deliver the width asked for.
      if (LoadBmpCorner(f, 1, 1, corner)) {
        EXPECT_EQ(corner.Width, 1);
      }
      std::fclose(f);
    }
  }
}

// [SECTION] Memory budget

std::string TrackRecord(const std::string& name, int segments) {
  std::string desc;
  // Splits the count into groups of at most 99: 150 becomes "f*99 f*51". The record is always
  // eight lines long, which the line number in the over-long line test relies on.
  for (; segments >= 99; segments -= 99) desc += "f*99 ";
  if (segments > 0) desc += "f*" + std::to_string(segments);
  return "track\n" + name + "\n0\n0\n0\n0\n" + desc + "\ntrackend\n";
}

TEST(HostileFiles, LoadStopsAtTheSegmentBudget) {
  Fixture f;
  // A and B fill the budget exactly, 150 + 150 = 300, which shows that the limit itself is still
  // allowed.
  f.w.Budget.MaxSegments = 300;
  f.Load(TrackRecord("A", 150) + TrackRecord("B", 150) + TrackRecord("C", 2) +
         TrackRecord("D", 2));
  EXPECT_EQ(FindTrack(f.w, "A"), 1);
  EXPECT_EQ(FindTrack(f.w, "B"), 2);
  EXPECT_EQ(FindTrack(f.w, "C"), 0);  // 302 segments: refused, and the load stops there
  EXPECT_EQ(FindTrack(f.w, "D"), 0);
  EXPECT_EQ(SegmentCount(f.w), 300);
  EXPECT_EQ(f.g.StatusText,
            "Error while loading - Track C passes the memory budget of 300 segments");
  // One dropped record, not two, is the sign that D was never tried: it would not have fitted
  // either.
  EXPECT_NE(f.LogText().find("Loaded: 2 tracks, 0 turnouts, 0 trains, 0 items - 1 record dropped"),
            std::string::npos);
}

TEST(HostileFiles, BitmapsStayWithinTheirBudget) {
  World w;
  // The budget counts each column at full capacity whatever the height: the 5 x 10 bitmap stored
  // below uses up all of it.
  w.Budget.MaxBitmapPixels = 5 * kBitmapCapacity;  // five columns
  EXPECT_EQ(ColorBmp(w, 1, "a", 3, 10, 1, 2, 3, 4), 0);
  // 3 + 3 columns would make six against a budget of five.
  EXPECT_EQ(ColorBmp(w, 2, "b", 3, 10, 1, 2, 3, 4), kBitmapOverBudget);
  EXPECT_EQ(w.Bitmaps[2]->Width, 0);  // unchanged: nothing was stored
  // The slot's own three columns must be left out of the sum, since they are replaced. Counting
  // them would give 3 + 5 = 8 and a refusal.
  EXPECT_EQ(ColorBmp(w, 1, "a2", 5, 10, 1, 2, 3, 4), 0);  // grows its own store to the budget
  EXPECT_EQ(ColorBmp(w, 2, "b", 0, 10, 1, 2, 3, 4), 0);   // no pixels: always fits
  EXPECT_EQ(BitmapPixelCount(w), 5 * kBitmapCapacity);

  TempDir dir;
  Image tile(2, 2, 0x123456);
  ASSERT_TRUE(SaveBmp24(dir.File("tile.bmp"), tile));
  // Loading from a file obeys the same budget as ColorBmp. The tile needs two columns, none are
  // free, and it fits once slot 1 is released.
  EXPECT_EQ(LoadBmp(w, dir.Path(), 3, "tile.bmp"), kBitmapOverBudget);
  EXPECT_EQ(w.Bitmaps[3]->Width, 0);
  w.Bitmaps[1].reset();
  EXPECT_EQ(LoadBmp(w, dir.Path(), 3, "tile.bmp"), 0);
}

TEST(HostileFiles, IniCommandPastTheBitmapBudgetEndsTheScript) {
  TempDir dir;
  World w;
  // Room for one column, while the script asks for a bitmap two wide. The amount is below one MiB,
  // so the message shows it as 0.
  w.Budget.MaxBitmapPixels = kBitmapCapacity;
  Control g;
  g.DataDir = dir.Path();
  View v;
  RecordingUi ui;
  WriteFile(dir.File("trainini.txt"), "colorbmp\n1\nbig\n2\n2\n0\n0\n0\n0\nbitmaptime\n5\n");
  EXPECT_EQ(RunIniScript(w, g, v, ui), IniResult::Fatal);
  EXPECT_NE(ui.shown.find("*** Error\n*** can't load big: map bitmaps would pass their memory "
                          "budget of 0 MiB\n<key>\n"),
            std::string::npos)
      << ui.shown;
  // The value a new Control starts with, so the bitmaptime command after the failed one did not
  // run.
  EXPECT_EQ(g.BitmapTime, 20);
}

// [SECTION] The load summary

TEST(HostileFiles, LoadSummaryShowsDroppedRecords) {
  Fixture f;
  // Stub has a single segment, too few to carry the train. The item with the unknown model counts
  // both as a loaded item and in the note about models, and the text switches between singular and
  // plural.
  f.Load(TrackRecord("A", 10) + TrackRecord("Stub", 1) +
         "train\nLoco\nStub\n3\n1\n0\n0\n0\n"        // too few segments: dropped
         "turnout\nA\n2\nNowhere\n3\n1\n"            // unknown track: dropped
         "place\nNoSuchModel\n1\n2\n0\n3\n4\n0\n5\n6\n");  // unknown model: kept
  EXPECT_EQ(f.g.StatusText,
            "Loaded: 2 tracks, 0 turnouts, 0 trains, 1 item - 2 records dropped, "
            "1 record with an unknown model, see trainlog.txt");
  std::string log = f.LogText();
  for (const char* line : {"Load Train [Loco] dropped: track has fewer than two segments",
                           "Turnout dropped: unknown track", "Item kept: unknown model [NoSuchModel]"})
    EXPECT_NE(log.find(line), std::string::npos) << line;

  Fixture clean;  // nothing dropped: the status line is left alone, the log sums up
  clean.Load(TrackRecord("A", 10));
  EXPECT_EQ(clean.g.StatusText, "");
  EXPECT_NE(clean.LogText().find("Loaded: 1 track, 0 turnouts, 0 trains, 0 items\r\n"),
            std::string::npos);

  Fixture stopped;  // an error that stops the load keeps its own message
  stopped.Load(TrackRecord("A", 10) + TrackRecord("A", 10));
  EXPECT_EQ(stopped.g.StatusText, "Error while loading - Track with same name exist: A");
}

TEST(HostileFiles, LoadLogNamesTheSlotEachTrainTakes) {
  Fixture saved;
  saved.w.Tracks[1] = BuildTrack(saved.log, "A", "f*8c", 0, 0, 0, 0);
  // Fills slots 1 to 5. Deleting 1, 2 and 4 leaves trains in slots 3 and 5, so the saved file
  // holds slot numbers with gaps.
  for (int i = 0; i < 5; ++i) NewTrain(saved.w, saved.log, 1, 10, 1, 1);
  for (int i : {1, 2, 4}) DeleteTrain(saved.w, saved.log, saved.g, saved.v, i);
  const std::string file = saved.Saved();

  Fixture f;  // slot 3 is taken: that train goes to the lowest free slot instead
  f.w.Tracks[1] = BuildTrack(Log(), "B", "f*8c", 0, 0, 0, 0);
  // The last argument asks for slot 3. The setup logs to a separate Log, so the text searched
  // below comes from the load alone.
  NewTrain(f.w, Log(), 1, 10, 1, 1, 3);
  f.Load(file);
  ASSERT_TRUE(f.w.Trains[1] && f.w.Trains[5]);
  const std::string log = f.LogText();
  // The train saved in slot 3 moves to 1, the lowest free slot, while the other keeps its own slot
  // 5. Simply filling free slots in order would have put it in 2, which the last check rules out.
  EXPECT_NE(log.find("New Train(1)\r\n  Track=A\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("New Train(5)\r\n  Track=A\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("New Train(2)"), std::string::npos) << log;
}

// [SECTION] Over-long lines

TEST(HostileFiles, OverlongLineIsReportedWithItsNumber) {
  const size_t limit = LineReader::kMaxLineLength;
  struct Case {
    std::string line;
    int overlong;
  } cases[] = {
      {std::string(limit, 'f'), 0},
      {std::string(limit, 'f') + "\r", 0},
      {std::string(limit + 1, 'f'), 2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.File("t.txt"), "first\n" + c.line + "\nlast\n");
    LineReader in;
    ASSERT_TRUE(in.Open(dir.File("t.txt")));
    in.ReadTextLine();
    EXPECT_EQ(in.ReadTextLine().size(), limit);
    // Getting "last" here shows that the excess of the long line was skipped rather than handed
    // out as a line of its own.
    EXPECT_EQ(in.ReadTextLine(), "last");
    EXPECT_EQ(in.OverlongLine(), c.overlong);
  }

  Fixture f;
  f.Load(TrackRecord("A", 2) + "track\nB\n0\n0\n0\n0\n" + std::string(limit + 5, 'f') +
         "\ntrackend\n" + TrackRecord("C", 2));
  EXPECT_EQ(FindTrack(f.w, "A"), 1);
  EXPECT_EQ(FindTrack(f.w, "B"), 0);
  EXPECT_EQ(FindTrack(f.w, "C"), 0);
  EXPECT_EQ(f.g.StatusText, "Error while loading - line 15 is longer than 1048576 characters");

  TempDir dir;
  World w;
  Control g;
  g.DataDir = dir.Path();
  View v;
  RecordingUi ui;
  // The # brings the line to one character over the limit. A comment is not exempt, as the length
  // is judged before the content matters.
  WriteFile(dir.File("trainini.txt"), "# ok\n#" + std::string(limit, 'x') + "\nbitmaptime\n5\n");
  EXPECT_EQ(RunIniScript(w, g, v, ui), IniResult::Fatal);
  EXPECT_EQ(ui.shown, "*** Error\n*** line 2 is longer than 1048576 characters\n<key>\n");
}

}  // namespace
}  // namespace velmora
