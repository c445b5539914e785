// Session recording: a session read through the recorder, replayed from the written
// script on the headless backend, must hand the program the same input pass for pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app_fake_platform.h"
#include "platform/headless_platform.h"
#include "platform/recorder.h"
#include "test_support.h"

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

TEST(RecorderTest, UncreatableFileGivesNoPlatform) {
  test::TempDir dir;
  EXPECT_FALSE(MakeRecordingPlatform(std::make_unique<FakePlatform>(),
                                     dir.File("missing/dir/session.txt")));
}

}  // namespace
}  // namespace velmora
