#include <iostream>

#include "cli/StandardOutput.h"

int main(int argc, char** argv) {
  return veltrano::cli::RunWithStandardOutput(argc, argv, std::cerr);
}
