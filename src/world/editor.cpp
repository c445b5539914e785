#include "world/editor.h"

#include <algorithm>
#include <cctype>

#include "world/geometry.h"
#include "world/slots.h"
#include "world/track_language.h"
#include "world/turnouts.h"
#include "world/view.h"

namespace velmora {

namespace {

void CentreOnCursor(const Control& g, View& v) {
  if (g.CurSeg) CentreOn(v, g.CurSeg->X, g.CurSeg->Y);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// [SECTION] Cursor

void CursorForward(Control& g, View& v) {
  TrackSegment* s = g.CurSeg;
  g.CurSeg = s->BuildNext ? s->BuildNext : (s->Track ? s->Track->First : s);
  CentreOnCursor(g, v);
}

void CursorBack(Control& g, View& v) {
  TrackSegment* s = g.CurSeg;
  if (s->Prev && s->Prev->BuildNext == s)
    g.CurSeg = s->Prev;
  else if (s->Track && s->Track->Last)
    g.CurSeg = s->Track->Last;
  CentreOnCursor(g, v);
}

// [SECTION] Symbols

// Replaces the letter, keeping the digit.
void SetLetter(TrackSegment& s, char letter) {
  const std::string digit = s.Symbol.size() > 1 ? s.Symbol.substr(1, 1) : std::string();
  s.Symbol = std::string(1, letter) + digit;
}

// Sets the digit after the letter; digit 0 removes it.
void SetDigit(TrackSegment& s, char digit) {
  const char letter = s.Symbol.empty() ? 'f' : s.Symbol[0];
  s.Symbol = std::string(1, letter);
  if (digit) s.Symbol += digit;
}

// [SECTION] Insert and delete

// The link from the last segment to the first belongs to a turnout there (added while
// the track was closed): opening, closing or appending would leave the turnout holding
// a link the track no longer has.
bool LastHoldsTurnout(Control& g, const Track& track) {
  if (!track.Last || !track.Last->Turnout) return false;
  SetStatus(g, "Error: last segment belongs to a turnout");
  return true;
}

void InsertSegment(Track& track, Control& g, View& v) {
  TrackSegment& cur = *g.CurSeg;
  if (cur.Symbol != "e") {
    if (LastHoldsTurnout(g, track)) return;
    TrackSegment* formerLast = track.Last;
    AppendSegment(track, "f");
    // The track is no longer joined at its end: drop the first segment's link back to
    // the former last one too, or the track would be closed one way only.
    if (track.First->Prev == formerLast) track.First->Prev = nullptr;
  } else {
    cur.Symbol = "f";
  }
  if (cur.BuildNext) g.CurSeg = cur.BuildNext;
  CentreOnCursor(g, v);
}

// Why the segment must stay, or "" when it may be deleted.
std::string DeleteRefusal(const World& w, const TrackSegment* s) {
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Trains[i] && w.Trains[i]->Seg == s) return "Error: segment carries a train";
  if (s->Turnout) return "Error: segment belongs to a turnout";
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Turnout* t = w.Turnouts[i].get();
    if (t && (t->SegA == s || t->SegB == s || t->NextA == s || t->NextB == s))
      return "Error: segment belongs to a turnout";
  }
  return "";
}

// Points every remaining link to the freed segment at its neighbours instead.
void RedirectLinks(World& w, TrackSegment* gone) {
  TrackSegment* next = gone->Next == gone ? nullptr : gone->Next;
  TrackSegment* prev = gone->Prev == gone ? nullptr : gone->Prev;
  for (int i = 0; i <= kMaxSlot; ++i) {
    if (!w.Tracks[i]) continue;
    for (TrackSegment* s = w.Tracks[i]->First; s; s = s->BuildNext) {
      if (s->Next == gone) s->Next = next;
      if (s->Prev == gone) s->Prev = prev;
    }
  }
}

void DeleteSegment(World& w, Control& g, View& v) {
  TrackSegment* cur = g.CurSeg;
  Track* track = cur->Track;
  if (!track || cur == track->First || cur == track->Last || !cur->Prev) return;
  const std::string refusal = DeleteRefusal(w, cur);
  if (!refusal.empty()) {
    SetStatus(g, refusal);
    return;
  }
  TrackSegment* before = track->First;  // build predecessor
  while (before->BuildNext != cur) before = before->BuildNext;
  before->BuildNext = cur->BuildNext;
  cur->Prev->Next = cur->Next;
  if (cur->Next) cur->Next->Prev = cur->Prev;
  RedirectLinks(w, cur);
  g.CurSeg = cur->Next ? cur->Next : cur->BuildNext;
  g.MarkSeg = nullptr;
  auto& segs = track->Segments;
  segs.erase(std::find_if(segs.begin(), segs.end(),
                          [cur](const std::unique_ptr<TrackSegment>& p) { return p.get() == cur; }));
  CentreOnCursor(g, v);
}

// [SECTION] Turnouts, mark and signals

void RemoveCursorTurnout(World& w, const Log& log, Control& g) {
  int slot = 0;
  for (int i = 1; i < kMaxSlot && !slot; ++i) {
    const Turnout* t = w.Turnouts[i].get();
    if (t && (t->SegA == g.CurSeg || t->SegB == g.CurSeg)) slot = i;
  }
  if (slot == 0) {
    SetStatus(g, "Error: could not locate turnout slot.");
  } else {
    SetStatus(g, "Remove turnout " + std::to_string(slot));
    RemoveTurnout(w, log, slot);
  }
  g.MarkSeg = nullptr;
}

void JoinMarkAndCursor(World& w, const Log& log, Control& g) {
  TrackSegment* mark = g.MarkSeg;
  TrackSegment* cur = g.CurSeg;
  if (!mark || mark->Turnout || cur->Turnout) return;
  const int slot = LowestEmptySlot(w.Turnouts, 1, kMaxSlot - 1);
  if (slot == 0) return;
  const int d = TurnoutAngle(*mark, *cur);
  if (d > 8) {
    SetStatus(g, "Error: Tracks not parallel (" + std::to_string(mark->Angle) + " <> " +
                     std::to_string(cur->Angle) + ") angle512=" + std::to_string(d));
    return;
  }
  std::unique_ptr<Turnout> t = AddTurnout(log, *mark, *cur);
  if (!t) {
    SetStatus(g, "Error: segment has no successor");
    return;
  }
  SetStatus(g, "Create turnout " + std::to_string(slot));
  w.Turnouts[slot] = std::move(t);
  g.MarkSeg = nullptr;
}

void TurnoutCommand(World& w, const Log& log, Control& g) {
  if (g.CurSeg->Turnout) RemoveCursorTurnout(w, log, g);
  JoinMarkAndCursor(w, log, g);
}

// The answer of a signal box in lower case. ",", "(" and ")" would end the signal group
// in the saved description, so they are dropped with a status message.
std::string SignalText(Control& g, const std::string& answer) {
  std::string text;
  for (char c : Lower(answer))
    if (c != ',' && c != '(' && c != ')') text += c;
  if (text.size() != answer.size()) SetStatus(g, "Error: , ( ) cannot stand in a signal - removed");
  return text;
}

void EnterSignals(Control& g, Ui& ui) {
  g.Cmd = "(e)";
  TrackSegment* s = g.CurSeg;
  if (!s) return;
  std::string text = s->SigF;
  s->SigF = SignalText(g, ui.InputBox("(1) Input Fwd Signal", text));
  text = s->SigR;
  s->SigR = SignalText(g, ui.InputBox("(2) Input Rev Signal", text));
}

void LeaveEditor(World& w, Control& g) {
  g.Cmd.clear();
  if (g.EditTrack != 0) {
    if (Track* t = SlotAt(w.Tracks, g.EditTrack)) RebuildTrack(*t), TracksChanged(w);
    g.CurSeg = nullptr;
    g.EditTrack = 0;
  }
  g.SelTrack = 0;
}

// Commands that change the cursor segment or the track, then rebuild the edited track.
bool RunSymbolCommand(World& w, Control& g, View& v, const std::string& key) {
  static const std::string kLetters = "fslrLR";
  const bool isLetter = key.size() == 1 && kLetters.find(key[0]) != std::string::npos;
  const bool isDigit = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
  const bool known = isLetter || isDigit || key == "E" || key == "d" || key == "\xFFR" ||
                     key == "\xFFS";
  if (!known) return false;
  Track* track = SlotAt(w.Tracks, g.EditTrack);
  if (!g.CurSeg || !track) return true;
  if (isLetter) SetLetter(*g.CurSeg, key[0]);
  if (isDigit) SetDigit(*g.CurSeg, key[0]);
  if (key == "E") g.CurSeg->Symbol.assign(1, 'e');
  if (key == "d") SetDigit(*g.CurSeg, 0);
  if (key == "\xFFR") InsertSegment(*track, g, v);
  if (key == "\xFFS") {
    Track* owner = g.CurSeg->Track;
    DeleteSegment(w, g, v);
    if (owner && owner != track) RebuildTrack(*owner);
  }
  RebuildTrack(*track);
  return true;
}

}  // namespace

