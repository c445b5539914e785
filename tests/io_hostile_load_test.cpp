// Files made to hurt the readers and writers: descriptions that expand to gigabytes, saves
// of big worlds with little memory, oversized models, signal texts no save can write back,
// files without records and control bytes in the text a message quotes. This program
// replaces the global operator new so that a test can make large allocations fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "data_file_fixture.h"
#include "memory_limit.h"
#include "io/line_reader.h"
#include "io/model_file.h"
#include "models/model_code.h"
#include "world/track_language.h"


namespace velmora {
namespace {

using test::DataFileFixture;
using test::ReadFile;
using test::WriteFile;

using test::MemoryLimit;

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string TrackRecord(const std::string& name, const std::string& desc) {
  return "track\r\n  " + name + "\r\n  0\r\n  0\r\n  0\r\n  0\r\n  " + desc + "\r\ntrackend\r\n";
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ExpandedLength, EqualsTheLengthOfTheExpansion) {
  for (const char* desc : {"", "f L*16 f*8 L*16 f*7c", "R3*18", "f*100", "*3f", "f(slow,) *3",
                           "f(abc", "f*99999999999999999999", "fff*10 (x)*5 s9*2 c", "f*", "f12"})
    EXPECT_EQ(ExpandedLength(desc), static_cast<int64_t>(ExpandDescription(desc).size())) << desc;
  // 1000 copies of "f9*99" expand to 198,000 characters: counted, not built.
  EXPECT_EQ(ExpandedLength(Repeat("f9*99 ", 1000)), 198000);
}

// 200,000 characters of "f9*99" lines would expand to 6.6 million characters: the track
// is refused with its exact expanded length, without the expansion ever being built
// (allocations above 1 MB fail here), and the load goes on.
TEST(HostileLoad, DescriptionPastTheLimitIsRefusedWithoutExpandingIt) {
  DataFileFixture f;
  const std::string lines = Repeat("  f9*99\r\n", 33334);
  const std::string text = "track\r\n  Big\r\n  0\r\n  0\r\n  0\r\n  0\r\n" + lines + "trackend\r\n" +
                           TrackRecord("After", "f*10");
  {
    MemoryLimit limit(1 << 20);
    f.Load(text);
  }
  EXPECT_EQ(FindTrack(f.w, "Big"), 0);
  EXPECT_NE(FindTrack(f.w, "After"), 0);
  EXPECT_TRUE(Contains(f.LogText(), "Load Track [Big] - description too long (" +
                                        std::to_string(33334 * 198) + " characters expanded), not built."));
  // A description at the limit still builds.
  DataFileFixture g;
  g.Load(TrackRecord("Full", Repeat("f9*99", 1010) + "f9*10"));
  ASSERT_NE(FindTrack(g.w, "Full"), 0);
  EXPECT_EQ(ExpandDescription(g.w.Tracks[FindTrack(g.w, "Full")]->Desc).size(), 200000u);
}

// A world of 200 tracks of 1000 segments: its text is 250 KB.
void FillWorld(World& w) {
  for (int i = 1; i <= 200; ++i)
    w.Tracks[i] = BuildTrack(Log(), "T" + std::to_string(i), Repeat("f*99 ", 10) + "f*10", 0, i * 1000, 0, 0);
}

TEST(HostileSave, StreamedSaveHoldsOnlyABufferOfItsText) {
  DataFileFixture f;
  FillWorld(f.w);
  const std::string whole = DataFileText(f.w, f.g, f.v);
  ASSERT_GT(whole.size(), 250000u);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    MemoryLimit limit(128 * 1024);  // DataFileText would need the whole 250 KB at once
    EXPECT_TRUE(WriteDataFile(file, f.w, f.g, f.v));
  }
  std::string written(whole.size() + 1, '\0');
  std::rewind(file);
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  EXPECT_EQ(written, whole);

  std::vector<const Model*> models;
  Model big{"Big", Repeat("\x44\x80\x80\x10", 40000)};  // 160 KB of code, 350 KB of text
  models.push_back(&big);
  file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    MemoryLimit limit(64 * 1024);
    EXPECT_TRUE(WriteModelFile(file, models));
  }
  EXPECT_EQ(static_cast<size_t>(std::ftell(file)), ModelFileText(models).size());
  std::fclose(file);
}

// Running out of memory while saving reports it, keeps the previous file and the world.
TEST(HostileSave, OutOfMemoryWhileSavingIsReportedAndKeepsTheFiles) {
  DataFileFixture f;
  FillWorld(f.w);
  f.w.Models[1] = std::make_unique<Model>(Model{"Big", Repeat("\x44\x80\x80\x10", 20000)});
  WriteFile(f.dir.File("traindat.txt"), "previous data");
  WriteFile(f.dir.File("trainmod.txt"), "previous models");
  {
    MemoryLimit limit(512);  // a 1000-segment description needs more
    EXPECT_FALSE(SaveDataFile(f.w, f.g, f.v, f.ui));
    EXPECT_FALSE(SaveModelFile(f.w, f.g, f.ui));
  }
  EXPECT_TRUE(Contains(f.ui.shown, "Error - out of memory while saving " + f.dir.File("traindat.txt")));
  EXPECT_TRUE(Contains(f.ui.shown, "Error - out of memory while saving " + f.dir.File("trainmod.txt")));
  EXPECT_EQ(ReadFile(f.dir.File("traindat.txt")), "previous data");
  EXPECT_EQ(ReadFile(f.dir.File("trainmod.txt")), "previous models");
  EXPECT_EQ(SegmentCount(f.w), 200000);
  EXPECT_TRUE(SaveDataFile(f.w, f.g, f.v, f.ui));  // and it saves once memory is back
}

