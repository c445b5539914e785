// Opening a layout with the real binary: the examples by argument, a layout without a
// view, layouts that can't be read, the plan export's messages and exit status, and the
// save key writing both files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace velmora {
namespace {

using test::ReadFile;
using test::RunVelmora;
using test::TempDir;
using test::WriteFile;

namespace fs = std::filesystem;

constexpr uint32_t kRail = 0x606080;
constexpr uint32_t kRedTrain = 0x802020, kBlueTrain = 0x4040E0, kBrownCar = 0x808040;
constexpr uint32_t kHouse = 0x801515, kRailStation = 0x404030, kForest = 0x008040, kSignalBox = 0x806040;

std::string ExampleDir(const std::string& name) { return std::string(VELMORA_SOURCE_DIR) + "/examples/" + name; }

void CopyDir(const std::string& from, const std::string& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Pixels of `color` in the rectangle [x0, x1) x [y0, y1) of a PNG file.
int CountColor(const std::string& png, uint32_t color, int x0 = 0, int y0 = 0, int x1 = 1 << 20, int y1 = 1 << 20) {
  const Image image = test::ReadPng(png);
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(image.Height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.Width, x1); ++x) n += (image.Row(y)[x] & 0xFFFFFF) == color;
  return n;
}

// The records of a data file: its record keywords, trimmed, in any letter case.
int RecordsIn(const std::string& text) {
  static const std::regex keyword("^[ \\t]*(track|turnout|train|place)[ \\t]*\\r?$", std::regex::icase | std::regex::multiline);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), keyword), std::sregex_iterator()));
}

// Every "# Speed" line of a data file set to 0, so a layout saved twice is the same.
std::string Stopped(std::string text) {
  return std::regex_replace(text, std::regex("  -?[0-9]+ *# Speed"), "  0           # Speed");
}

struct Split {
  int ExitCode = -1;
  std::string Out, Err;
};
// The program run with stdout and stderr apart (in a sanitizer build without the leak
// checker's summary of suppressions, which would be read as the program's messages).
Split RunSplit(const TempDir& dir, const std::string& args) {
  const std::string cmd = "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " + std::string(VELMORA_BINARY) + " " +
                          args + " >" + dir.File("out.txt") + " 2>" + dir.File("err.txt") + " </dev/null";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir.File("out.txt")), ReadFile(dir.File("err.txt"))};
}

struct ExampleCase {
  const char* name;
  std::vector<uint32_t> trains;  // colours of the trains' models, in the window at start
  std::vector<uint32_t> items;   // colours of the items' models, on the plan
};

