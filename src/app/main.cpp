// Entry point: parses the command line and runs the program.
#include "app/app.h"

int main(int argc, char** argv) { return velmora::RunProgram(argc, argv); }
