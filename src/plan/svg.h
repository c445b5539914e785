// The paper plan as SVG: one sheet of the whole drawing, in millimetres of paper.
#pragma once

#include <string>

#include "plan/pages.h"
#include "world/world.h"

namespace velmora {

// The SVG document of the paper plan: one sheet in millimetres holding the whole drawing
// (the paper's size when it fits one page).
std::string PlanSvg(const World& w, const PaperPlan& plan);

// Text as XML character data: markup characters escaped, the font's code page 437
// letters (bytes 128..254) as Unicode character references, other bytes as '?'.
std::string XmlText(const std::string& text);

}  // namespace velmora
