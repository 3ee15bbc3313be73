// Tessarin: population-genetic analysis of multilocus genotype data.
#include <unistd.h>

#include <iostream>

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
  return RunCommandLine(argc, argv, std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}