// Every example opened by its directory loads every record of its file, draws its trains
// and items with their models, and saves what it loaded: a second start on the saved files
// saves the same bytes, and --data-dir with Delete, "y", "f", "y" gives the same world.
TEST(OpenLayoutTest, EveryExampleOpensWholeWithItsTrainsAndItemsDrawn) {
  const ExampleCase cases[] = {
      {"figure-eight", {kRedTrain, kBrownCar}, {kForest}},
      {"first-oval", {kBlueTrain, kBrownCar}, {}},
      {"models-and-map", {kBlueTrain, kBrownCar}, {kHouse, kSignalBox}},
      {"shunting-yard", {kRedTrain, kBrownCar}, {kHouse}},
      {"station", {kRedTrain, kBlueTrain, kBrownCar}, {kRailStation}},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir shipped, opened, loaded;
    CopyDir(ExampleDir(c.name), shipped.Path());
    const std::string file = ReadFile(shipped.File("traindat.txt"));
    WriteFile(shipped.File("s.txt"), "pass 3\nscreenshot " + shipped.File("shot.png") + "\n");
    ASSERT_EQ(RunVelmora(shipped.Path() + " --headless --seed 1 --script " + shipped.File("s.txt")).ExitCode, 0);
    const std::string log = ReadFile(shipped.File("trainlog.txt"));
    const std::smatch loadedLine = [&] {
      std::smatch m;
      std::regex_search(log, m, std::regex("Loaded: ([0-9]+) tracks?, ([0-9]+) turnouts?, ([0-9]+) trains?, ([0-9]+) items?(.*)\r\n"));
      return m;
    }();
    ASSERT_FALSE(loadedLine.empty()) << log;
    EXPECT_EQ(loadedLine[5].str(), "");  // nothing dropped, no unknown model
    int records = 0;
    for (int i = 1; i <= 4; ++i) records += std::stoi(loadedLine[i].str());
    EXPECT_EQ(records, RecordsIn(file));
    for (uint32_t color : c.trains)
      EXPECT_GT(CountColor(shipped.File("shot.png"), color), 20) << std::hex << color;

    const Split plan = RunSplit(shipped, "--export-plan " + shipped.File("plan.png") + " --plan-width 640 --seed 1 " +
                                             shipped.Path());
    EXPECT_EQ(plan.ExitCode, 0) << plan.Err;
    EXPECT_EQ(plan.Err, "");
    // The plan the guide shows for the example (drawn alike by make_docs): trains and items.
    // At 640 pixels a locomotive is a few pixels, most of them blended with its edges, so a
    // train counts from 4 pixels of its own colour (none without it).
    for (uint32_t color : c.trains) EXPECT_GT(CountColor(shipped.File("plan.png"), color), 3) << std::hex << color;
    for (uint32_t color : c.items) EXPECT_GT(CountColor(shipped.File("plan.png"), color), 20) << std::hex << color;

    // Standing trains, so that two saves of one world are alike to the byte.
    for (const TempDir* d : {&opened, &loaded}) {
      CopyDir(ExampleDir(c.name), d->Path());
      WriteFile(d->File("traindat.txt"), Stopped(file));
    }
    const std::string save = "key F\nkey y\npass 2\n";
    WriteFile(opened.File("s.txt"), "pass 1\n" + save);
    ASSERT_EQ(RunVelmora(opened.Path() + " --headless --seed 1 --script " + opened.File("s.txt")).ExitCode, 0);
    const std::string data = ReadFile(opened.File("traindat.txt")), models = ReadFile(opened.File("trainmod.txt"));
    EXPECT_EQ(RecordsIn(data), RecordsIn(file));
    EXPECT_EQ(data.find("Train\r\n  \r\n"), std::string::npos);  // no train without its model's name
    EXPECT_EQ(data.find("place\r\n  \r\n"), std::string::npos);
    for (const char* builtIn : {"House", "Rail Station", "Forest", "Red Train", "Blue Train", "Brown Car"})
      EXPECT_NE(models.find("model\r\n  " + std::string(builtIn) + "\r\n"), std::string::npos) << builtIn;
    ASSERT_EQ(RunVelmora(opened.Path() + " --headless --seed 1 --script " + opened.File("s.txt")).ExitCode, 0);
    EXPECT_EQ(ReadFile(opened.File("traindat.txt")), data);
    EXPECT_EQ(ReadFile(opened.File("trainmod.txt")), models);

    WriteFile(loaded.File("s.txt"), "pass 2\nkey Delete\nkey y\npass 2\nkey f\nkey y\npass 1\n" + save);
    ASSERT_EQ(RunVelmora("--data-dir " + loaded.Path() + " --headless --seed 1 --script " + loaded.File("s.txt")).ExitCode,
              0);
    EXPECT_EQ(ReadFile(loaded.File("traindat.txt")), data);
    EXPECT_EQ(ReadFile(loaded.File("trainmod.txt")), models);
  }
}

// A layout saved without its view opens with its tracks in the main view, not on the
// grass where the built-in world was.
TEST(OpenLayoutTest, ALayoutWithoutAViewShowsItsTracks) {
  TempDir dir;
  CopyDir(ExampleDir("first-oval"), dir.Path());
  std::string file = ReadFile(dir.File("traindat.txt"));
  ASSERT_NE(file.find("\r\nview\r\n"), std::string::npos);
  WriteFile(dir.File("traindat.txt"), file.substr(0, file.find("\r\nview\r\n") + 2));
  WriteFile(dir.File("s.txt"), "pass 3\nscreenshot " + dir.File("shot.png") + "\n");
  ASSERT_EQ(RunVelmora(dir.Path() + " --headless --seed 1 --script " + dir.File("s.txt")).ExitCode, 0);
  // The main view above its panels: the oval's rails on all four sides of its middle.
  const std::string shot = dir.File("shot.png");
  EXPECT_GT(CountColor(shot, kRail, 1, 1, 240, 340), 100);
  EXPECT_GT(CountColor(shot, kRail, 240, 1, 479, 340), 100);
  EXPECT_GT(CountColor(shot, kRail, 1, 1, 479, 170), 100);
  EXPECT_GT(CountColor(shot, kRail, 1, 170, 479, 340), 100);
}

