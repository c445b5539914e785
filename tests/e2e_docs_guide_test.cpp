// The user's guide and the example layouts against the program: the track-language
// examples of docs/guide.md build to the segment counts it states, every layout in
// examples/ loads with nothing dropped, and docs/img holds exactly what tools/make_docs.py
// draws today.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "test_support.h"
#include "world/log.h"
#include "world/track_language.h"
#include "world/world.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// These tests treat the guide, the examples and the pictures as input and check them against what
// the code does now. Track examples are built in-process through BuildTrack. Layouts and data
// files are run through the velmora program in a temporary directory, then judged by the log and
// data file found there. Pictures are redrawn into a temporary directory and compared pixel by
// pixel. Paths to the repository start from kSource, so the working directory of the test does not
// matter.
const std::string kSource = VELMORA_SOURCE_DIR;

// A "```track name=N segments=S [angle=A]" block of the guide and the description in it.
struct TrackExample {
  std::map<std::string, std::string> attrs;
  std::string description;
};

std::vector<TrackExample> GuideTrackExamples(const std::string& guide) {
  std::vector<TrackExample> out;
  std::istringstream in(guide);
  std::string line;
  // Points into out while a block is open. It stays valid because no element is added until the
  // closing fence has reset it to null.
  TrackExample* open = nullptr;
  while (std::getline(in, line)) {
    if (open) {
      if (line.starts_with("```")) {
        open = nullptr;
      } else {
        // The space keeps the last word of one line apart from the first word of the next.
        open->description += line + " ";
      }
    } else if (line.starts_with("```track ")) {
      open = &out.emplace_back();
      // 9 is the length of the fence and "track ". From "name=Main segments=12" the loop stores
      // name -> Main and segments -> 12; a word without "=" is skipped.
      std::istringstream words(line.substr(9));
      for (std::string kv; words >> kv;)
        if (auto eq = kv.find('='); eq != std::string::npos) open->attrs[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
  }
  // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
  // void.
  EXPECT_EQ(open, nullptr) << "a track block of the guide is not closed";
  return out;
}

int CountSegments(const Track& t) {
  int n = 0;
  // Follows BuildNext, because Next leads from the last segment of a closed track back to the
  // first. The cap ends a runaway chain at 10001, which then fails the comparison with the guide's
  // count.
  for (const TrackSegment* s = t.First; s && n <= 10000; s = s->BuildNext) ++n;
  return n;
}

TEST(DocsGuide, TrackExamplesGiveTheSegmentCountsTheGuideStates) {
  const auto examples = GuideTrackExamples(test::ReadFile(kSource + "/docs/guide.md"));
  // Guards against passing on nothing: if the fences changed form, no example would be found and
  // the loop would check none.
  ASSERT_GE(examples.size(), 6u);
  for (const TrackExample& e : examples) {
    SCOPED_TRACE(e.description);
    ASSERT_TRUE(e.attrs.contains("name") && e.attrs.contains("segments"));
    const int angle = e.attrs.contains("angle") ? std::stoi(e.attrs.at("angle")) : 0;
    auto track = BuildTrack(Log{}, e.attrs.at("name"), e.description, 1000000000, 1000000000, 0, angle);
    EXPECT_EQ(CountSegments(*track), std::stoi(e.attrs.at("segments")));
    // A description closes its track exactly when it contains the letter c, so the expected value
    // is read from the text itself.
    const bool closed = track->Last && track->Last->Next == track->First;
    EXPECT_EQ(closed, e.description.find('c') != std::string::npos);
  }
}

TEST(DocsGuide, EveryPictureTheGuideShowsIsInDocsImg) {
  const std::string guide = test::ReadFile(kSource + "/docs/guide.md");
  const std::regex picture(R"(!\[[^\]]*\]\(img/([^)]+)\))");
  int count = 0;
  // The iterator refers to guide and picture without copying them, so both must be named variables
  // that outlive the loop. Group 1 is the path after "img/".
  for (std::sregex_iterator m(guide.begin(), guide.end(), picture), end; m != end; ++m, ++count)
    EXPECT_TRUE(fs::is_regular_file(kSource + "/docs/img/" + (*m)[1].str())) << (*m)[1];
  EXPECT_GE(count, 10);
}

// Empties the world the program starts with and loads the data directory with "f", as
// the guide tells a user to.
const char* kLoadScript =
    "pass 2\nkey Delete\nkey y\nkey Delete\nkey y\nkey f\nkey y\npass 10\n";

// Records of each kind in a data file: keyword lines, in any letter case.
std::map<std::string, int> RecordsIn(const std::string& dataFile) {
  std::map<std::string, int> n;
  std::istringstream in(dataFile);
  for (std::string line; std::getline(in, line);) {
    // On a line of spaces only, find_first_not_of gives npos and the whole line is erased. "
    // Track\r" ends up as "track", while a comment such as "# Train 1" never equals a keyword.
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(" \r") + 1);
    std::transform(line.begin(), line.end(), line.begin(), ::tolower);
    if (line == "track" || line == "turnout" || line == "train" || line == "place") ++n[line];
  }
  return n;
}

std::string Plural(int n, const std::string& what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

TEST(DocsGuide, EveryExampleLoadsWithNothingDroppedAndNoError) {
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(kSource + "/examples")) {
    if (!entry.is_directory()) continue;
    ++examples;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(entry.path() / "README.md"));
    test::TempDir dir;
    // The run writes its log into the data directory, so it works on a copy and the example stays
    // unchanged.
    fs::copy(entry.path(), dir.Path(), fs::copy_options::recursive);
    test::WriteFile(dir.File("load.txt"), kLoadScript);
    const auto run = test::RunVelmora("--headless --seed 1 --script " + dir.File("load.txt") + " --data-dir " + dir.Path());
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const std::string log = test::ReadFile(dir.File("trainlog.txt"));
    // Leaves out the first letter to match both "Error" and "error".
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    auto n = RecordsIn(test::ReadFile(dir.File("traindat.txt")));
    // Without these two checks an empty layout would pass, as zero records agree with a summary of
    // zeros.
    EXPECT_GE(n["track"], 1);
    EXPECT_GE(n["train"], 1);
    // The counts from the file must equal those the program logged, so a dropped record shows as a
    // difference. A kind absent from the file reads as 0 through operator[], giving for example "0
    // turnouts"; place records are logged as items.
    const std::string summary = "Loaded: " + Plural(n["track"], "track") + ", " + Plural(n["turnout"], "turnout") +
                                ", " + Plural(n["train"], "train") + ", " + Plural(n["place"], "item") + "\r\n";
    EXPECT_NE(log.find(summary), std::string::npos) << "expected " << summary << " in\n" << log;
  }
  EXPECT_GE(examples, 5);
}

