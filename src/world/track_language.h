// The track description language: "f L*16 f*8 L*16 f*7c".
#pragma once

#include <memory>
#include <string>

#include "world/log.h"
#include "world/world.h"

namespace velmora {

inline constexpr const char* kSegLetters = "flrLRsec";

std::string ExpandDescription(const std::string& description);
// Length of ExpandDescription(description), found without building it: time grows with
// the description, memory not at all.
int64_t ExpandedLength(const std::string& description);
std::unique_ptr<Track> CreateNewTrack(const Log& log, const std::string& name, int32_t x,
                                      int32_t y, int32_t z, int32_t angle);
// Appends one segment ("f", "R3", ...); does nothing unless token[0] is one of kSegLetters.
void AppendSegment(Track& track, const std::string& token);
std::unique_ptr<Track> BuildTrack(const Log& log, const std::string& name,
                                  const std::string& description, int32_t x, int32_t y,
                                  int32_t z, int32_t angle);

}  // namespace velmora