std::string CodeLines(size_t bytes) {
  std::string text;
  for (size_t i = 0; i < bytes; i += 16) text += "  " + Repeat("44", std::min<size_t>(16, bytes - i)) + "\r\n";
  return text;
}

std::string ModelBlock(const std::string& name, size_t bytes) {
  return "model\r\n  " + name + "\r\n" + CodeLines(bytes) + "endmodel\r\n";
}

TEST(HostileLoad, ModelsPastTheCodeBudgetAreRefusedByName) {
  DataFileFixture f;
  f.w.Models[1] = std::make_unique<Model>(Model{"Kept", "\x01\x02"});
  constexpr size_t kBudget = static_cast<size_t>(kMaxModelCodeBytes);
  WriteFile(f.dir.File("trainmod.txt"),
            ModelBlock("Fits", kBudget - 2 - 16) +   // with Kept: 16 bytes below the budget
            ModelBlock("Over", 17) +                 // one byte past it
            ModelBlock("Kept", kBudget) +            // replacing Kept cannot pass it either
            ModelBlock("Small", 16));                // exactly at the budget
  LoadModelFile(f.w, f.g, f.ui, "trainmod.txt");
  const std::string refusal = " passes the budget of " + std::to_string(kBudget) + " bytes of model code - not loaded";
  EXPECT_TRUE(Contains(f.ui.shown, "Model Over" + refusal + "\n"));
  EXPECT_TRUE(Contains(f.ui.shown, "Model Kept" + refusal + "\n"));
  EXPECT_EQ(FindModel(f.w, "Over"), 0);
  EXPECT_EQ(f.w.Models[1]->Code, "\x01\x02");
  EXPECT_NE(FindModel(f.w, "Small"), 0);
  EXPECT_EQ(ModelCodeBytes(f.w), kMaxModelCodeBytes);
  EXPECT_TRUE(Contains(f.ui.shown, "Model Over" + refusal + "\n<key>\n"));  // the first refusal waits
}

// Signal texts holding ",", "(" or ")" lose those characters on loading, each logged, so
// saving and loading again gives the same file.
TEST(HostileLoad, SignalTextsKeepNoGroupCharacters) {
  struct Case {
    const char* desc;
    const char* sigF;
    const char* sigR;
  } cases[] = {
      {"ff()f", "", ""},            // ")" taken as the forward text
      {"ff(a(b,c)", "ab", "c"},
      {"ff(x,a,b)", "x", "ab"},     // the reverse text runs to ")"
      {"ff(go,(on", "go", "o"},     // the last character is never taken
  };
  for (const Case& c : cases) {
    DataFileFixture f;
    f.Load(TrackRecord("T", c.desc));
    ASSERT_EQ(FindTrack(f.w, "T"), 1) << c.desc;
    const TrackSegment* seg = f.w.Tracks[1]->First->BuildNext;
    EXPECT_EQ(seg->SigF, c.sigF) << c.desc;
    EXPECT_EQ(seg->SigR, c.sigR) << c.desc;
    EXPECT_TRUE(Contains(f.LogText(), "are not kept)")) << c.desc;
    const std::string saved = f.Saved();
    DataFileFixture again;
    again.Load(saved);
    EXPECT_EQ(again.Saved(), saved) << c.desc;
    EXPECT_FALSE(Contains(again.LogText(), "are not kept)")) << c.desc;
  }
}

TEST(HostileLoad, AFileWithoutRecordsSaysSo) {
  static constexpr char kElf[] = "\x7f" "ELF\x02\x01\x01\0\0\0\x03\0>\0\x01\0\0\0";
  const std::string binary(kElf, sizeof kElf - 1);
  for (const std::string& text : {binary, std::string(300, '\r'), std::string(300, '\0'),
                                  std::string("track Big\rtrackend\r")}) {
    DataFileFixture f;
    f.Load(text);
    EXPECT_EQ(f.g.StatusText, "Error while loading - no records found in in.txt");
    EXPECT_EQ(FindTrack(f.w, "Big"), 0);
  }
  DataFileFixture ok;  // a file of records sets no status
  ok.Load("version\r\n  0.34\r\n");
  EXPECT_EQ(ok.g.StatusText, "");
}

TEST(HostileLoad, MessagesShowControlBytesEscaped) {
  EXPECT_EQ(Printable(std::string("a\rb\tc\0d\x7f\x1b" "\xe4", 10)), "a\\rb\\tc\\x00d\\x7F\\x1B\xe4");
  DataFileFixture f;  // values ending in CR CR LF, a control byte for a number
  f.Load("version\r\n  0.34\r\r\ntrack\r\n  A\r\n  0\r\n  \x02\r\r\n");
  EXPECT_TRUE(Contains(f.ui.shown, "!Incompatible File Version 0.34\\r\n"));
  EXPECT_TRUE(Contains(f.ui.shown, "*** invalid number format in line 6\n\\x02\n"));
}

}  // namespace
}  // namespace velmora
