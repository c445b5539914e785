// Byte-code builders and the built-in models and items.
#pragma once

#include <cstdint>
#include <string>

#include "platform/random.h"
#include "world/log.h"
#include "world/world.h"

namespace velmora {

std::string CodeFine();
std::string CodeCut(int t);
std::string CodeCoarse(int t);
std::string CodeColor(uint32_t c);
std::string CodeLine(int p1, int q1, int p2, int q2);
std::string CodeTriangle(int p1, int q1, int p2, int q2, int p3, int q3);
std::string CodeCircle(int p, int q, int r);
std::string CodeDisc(int p, int q, int r);
std::string CodeBox(int p1, int q1, int p2, int q2);
std::string CodeFilledBox(int p1, int q1, int p2, int q2);

// Slots 1..6: House, Rail Station, Forest, Red Train, Blue Train, Brown Car.
void CreateBuiltinModels(World& w, Random& rng);
// Items 1..14.
void PlaceBuiltinItems(World& w, const Log& log);

}  // namespace velmora