// The guide's own data file for the station ("```traindat" block), loaded into a
// directory holding only what the guide says it needs.
TEST(DocsGuide, TheGuidesStationDataFileLoadsAsTheGuideDescribes) {
  const std::string guide = test::ReadFile(kSource + "/docs/guide.md");
  const size_t start = guide.find("```traindat\n");
  ASSERT_NE(start, std::string::npos);
  // 12 is the length of the opening fence line with its newline. The search for the closing fence
  // starts after it, or it would find the opening one again.
  const size_t body = start + 12, end = guide.find("```", body);
  ASSERT_NE(end, std::string::npos);
  test::TempDir dir;
  test::WriteFile(dir.File("traindat.txt"), guide.substr(body, end - body));
  test::WriteFile(dir.File("trainini.txt"), "groundcolor\n0x106010\n");
  test::WriteFile(dir.File("trainmod.txt"), "# no models of its own\n");
  test::WriteFile(dir.File("load.txt"), kLoadScript);
  const auto run = test::RunVelmora("--headless --seed 1 --script " + dir.File("load.txt") + " --data-dir " + dir.Path());
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  const std::string log = test::ReadFile(dir.File("trainlog.txt"));
  EXPECT_EQ(log.find("rror"), std::string::npos) << log;
  EXPECT_NE(log.find("Loaded: 2 tracks, 2 turnouts, 1 train, 0 items\r\n"), std::string::npos) << log;
}

// Step 3 of "The first ten minutes": a copy of the station example opened, `1`, and the
// Red Train stands in the station (segment 4 of Main) within about half a minute of
// passes; saved afterwards to read where it stands.
TEST(DocsGuide, TheFirstAssistantStopIsTheStationExamplesRedTrain) {
  const std::string guide = test::ReadFile(kSource + "/docs/guide.md");
  // Ties the script below to the guide: if this sentence is reworded, the test fails until both
  // are looked at again.
  ASSERT_NE(guide.find("`build/velmora ~/station`) and press `1`: train 1, the Red Train"), std::string::npos);
  test::TempDir dir;
  fs::copy(kSource + "/examples/station", dir.Path(), fs::copy_options::recursive);
  test::WriteFile(dir.File("s.txt"), "key 1\npass 3500\nkey F\nkey y\npass 1\nkey Esc\npass 1\n");
  const auto run = test::RunVelmora("--headless --seed 1 --script " + dir.File("s.txt") + " " + dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  const std::string saved = test::ReadFile(dir.File("traindat.txt"));
  const size_t train = saved.find("# Train 1\r\nTrain\r\n");
  ASSERT_NE(train, std::string::npos) << saved;
  // Skips the 11 characters of "# Train 1\r\n", so values[0] is the keyword line "Train". getline
  // splits at \n only, which is why the name below still ends in \r; stoi ignores the leading
  // spaces and stops at the \r.
  std::istringstream lines(saved.substr(train + 11));
  std::vector<std::string> values;
  for (std::string line; values.size() < 8 && std::getline(lines, line);) values.push_back(line);
  ASSERT_EQ(values.size(), 8u);
  EXPECT_EQ(values[2], "  Main\r");
  EXPECT_EQ(std::stoi(values[4]), 4) << "segment: the station";
  EXPECT_EQ(std::stoi(values[6]), 0) << "speed";
}

std::vector<std::string> PngNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  // Directory order is unspecified, and the two lists are compared element by element.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DocsGuide, PicturesAreWhatTheProgramDrawsToday) {
  test::TempDir out;
  const std::string cmd = "python3 " + kSource + "/tools/make_docs.py " + VELMORA_BINARY + " " + out.Path() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::string committed = kSource + "/docs/img/";
  const auto names = PngNames(committed);
  // Fails for a picture missing on either side, so the loop can use one list of names for both
  // directories.
  ASSERT_EQ(PngNames(out.Path()), names) << "run make docs to redraw docs/img";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Image want = test::ReadPng(committed + name), got = test::ReadPng(out.File(name));
    // Two images of zero width would agree without a pixel being compared.
    ASSERT_GT(want.Width, 0);
    ASSERT_EQ(got.Width, want.Width);
    ASSERT_EQ(got.Height, want.Height);
    // This form of mismatch takes no end for the second range, so the equal sizes asserted above
    // must come first.
    const auto diff = std::mismatch(got.Pixels.begin(), got.Pixels.end(), want.Pixels.begin());
    EXPECT_TRUE(diff.first == got.Pixels.end())
        << "first differing pixel at index " << (diff.first - got.Pixels.begin()) << "; run make docs";
  }
}

}  // namespace
}  // namespace velmora