// A traindat.txt that is there but can't be read ends the start with the reason on the
// screen, in the log and on stderr; nothing poses as the layout and nothing is written
// over it. The plan export writes nothing for it.
TEST(OpenLayoutTest, AnUnreadableLayoutIsSaidAndNothingPosesAsIt) {
  const struct {
    const char* name;
    void (*make)(const std::string& path);
    const char* reason;
  } cases[] = {
      {"dangling link", [](const std::string& p) { fs::create_symlink("nowhere.txt", p); }, "No such file or directory"},
      {"link loop", [](const std::string& p) { fs::create_symlink("traindat.txt", p); },
       "Too many levels of symbolic links"},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "it is a FIFO, not a regular file"},
      {"directory", [](const std::string& p) { fs::create_directory(p); }, "Is a directory"},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "it is a device, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.File("trainini.txt"), "");
    const std::string data = dir.File("traindat.txt");
    c.make(data);
    const std::string message = "Error - Can't open layout " + data + ": " + c.reason;
    WriteFile(dir.File("s.txt"), "screenshot " + dir.File("shot.png") + "\nkey Enter\npass 2\nkey F\nkey y\npass 2\n");
    const Split run = RunSplit(dir, dir.Path() + " --headless --script " + dir.File("s.txt"));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "velmora: " + message + "\n");
    EXPECT_NE(ReadFile(dir.File("trainlog.txt")).find("\r\n" + message + "\r\n"), std::string::npos);
    // On screen: the message at the top of the window (a long path wraps), no world.
    EXPECT_GT(CountColor(dir.File("shot.png"), 0xEEEEEE, 0, 0, 640, 16), 150);
    EXPECT_EQ(CountColor(dir.File("shot.png"), 0xEEEEEE, 0, 64, 640, 480), 0);
    EXPECT_EQ(CountColor(dir.File("shot.png"), kRail), 0);
    EXPECT_FALSE(fs::exists(dir.File("trainmod.txt")));  // no save ran
    std::error_code ec;
    EXPECT_FALSE(fs::is_regular_file(data, ec));

    const Split plan = RunSplit(dir, "--export-plan " + dir.File("p.svg") + " " + dir.Path());
    EXPECT_EQ(plan.ExitCode, 1);
    EXPECT_NE(plan.Err.find("velmora: " + message + "\n"), std::string::npos) << plan.Err;
    EXPECT_FALSE(fs::exists(dir.File("p.svg")));
  }
}

std::string Track(const std::string& name, const std::string& x = "1000000000") {
  return "track\r\n  " + name + "\r\n  " + x + "\r\n  1000000000\r\n  0\r\n  0\r\n  f*10c\r\ntrackend\r\n";
}

