// Plan files: the whole layout as a PNG picture or as SVG vectors.
#pragma once

#include <cstdint>
#include <string>

#include "render/plan.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

// Writes the plan to path: SVG when the name ends in ".svg", PNG otherwise; the larger
// side is `largerSide` pixels. The file is replaced only once it is complete. False with
// `error` set for an empty layout or a file that cannot be written.
bool ExportPlan(World& w, const Control& g, const std::string& path, int32_t largerSide, std::string& error);

// The PNG, drawn and written `rows` rows at a time.
bool WritePlanPng(World& w, const Control& g, const PlanLayout& plan, const std::string& path, int32_t rows);

// The SVG document of the plan. Coordinates are world units (millimetres) from the
// picture's top-left corner, so one SVG unit is Scale times smaller than a PNG pixel.
std::string PlanSvg(const World& w, const Control& g, const PlanLayout& plan);

// Text as XML character data: markup characters escaped, the font's code page 437
// letters (bytes 128..255) as Unicode character references, control bytes as '?'.
std::string XmlText(const std::string& text);

}  // namespace velmora
