// A NullUi that also records key waits and console clears among the shown lines.
#pragma once

#include "world/ui.h"

namespace velmora::test {

class RecordingUi : public NullUi {
 public:
  void WaitKey() override { shown += "<key>\n"; }
  void ConsoleClear() override { shown += "<clear>\n"; }
};

}  // namespace velmora::test
