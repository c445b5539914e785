// The paper plan as PDF, drawn with cairo: vector lines and real text, one PDF page per
// page of the plan (the overview first when the layout spans several pages).
#pragma once

#include <string>

#include "plan/pages.h"
#include "world/world.h"

namespace velmora {

// The PDF document of the plan; empty when cairo fails.
std::string PlanPdf(const World& w, const PaperPlan& plan);

}  // namespace velmora
