/*
 * Fills a World with its starting layout from two constant tables and a short loop. The order of
 * the three calls matters: tracks come first, because turnouts look up both of their tracks by
 * slot and NewTrain needs a track that has segments. A missing track is not fatal; the turnout or
 * train that wanted it is left out.
 */
#include "world/builtin_world.h"

#include "world/editing.h"
#include "world/numeric.h"
#include "world/track_language.h"
#include "world/turnouts.h"

namespace velmora {

namespace {

struct BuiltinTrack {
  const char* Name;
  const char* Desc;
  int32_t DX, DY;  // start point, offset from (kBaseX, kBaseY)
  int32_t Angle;
};

// Row order is part of the data: the first row fills slot 1, and kTurnouts and the train loop
// refer to tracks by slot, so a row inserted in the middle would shift them all.
constexpr BuiltinTrack kTracks[] = {
    {"Westlands", "f L*16 f*8 L*16 f*7c", 250000, 100000, 256},
    {"Small town", "f l1*32 f*8 l1*32 fsfc", 250000, 108000, 256},
    {"Cross country", "f*4 L*4 f*9 R3*18 f*4 L*2 f*11 R*8 f R*7 R3*4 c", 773000, 131000, 64},
    {"East-8", "f*3 f5 s R*8 R6 R*15 f6 f*8 f5 L*24 f c", 1503000, 397000, -64},
    {"Big western",
     "fffff(slow,) f*9 s f*8 L(,slow) L L*6 ffff L(slow,) L*7 ff s f*6 LLLL(,slow) L*4 "
     "f*10 R*8 ff R*8 ff RRRR ff RRRR ff R*8 fff*10 f2 R(slow,)RRRRRR R3 ff s f R*6 R5 R5 "
     "f(,slow) fff RRR5RRR f RR f c",
     287000, 742000, 0},
    {"Eastcoast",
     "f*10 L*8 f*9 f5 L*8 ff L*8 f5 f*24 R*5 f*6 fffff f*6 R*8 f*4 R*4 f1 R*4f*22 L*29 "
     "fffff c",
     1385000, 815000, 48},
    {"South City", "f*7 R*16 f s f R*16 c", 1104000, 1105000, 256},
    {"Coastline",
     "fffff f(speed:150,) f*60 R*8 f*33 R*8 f*46 f(slow,) f*11 f*8 R*8 f(speed:150,)f "
     "f(,slow) f*30 R*8c",
     200000, 50000, 0},
    {"Stop 1", "e f*30 s f*10 f(crash,) e", 300000, 60000, 0},
    {"Stop 2", "e f*26 s f*10 f(crash,) e", 400000, 70000, 0},
};

struct BuiltinTurnout {
  int TrackA, OffsetA, TrackB, OffsetB;
};

constexpr BuiltinTurnout kTurnouts[] = {
    {1, 0, 2, 0},    {1, 41, 2, 73},  {1, 32, 3, 60},   {3, 24, 4, 50},   {3, 42, 5, 43},
    {3, 50, 5, 47},  {4, 24, 6, 40},  {5, 22, 6, 120},  {5, 131, 8, 172}, {5, 134, 8, 179},
    {6, 85, 7, 6},   {6, 78, 7, 41},  {8, 4, 9, 1},     {9, 5, 10, 1},
};

}  // namespace

void BuildBuiltinTracks(World& w, const Log& log) {
  int slot = 1;
  for (const BuiltinTrack& t : kTracks)
    w.Tracks[slot++] = BuildTrack(log, t.Name, t.Desc, kBaseX + t.DX, kBaseY + t.DY, 0, t.Angle);
}

void PlaceBuiltinTurnouts(World& w, const Log& log) {
  for (const BuiltinTurnout& t : kTurnouts) {
    Track* a = w.Tracks[t.TrackA].get();
    Track* b = w.Tracks[t.TrackB].get();
    if (a && b) PlaceTurnout(w, log, *a, t.OffsetA, *b, t.OffsetB);
  }
}

void PlaceBuiltinTrains(World& w, const Log& log, Random& rng) {
  // No wanted slot is passed, so train i lands in slot i only if the table starts empty and the
  // earlier trains all found their tracks.
  for (int i = 1; i <= 8; ++i) {
    const double r = rng.Uniform();
    // With r = 0.5 the speed is (35 + 30) * 5 = 325; r from 0 to 1 spans 150 to 500.
    NewTrain(w, log, i, RoundHalfEven((r * 70 + 30) * 5), i % 2 == 1 ? 5 : 4, i + 2);
  }
  if (w.Trains[8]) w.Trains[8]->Control = CtlAssist;
}

}  // namespace velmora
