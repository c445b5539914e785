#include "app/app.h"

namespace velmora {

int RunProgram(int, char**) { return 0; }

}  // namespace velmora
