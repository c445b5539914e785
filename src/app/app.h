// The application: start-up, the main loop and the end of the program.
#pragma once

namespace velmora {

// Parses the command line, runs start-up and the main loop; returns the exit status.
int RunProgram(int argc, char** argv);

}  // namespace velmora
