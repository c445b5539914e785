// ParseNumberLine on the whole input, then ReadNumberLine on every line of it.
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "io/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  ParseNumberLine(std::string(reinterpret_cast<const char*>(data), size));
  fuzz::WriteInput("numbers.txt", data, size);
  LineReader in;
  if (!in.Open(fuzz::ScratchDir() + "numbers.txt")) return 0;
  while (!in.AtEnd()) in.ReadNumberLine();
  return 0;
}
