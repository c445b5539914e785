// Session recording: a session read through the recorder, replayed from the written
// script on the headless backend, must hand the program the same input pass for pass.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/timing.h"
#include "app_fake_platform.h"
#include "models/builders.h"
#include "platform/headless_platform.h"
#include "platform/recorder.h"
#include "render/frame.h"
#include "sim/train_motion.h"
#include "test_support.h"
#include "world/builtin_world.h"
#include "world/view.h"

namespace velmora {
namespace {

using test::FakePlatform;

std::string Show(const std::string& key) {
  std::string out;
  for (unsigned char c : key) out += c > 32 && c < 127 ? std::string(1, c) : "<" + std::to_string(c) + ">";
  return out;
}

std::string Clock(Platform& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " t=%a", p.Timer());
  return buf;
}

// Reads input and sleeps the way the program does: a key wait at start-up, then per pass
// the mouse and one key (two for Shift+TAB) and a 10 ms pause; "F" opens a yes/no wait
// and F1 the help page. Returns what was read and the clock, one line per read.
std::vector<std::string> RunSession(Platform& p) {
  std::vector<std::string> trace;
  std::string first;
  while ((first = p.ReadKey(true)).empty()) p.Sleep(10);
  trace.push_back("startup " + Show(first) + Clock(p));
  for (int pass = 1; pass <= 1000; ++pass) {
    p.BeginPass();
    trace.push_back(std::to_string(pass) + Clock(p));
    MouseState m = p.ReadMouse();
    std::string where = m.X < 0 ? "out" : std::to_string(m.X) + "," + std::to_string(m.Y) + " b" +
                                              std::to_string(m.Buttons);
    trace.push_back(std::to_string(pass) + " mouse " + where + " w" + std::to_string(m.Wheel));
    std::string key = p.ReadKey(false);
    if (key == "\xFF\x0F") key += p.ReadKey(false);
    if (!key.empty()) trace.push_back(std::to_string(pass) + " key " + Show(key));
    if (key == "F") {
      for (std::string k;;) {
        p.Sleep(50);
        k = p.ReadKey(true);
        if (!k.empty()) trace.push_back(std::to_string(pass) + " modal " + Show(k));
        if (k == "y" || k == "Y" || k == "n" || k == "\x1b") break;
      }
    }
    if (key == "\xFF;") {
      std::string k;
      do p.Sleep(10);
      while ((k = p.ReadKey(true)).empty());
      trace.push_back(std::to_string(pass) + " modal " + Show(k));
    }
    if (key == "\x1b") break;
    p.Sleep(10);
  }
  return trace;
}

struct PassInput {
  MouseState mouse;
  std::vector<std::string> keys;
};

// A live session: the mouse changes only on listed passes; keys are queued per pass.
std::unique_ptr<FakePlatform> LiveSession() {
  auto live = std::make_unique<FakePlatform>();
  live->keys = {"", "", "k"};  // answered at start-up, before the first pass
  static const std::map<int, PassInput> plan = {
      {1, {{100, 100, 0, 0}, {}}},
      {5, {{100, 100, 0, 1}, {"g"}}},
      {12, {{120, 110, 0, 1}, {}}},
      {21, {{120, 110, 2, 0}, {}}},
      {22, {{-1, -1, 1, 1}, {}}},  // out, buttons still reported, wheel moved back
      {23, {{-1, -1, 1, 0}, {"\xFF\x0F", "\t"}}},
      {24, {{-1, -1, 1, 0}, {"F", "", "", "x", "Y"}}},  // the user thinks, types x, then Y
      {25, {{-1, -1, 1, 0}, {" "}}},
      {26, {{-1, -1, 1, 0}, {"#"}}},
      {27, {{-1, -1, 1, 0}, {"\xFF;", "", "\x1b"}}},  // ESC closes the help page
      {35, {{300, 200, 1, 4}, {}}},
      {41, {{300, 200, 1, 4}, {"\x1b"}}},
  };
  FakePlatform* p = live.get();
  live->onBeginPass = [p](int pass) {
    auto it = plan.find(pass);
    if (it == plan.end()) return;
    p->mouse = it->second.mouse;
    for (const auto& k : it->second.keys) p->keys.push_back(k);
  };
  return live;
}

TEST(RecorderTest, ReplayHandsTheProgramTheSameInputPassForPass) {
  test::TempDir dir;
  const std::string file = dir.File("session.txt");
  std::vector<std::string> recorded;
  {
    auto rec = MakeRecordingPlatform(LiveSession(), file);
    ASSERT_TRUE(rec);
    recorded = RunSession(*rec);
  }
  ASSERT_EQ(recorded.back(), "41 key <27>");

  std::string script = test::ReadFile(file);
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(ParseScript(script, commands, error)) << error << "\n" << script;
  HeadlessPlatform replay(std::move(commands));
  EXPECT_EQ(RunSession(replay), recorded) << script;
}

// The recording is written as the program runs: a link planted at its name is not written
// through and a FIFO there does not stop the program; an old recording is emptied.
TEST(RecorderTest, RecordingNeverWritesThroughALinkOrWaitsOnAFifo) {
  test::TempDir dir;
  const std::string victim = dir.File("victim.txt"), file = dir.File("session.txt");
  test::WriteFile(victim, "keep");
  ASSERT_EQ(symlink(victim.c_str(), file.c_str()), 0);
  EXPECT_FALSE(MakeRecordingPlatform(LiveSession(), file));
  EXPECT_EQ(test::ReadFile(victim), "keep");
  ASSERT_EQ(std::remove(file.c_str()), 0);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_FALSE(MakeRecordingPlatform(LiveSession(), file));
  ASSERT_EQ(std::remove(file.c_str()), 0);
  test::WriteFile(file, "an older, longer recording");
  EXPECT_TRUE(MakeRecordingPlatform(LiveSession(), file));
  EXPECT_EQ(test::ReadFile(file).find("older"), std::string::npos);
}

TEST(RecorderTest, ScriptShapeModalKeysAndShiftTab) {
  test::TempDir dir;
  const std::string file = dir.File("session.txt");
  {
    auto rec = MakeRecordingPlatform(LiveSession(), file);
    ASSERT_TRUE(rec);
    RunSession(*rec);
  }
  std::string script = test::ReadFile(file);
  // The start-up key comes before any pass; quiet passes are merged into one line.
  EXPECT_NE(script.find("key k\nmouse 100 100 0\npass 4\nmouse 100 100 1\nkey g\npass 7\n"),
            std::string::npos)
      << script;
  // Modal keys follow the key that opened the wait, before the pass line.
  EXPECT_NE(script.find("pass 1\nkey F\nkey x\nkey Y\npass 1\nkey Space\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("key ShiftTab\npass 1\n"), std::string::npos) << "TAB is part of ShiftTab";
  EXPECT_NE(script.find("mouse out\nwheel -1\n"), std::string::npos) << script;
  EXPECT_NE(script.find("key Esc\npass 1\n"), std::string::npos) << script;
  EXPECT_EQ(script.substr(script.size() - 7), "pass 1\n");
}

// The program's own input, dialog, render and timing steps in the order of a pass, over
// the built-in world, with its log and data files in a directory of its own.
class Program {
 public:
  explicit Program(Platform& p) : app_(p, 7) {
    App& a = app_;
    a.g.DataDir = dir_.Path();
    a.log = Log(dir_.File("trainlog.txt"));
    a.log.Create();
    a.ui = MakeWindowUi(a);
    a.views.main = MainViewInit();
    a.views.overview = OverviewInit();
    a.views.train = TrainViewInit();
    BuildGround(a.g, a.rng);
    BuildBuiltinTracks(a.world, a.log);
    PlaceBuiltinTurnouts(a.world, a.log);
    const Track& t5 = *a.world.Tracks[5];
    CentreOn(a.v(), (int64_t{t5.MinX} + t5.MaxX) / 2, (int64_t{t5.MinY} + t5.MaxY) / 2);
    PlaceBuiltinTrains(a.world, a.log, a.rng);
    CreateBuiltinModels(a.world, a.rng);
    PlaceBuiltinItems(a.world, a.log);
    a.g.WinStart = a.Timer();
  }

  void Run() {
    while (Pass()) {
    }
  }
  const Image& Window() const { return app_.window; }
  std::string File(const std::string& name) const { return test::ReadFile(dir_.File(name)); }

 private:
  bool Pass() {
    App& a = app_;
    Control& g = a.g;
    auto timer = [&a] { return a.Timer(); };
    a.platform.BeginPass();
    StepAllTrains(a.world);
    g.FrameNo = (g.FrameNo + 1) % 200;
    g.Render = DecideRender(g);
    if (g.Render == 1) {
      RenderFrame(a.window, a.mainImage, a.world, g, a.views, timer);
      UpdatePointer(a);
    }
    MouseStep(a);
    KeyStep(a);
    LineInputStep(a);
    if (g.Render == 1) {
      Blit(a.window, a.mainImage, a.v().PosX, a.v().PosY);
      a.platform.Present(a.window);
    }
    UpdateTiming(g, timer);
    a.platform.Sleep(PauseMs(g.Skip));
    if (g.Cmd.ends_with(kKeyClose)) g.Cmd = kKeyEsc;
    return !g.Cmd.ends_with(kKeyEsc);
  }

  test::TempDir dir_;
  App app_;
};

std::unique_ptr<FakePlatform> LiveProgramSession() {
  auto live = std::make_unique<FakePlatform>();
  std::map<int, PassInput> plan = {
      {2, {{-1, -1, 0, 0}, {"\xFF="}}},  // F3: the timing line is on screen
      {3, {{-1, -1, 0, 0}, {"1"}}},
      {20, {{300, 300, 0, 1}, {}}},   // a press of 18 passes: a drag at 55 passes/s
      {25, {{310, 306, 0, 1}, {}}},
      {38, {{310, 306, 0, 0}, {}}},
      {60, {{310, 306, 0, 0}, {"F"}}},  // a long wait before the answer
      {250, {{200, 200, 0, 1}, {}}},  // 20 passes: a click once the rate is near 100/s
      {270, {{200, 200, 0, 0}, {}}},
      {300, {{200, 200, 0, 0}, {"i"}}},
      {301, {{200, 200, 0, 0}, {"a"}}},
      {302, {{200, 200, 0, 0}, {"\r"}}},
      {320, {{200, 200, 1, 0}, {}}},
      {340, {{200, 200, 1, 0}, {"\xFF;", "", "", "q"}}},
      {360, {{200, 200, 1, 0}, {"F", "y"}}},
      // The save's confirmation names each run's own directory: gone after 100 frames.
      {480, {{-1, -1, 1, 0}, {"\x1b"}}},
  };
  for (int i = 0; i < 100; ++i) plan[60].keys.push_back("");
  plan[60].keys.push_back("x");
  plan[60].keys.push_back("y");
  FakePlatform* p = live.get();
  live->onBeginPass = [p, plan](int pass) {
    auto it = plan.find(pass);
    if (it == plan.end()) return;
    p->mouse = it->second.mouse;
    for (const auto& k : it->second.keys) p->keys.push_back(k);
  };
  return live;
}

TEST(RecorderTest, ReplayedProgramEndsWithTheSameLogFileAndWindow) {
  test::TempDir dir;
  const std::string file = dir.File("session.txt");
  auto rec = MakeRecordingPlatform(LiveProgramSession(), file);
  ASSERT_TRUE(rec);
  Program live(*rec);
  live.Run();
  rec.reset();  // writes the last pass line

  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(ParseScript(test::ReadFile(file), commands, error)) << error;
  HeadlessPlatform headless(std::move(commands));
  Program replay(headless);
  replay.Run();

  EXPECT_NE(live.File("traindat.txt"), "");
  EXPECT_EQ(replay.File("traindat.txt"), live.File("traindat.txt"));
  EXPECT_EQ(replay.File("trainlog.txt"), live.File("trainlog.txt"));
  int differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) differing += GetPixel(replay.Window(), x, y) != GetPixel(live.Window(), x, y);
  EXPECT_EQ(differing, 0);
}

TEST(RecorderTest, UncreatableFileGivesNoPlatform) {
  test::TempDir dir;
  EXPECT_FALSE(MakeRecordingPlatform(std::make_unique<FakePlatform>(),
                                     dir.File("missing/dir/session.txt")));
}

}  // namespace
}  // namespace velmora
