#include "world/track_language.h"

#include <cstring>
#include <string_view>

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

// The expansion pass: hands every piece of the expanded text to emit(piece, times), in
// order, without building the text, so its length can be known before it is made.
template <typename Emit>
void ScanDescription(const std::string& s, Emit emit) {
  char last[2] = {};  // last symbol token, repeated by "*n"
  size_t lastSize = 0;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) <= 32) {
      ++i;
    } else if (c == '(') {
      const size_t close = s.find(')', i);
      const size_t end = close == std::string::npos ? s.size() : close + 1;
      emit(std::string_view(s).substr(i, end - i), 1);
      i = end;
    } else if (IsSegLetter(c)) {
      last[0] = c;
      lastSize = i + 1 < s.size() && IsDigit(s[i + 1]) ? 2 : 1;
      if (lastSize == 2) last[1] = s[i + 1];
      emit(std::string_view(last, lastSize), 1);
      i += lastSize;
    } else if (c == '*' && i + 1 < s.size() && IsDigit(s[i + 1])) {
      ++i;
      const int64_t n = ReadCount(s, i);
      if (n >= 2 && n <= 99) emit(std::string_view(last, lastSize), n - 1);
    } else {
      ++i;
    }
  }
}

}  // namespace

std::string ExpandDescription(const std::string& description) {
  std::string out;
  ScanDescription(description, [&out](std::string_view piece, int64_t times) {
    for (int64_t k = 0; k < times; ++k) out += piece;
  });
  return out;
}

int64_t ExpandedLength(const std::string& description) {
  int64_t length = 0;  // at most 99 * 2 characters per character of the description
  ScanDescription(description, [&length](std::string_view piece, int64_t times) {
    length += static_cast<int64_t>(piece.size()) * times;
  });
  return length;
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
