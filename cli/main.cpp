#include <iostream>

#include "cli/Commands.h"

int main(int argc, char** argv) {
  return veltrano::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                       std::cerr);
}
