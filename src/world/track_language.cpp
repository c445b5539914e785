#include "world/track_language.h"

#include <cstring>

#include "world/geometry.h"

namespace velmora {

namespace {

bool IsSegLetter(char c) { return c != '\0' && std::strchr(kSegLetters, c) != nullptr; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the run of digits at s[i..]; advances i past it. Saturates far above 99.
int64_t ReadCount(const std::string& s, size_t& i) {
  int64_t n = 0;
  while (i < s.size() && IsDigit(s[i])) {
    if (n < 1000000) n = n * 10 + (s[i] - '0');
    ++i;
  }
  return n;
}

}  // namespace

std::string ExpandDescription(const std::string& description) {
  const std::string& s = description;
  std::string out;
  std::string last;  // last symbol token, repeated by "*n"
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) <= 32) {
      ++i;
    } else if (c == '(') {
      const size_t close = s.find(')', i);
      const size_t end = close == std::string::npos ? s.size() : close + 1;
      out.append(s, i, end - i);
      i = end;
    } else if (IsSegLetter(c)) {
      last.assign(1, c);
      if (i + 1 < s.size() && IsDigit(s[i + 1])) last += s[i + 1];
      out += last;
      i += last.size();
    } else if (c == '*' && i + 1 < s.size() && IsDigit(s[i + 1])) {
      ++i;
      const int64_t n = ReadCount(s, i);
      if (n >= 2 && n <= 99)
        for (int64_t k = 1; k < n; ++k) out += last;
    } else {
      ++i;
    }
  }
  return out;
}

std::unique_ptr<Track> CreateNewTrack(const Log& log, const std::string& name, int32_t x,
                                      int32_t y, int32_t z, int32_t angle) {
  log.Line("Create New Track(" + name + ")");
  auto track = std::make_unique<Track>();
  track->Name = name;
  track->X = track->CurX = x;
  track->Y = track->CurY = y;
  track->Z = track->CurZ = z;
  track->Angle = track->CurAngle = WrapAngle(angle);
  log.Line("  ok");
  return track;
}

void AppendSegment(Track& track, const std::string& token) {
  if (token.empty() || !IsSegLetter(token[0])) return;
  track.Desc += token;
  auto owned = std::make_unique<TrackSegment>();
  TrackSegment* seg = owned.get();
  seg->Track = &track;
  seg->Symbol = token;
  if (token == "s") seg->SigF = seg->SigR = "stop";
  if (!track.Last) {
    track.First = seg;
    seg->Index = 1;
  } else {
    track.Last->BuildNext = seg;
    track.Last->Next = seg;
    seg->Prev = track.Last;
    seg->Index = SaturateInt32(static_cast<int64_t>(track.Last->Index) + 1);
  }
  track.Last = seg;
  track.Segments.push_back(std::move(owned));
  PlaceSegment(track, *seg);
}

namespace {

// Collects the text of a signal group part: from s[k + 1] up to (not including) the
// stop character or the last character of s. Leaves k on the stop character.
std::string CollectSignal(const std::string& s, size_t& k, char stop) {
  std::string text;
  ++k;
  while (k + 1 < s.size() && s[k] != stop) text += s[k++];
  return text;
}

}  // namespace

std::unique_ptr<Track> BuildTrack(const Log& log, const std::string& name,
                                  const std::string& description, int32_t x, int32_t y,
                                  int32_t z, int32_t angle) {
  log.Line("BuildTrack TrkName=" + name);
  const std::string s = ExpandDescription(description);
  std::unique_ptr<Track> track = CreateNewTrack(log, name, x, y, z, angle);
  size_t k = 0;
  while (k < s.size()) {
    const char c = s[k];
    if (c == 'c') {
      log.Line("  BuildTrack - Close");
      CloseTrack(*track);
      ++k;
    } else if (c == '(') {
      log.Line("  BuildTrack - Signal");
      const std::string fwd = CollectSignal(s, k, ',');
      if (track->Last) track->Last->SigF = fwd;
      log.Line("BuildTrack SigF=" + fwd);
      const std::string rev = CollectSignal(s, k, ')');
      if (track->Last) track->Last->SigR = rev;
      log.Line("BuildTrack SigR=" + rev);
    } else {
      std::string token(1, c);
      if (k + 1 < s.size() && IsDigit(s[k + 1])) token += s[k + 1];
      AppendSegment(*track, token);
      k += token.size();
    }
  }
  RebuildTrack(*track);
  log.Line("  BuildTrack - ok");
  return track;
}

}  // namespace velmora