// --export-plan says every problem of the load on stderr; a layout that could not be read
// whole gives status 1 and no file, dropped records are counted and the plan written.
TEST(ExportPlanTest, LoadProblemsAreSaidAndALayoutNotReadWholeWritesNothing) {
  const struct {
    const char* name;
    std::string data;
    int status;
    std::vector<std::string> said;  // lines of stderr, after "velmora: "
  } cases[] = {
      {"two tracks of one name", "version\r\n  0.34\r\n" + Track("A") + Track("A"), 1,
       {"DIR/traindat.txt: line 11: Error while loading - Track with same name exist: A",
        "the layout in DIR/ could not be read whole: no plan written"}},
      {"a malformed number", "version\r\n  0.34\r\n" + Track("A", "q100"), 1,
       {"*** Error", "*** invalid number format in line 5", "q100",
        "the layout in DIR/ could not be read whole: no plan written"}},
      {"a line over 1 MiB", "version\r\n  0.34\r\n" + Track("A") + std::string((1 << 20) + 10, 'x') + "\r\n", 1,
       {"DIR/traindat.txt: line 11: Error while loading - line 11 is longer than 1048576 characters",
        "the layout in DIR/ could not be read whole: no plan written"}},
      {"records dropped and an unknown model",
       "version\r\n  0.34\r\n" + Track("A") +
           "Turnout\r\n  A\r\n  2\r\n  B\r\n  3\r\n  1\r\n"
           "place\r\n  Signal Tower\r\n  1000000000\r\n  1000000000\r\n  0\r\n  1000010000\r\n  1000000000\r\n  0\r\n"
           "  0xFF0000\r\n  4\r\n",
       0,
       {"DIR/traindat.txt: line 11: Turnout dropped: unknown track",
        "DIR/traindat.txt: line 17: Item kept: unknown model Signal Tower, drawn as House",
        "1 record of DIR/traindat.txt dropped: the plan shows the rest"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.File("trainini.txt"), "");
    WriteFile(dir.File("traindat.txt"), c.data);
    const Split run = RunSplit(dir, "--export-plan " + dir.File("p.png") + " --plan-width 256 " + dir.Path());
    EXPECT_EQ(run.ExitCode, c.status);
    std::string expected;
    for (const std::string& line : c.said)
      expected += "velmora: " + std::regex_replace(line, std::regex("DIR/"), dir.Path()) + "\n";
    EXPECT_EQ(run.Err, expected);
    EXPECT_EQ(fs::exists(dir.File("p.png")), c.status == 0);
  }
}

// An output name that is a FIFO or a directory is refused with the reason, for each format.
TEST(ExportPlanTest, OutputThatIsNotAFileIsRefusedWithTheReason) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "");
  for (const char* name : {"p.png", "p.svg", "p.pdf"}) {
    const std::string fifo = dir.File(std::string("fifo-") + name), folder = dir.File(std::string("dir-") + name);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(folder);
    for (const auto& [path, reason] : {std::pair{fifo, "it is a FIFO, not a regular file"},
                                       std::pair{folder, "Is a directory"}}) {
      const Split run = RunSplit(dir, "--export-plan " + path + " --data-dir " + dir.Path());
      EXPECT_EQ(run.ExitCode, 1) << path;
      EXPECT_EQ(run.Err, "velmora: Can't write " + path + ": " + reason + "\n");
    }
  }
}

// "F" writes the model file even when the data file can't be written, and says so for
// the data file.
TEST(SaveKeyTest, TheModelFileIsWrittenWhenTheDataFileCannotBe) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "");
  WriteFile(dir.File("traindat.txt"), "the user's layout, read-only");
  ASSERT_EQ(chmod(dir.File("traindat.txt").c_str(), 0444), 0);
  // The screenshot is taken while the data file's error waits for its key.
  WriteFile(dir.File("s.txt"),
            "pass 2\nkey F\nkey y\npass 1\nscreenshot " + dir.File("shot.png") + "\nkey Enter\npass 2\n");
  ASSERT_EQ(RunVelmora("--data-dir " + dir.Path() + " --headless --seed 1 --script " + dir.File("s.txt")).ExitCode, 0);
  EXPECT_EQ(ReadFile(dir.File("traindat.txt")), "the user's layout, read-only");
  EXPECT_NE(ReadFile(dir.File("trainmod.txt")).find("model\r\n  House\r\n"), std::string::npos);
  EXPECT_GT(CountColor(dir.File("shot.png"), 0x000080, 0, 0, 640, 16), 100);  // "Error - Can't save file ..."
}


// A layout whose load stopped (here at a second track named like the first) is not saved
// over without a second question: what the load left out would be gone with the file.
TEST(SaveKeyTest, ALayoutReadInPartIsReplacedOnlyWhenTheUserSaysSo) {
  const std::string track = "track\r\n  North\r\n  1000000000\r\n  1000000000\r\n  0\r\n  0\r\n  ffff\r\ntrackend\r\n";
  const std::string layout = track + track;
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    TempDir dir;
    WriteFile(dir.File("trainini.txt"), "");
    WriteFile(dir.File("traindat.txt"), layout);
    // Enter answers the load's error; then F, y and the answer to the second question.
    WriteFile(dir.File("s.txt"), "key Enter\npass 2\nkey F\nkey y\npass 1\nscreenshot " + dir.File("shot.png") +
                                     "\nkey " + answer + "\npass 2\n");
    ASSERT_EQ(RunVelmora("--headless --seed 1 --script " + dir.File("s.txt") + " " + dir.Path()).ExitCode, 0);
    EXPECT_GT(CountColor(dir.File("shot.png"), 0x303030, 120, 200, 360, 280), 8000);  // the question's box
    const std::string saved = ReadFile(dir.File("traindat.txt"));
    if (std::string(answer) == "n") {
      EXPECT_EQ(saved, layout);
    } else {
      EXPECT_NE(saved, layout);
      EXPECT_NE(saved.find("North"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace velmora
