/*
 * Feeds scripts to RunIniScript and compares three things: the returned IniResult, the console
 * transcript gathered by RecordingUi, and the values left in World and Control. Scripts go into a
 * temporary data directory under the one name the interpreter looks for, and bitmaps they load
 * must be written there before the run. The transcript is compared as exact text in most tests, so
 * any change of wording, line counting or number format shows up here. The last test runs the
 * script in the source tree's data directory instead.
 */
#include <gtest/gtest.h>

#include "io/ini_script.h"
#include "platform/bmp.h"
#include "recording_ui.h"
#include "test_support.h"

namespace velmora {
namespace {

using test::TempDir;
using test::WriteFile;

using test::RecordingUi;
using namespace std::string_literals;

// Each test, and each case of a table, builds a new fixture, so the default settings hold at the
// start and nothing carries over from an earlier script.
struct IniFixture {
  TempDir dir;
  World w;
  Control g;
  View v;
  RecordingUi ui;
  // RunIniScript is given no path: it finds trainini.txt, and the bitmaps a script names, through
  // DataDir, which therefore has to be set before the first run.
  IniFixture() { g.DataDir = dir.Path(); }
  IniResult Run(const std::string& script) {
    WriteFile(dir.File("trainini.txt"), script);
    return RunIniScript(w, g, v, ui);
  }
};

// A missing script is no failure: the user confirms with a key, the result is Ok and the defaults
// stay. Ok alone therefore does not prove that a script was run.
TEST(RunIniScript, MissingScriptKeepsDefaults) {
  IniFixture f;
  EXPECT_EQ(RunIniScript(f.w, f.g, f.v, f.ui), IniResult::Ok);
  EXPECT_EQ(f.ui.shown, "\nError: can't open ini file\n" + f.dir.File("trainini.txt") +
                            "\n\nProceed with default values\n <press Enter>\n<key>\n<clear>\n");
  EXPECT_EQ(f.g.BitmapTime, 20);
  EXPECT_EQ(f.g.ZoomMin, 10);
  EXPECT_EQ(f.g.ZoomMax, 100000);
  EXPECT_EQ(f.g.GroundColor, 0x106010u);
}

TEST(RunIniScript, RunsEveryCommandInAnyLetterCase) {
  IniFixture f;
  ASSERT_TRUE(SaveBmp24(f.dir.File("tile.bmp"), Image(2, 2, 0x123456)));
  IniResult r = f.Run(
      "# comment\r\n\r\n  LoadBMP  \r\n1\r\ntile.bmp\r\n"
      "colorbmp\n2\ngrad\n4\n3\n0xFF0000\n0x00FF00\n0x0000FF\n0xFFFFFF\n"
      "NEWMAP\n3\ntile here\n1\n1_000_000\n-5\n-1000\n100\n1000\n"
      "bitmaptime\n15 # ms\nZoomLimit\n5\n500\nGROUNDCOLOR\n0x204020\n");
  EXPECT_EQ(r, IniResult::Ok);
  // Commands are echoed in the letter case of the script, while numbers are printed in decimal
  // after parsing: 0xFF0000 becomes 16711680 and 1_000_000 becomes 1000000. The zoom line shows
  // the limits after clamping, 10 and 1000 for the 5 and 500 given.
  EXPECT_EQ(f.ui.shown,
            "processing line 3: LoadBMP\nExec LoadBmp(1,tile.bmp)\n"
            "processing line 6: colorbmp\n"
            "Exec ColorBmp(2,grad,4,3,16711680,65280,255,16777215)\n"
            "processing line 15: NEWMAP\nExec NewMap(3,tile here,1,1000000,-5,-1000,100,1000)\n"
            "processing line 24: bitmaptime\nSet Bitmap time limit(15)\n"
            "processing line 26: ZoomLimit\nSet zoom limit(10,1000)\n"
            "processing line 29: GROUNDCOLOR\nSet GroundColor(2113568)\n");
  ASSERT_TRUE(f.w.Bitmaps[1] && f.w.Bitmaps[2] && f.w.Maps[3]);
  EXPECT_EQ(f.w.Bitmaps[1]->Width, 2);
  EXPECT_EQ(f.w.Bitmaps[1]->At(1, 1), 0x123456u);
  EXPECT_EQ(f.w.Bitmaps[2]->Name, "grad");
  EXPECT_EQ(f.w.Bitmaps[2]->Height, 3);
  const MapPlacement& m = *f.w.Maps[3];
  EXPECT_EQ(m.Bitmap, 1);
  EXPECT_EQ(m.X0, 1000000);
  EXPECT_EQ(m.Y0, -5);
  EXPECT_EQ(m.Res, -1000);  // mirrored, not refused
  EXPECT_EQ(m.MinScale, 100);
  EXPECT_EQ(m.MaxScale, 1000);
  EXPECT_EQ(f.g.BitmapTime, 15);
  EXPECT_EQ(f.g.GroundColor, 0x204020u);
}

// The minimum is held within 10..10000 and the maximum within 1000..1000000, so 5 and 500 become
// 10 and 1000. A maximum below the minimum is replaced by ten times the minimum: 5000 and 2000
// give 5000 and 50000. The pair 800 and 1000 stays as it is, since the maximum need not be ten
// times larger.
TEST(RunIniScript, ZoomLimitClamping) {
  struct Case {
    const char* min;
    const char* max;
    int32_t zoomMin, zoomMax;
  } cases[] = {
      {"5", "500", 10, 1000},         {"20000", "50000", 10000, 50000},
      {"800", "1000", 800, 1000},     {"5000", "2000", 5000, 50000},
      {"-99999999999", "1e99", 10, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min) + " " + c.max);
    IniFixture f;
    EXPECT_EQ(f.Run(std::string("zoomlimit\n") + c.min + "\n" + c.max + "\n"), IniResult::Ok);
    EXPECT_EQ(f.g.ZoomMin, c.zoomMin);
    EXPECT_EQ(f.g.ZoomMax, c.zoomMax);
    EXPECT_NE(f.ui.shown.find("Set zoom limit(" + std::to_string(c.zoomMin) + "," +
                              std::to_string(c.zoomMax) + ")\n"),
              std::string::npos);
  }
}

// A command behind "#" is a comment too, so not even a "processing line" message appears.
TEST(RunIniScript, CommentsOnlyChangeNothing) {
  IniFixture f;
  EXPECT_EQ(f.Run("# a\n\n   \n#bitmaptime\n"), IniResult::Ok);
  EXPECT_EQ(f.ui.shown, "");
}

// Every fatal error stops the script (the trailing bitmaptime never runs), prints its
// lines and waits for one key.
TEST(RunIniScript, FatalErrors) {
  struct Case {
    std::string script;
    const char* printed;
  } cases[] = {
      {"loadbmp 1\n", "Error in trainini.txt, line 1\n loadbmp 1\n"},
      {"\n# ok\nfoo\n", "Error in trainini.txt, line 3\n foo\n"},
      {"bitmaptime\n# ten\n",
       "processing line 1: bitmaptime\n*** Error\n*** invalid number format in line 2\n#\n"},
      {"zoomlimit\n10\n\n",
       "processing line 1: zoomlimit\n*** Error\n*** invalid number format in line 3\n\n"},
      {"loadbmp\n1\nmissing.bmp\n",
       "processing line 1: loadbmp\nExec LoadBmp(1,missing.bmp)\n*** Error\n"
       "*** can't load missing.bmp\n"},
      {"loadbmp\n1\ntile.bmp\0.txt\n"s,
       "processing line 1: loadbmp\nExec LoadBmp(1,tile.bmp\\0.txt)\n*** Error\n"
       "*** can't load tile.bmp\\0.txt: the file name holds a NUL byte\n"},
      {"loadbmp\n1001\nx.bmp\n",
       "processing line 1: loadbmp\nExec LoadBmp(1001,x.bmp)\n*** Error\n"
       "*** invalid slot 1001 (0..1000) in line 3\n"},
      {"colorbmp\n-1\nc\n1\n1\n0\n0\n0\n0\n",
       "processing line 1: colorbmp\nExec ColorBmp(-1,c,1,1,0,0,0,0)\n*** Error\n"
       "*** invalid slot -1 (0..1000) in line 9\n"},
      {"colorbmp\n1\nc\n1\n1\n0\n0\n0\n0\nnewmap\n1\nt\n1\n0\n0\n0\n1\n9\n",
       "processing line 1: colorbmp\nExec ColorBmp(1,c,1,1,0,0,0,0)\n"
       "processing line 10: newmap\nExec NewMap(1,t,1,0,0,0,1,9)\n*** Error\n"
       "*** invalid map resolution 0 in line 18\n"},
      {"newmap\n1\nt\n5000\n0\n0\n10\n1\n9\n",
       "processing line 1: newmap\nExec NewMap(1,t,5000,0,0,10,1,9)\n*** Error\n"
       "*** invalid slot 5000 (0..1000) in line 9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    IniFixture f;
    // The tile exists in every case. A file name cut at its NUL byte would find it and load, so
    // the NUL case can fail only through the check for that byte.
    ASSERT_TRUE(SaveBmp24(f.dir.File("tile.bmp"), Image(2, 2, 0x123456)));
    EXPECT_EQ(f.Run(c.script + "\nbitmaptime\n5\n"), IniResult::Fatal);
    EXPECT_EQ(f.ui.shown, std::string(c.printed) + "<key>\n");
    EXPECT_EQ(f.g.BitmapTime, 20);
    // The refused newmap cases aim at slot 1, which must stay empty: the checks come before the
    // map is stored.
    EXPECT_FALSE(f.w.Maps[1]);
  }
}

TEST(RunIniScript, ArgumentMissingAtTheEndOfTheFile) {
  IniFixture f;
  EXPECT_EQ(f.Run("groundcolor\r\n"), IniResult::Fatal);
  EXPECT_EQ(f.ui.shown,
            "processing line 1: groundcolor\n*** Error\n*** invalid number format in line 2\n"
            "\n<key>\n");
  EXPECT_EQ(f.g.GroundColor, 0x106010u);
}

TEST(RunIniScript, SampleScriptPlacesTilesUnderTheBuiltinWorld) {
  World w;
  Control g;
  g.DataDir = std::string(VELMORA_SOURCE_DIR) + "/data/";
  View v;
  RecordingUi ui;
  ASSERT_EQ(RunIniScript(w, g, v, ui), IniResult::Ok) << ui.shown;
  // A missing script also returns Ok, but prints "Error: can't open ini file". This check keeps
  // the test from passing when the script is not found.
  EXPECT_EQ(ui.shown.find("Error"), std::string::npos) << ui.shown;
  int tiles = 0;
  for (const auto& m : w.Maps) {
    if (!m) continue;
    ASSERT_TRUE(w.Bitmaps[m->Bitmap]);
    EXPECT_GT(w.Bitmaps[m->Bitmap]->Width, 0);
    // The built-in tracks lie within x 1,000,060,000..1,001,965,000 and
    // y 1,000,050,000..1,001,130,000; the tiles together must cover that box.
    if (m->Bitmap >= 1 && m->Bitmap <= 6) ++tiles;
  }
  EXPECT_EQ(tiles, 6);
  // Only the two outer corners are compared, through maps 2 and 7. Whoever renumbers the maps in
  // the sample script has to change these slots as well.
  EXPECT_LE(w.Maps[2]->X0, 1000060000);
  EXPECT_LE(w.Maps[2]->Y0, 1000050000);
  EXPECT_GE(w.Maps[7]->X0 + 127 * w.Maps[7]->Res, 1001965000);
  EXPECT_GE(w.Maps[7]->Y0 + 127 * w.Maps[7]->Res, 1001130000);
}

}  // namespace
}  // namespace velmora