void EnterEditor(World& w, Control& g) {
  Track* track = SlotAt(w.Tracks, g.SelTrack);
  if (!track) return;
  g.Cmd = "(e)";
  if (g.EditTrack == 0) {
    g.EditTrack = g.SelTrack;
    g.CurSeg = track->Last;
  }
  RebuildTrack(*track);
  TracksChanged(w);
}

void EditTrackAt(World& w, Control& g, int index) {
  Track* track = SlotAt(w.Tracks, index);
  if (!track) return;
  g.SelTrack = index;
  g.EditTrack = index;
  g.CurSeg = track->Last;
}

bool RunEditorCommand(World& w, const Log& log, Control& g, View& v, Ui& ui) {
  if (g.Cmd.compare(0, 3, "(e)") != 0 || g.Cmd.size() < 4) return false;
  const std::string key = g.Cmd.substr(3);
  if (key == "o" || key == "c") {
    Track* t = SlotAt(w.Tracks, g.SelTrack);
    if (t && !LastHoldsTurnout(g, *t)) key == "o" ? OpenTrack(*t) : CloseTrack(*t);
  } else if (key == "+" || key == "-") {
    if (g.CurSeg) key == "+" ? CursorForward(g, v) : CursorBack(g, v);
  } else if (key == "u") {
    if (g.CurSeg) TurnoutCommand(w, log, g);
  } else if (key == " ") {
    g.MarkSeg = g.CurSeg != g.MarkSeg ? g.CurSeg : nullptr;
  } else if (key == "i") {
    EnterSignals(g, ui);
  } else if (key == "e") {
    LeaveEditor(w, g);
  } else {
    return RunSymbolCommand(w, g, v, key);
  }
  return true;
}

}  // namespace velmora
