#include <iostream>

#include "cli/calc_tool.h"
#include "output/safe_file.h"

int main(int argc, char* argv[]) {
  std::ios::sync_with_stdio(false);  // thousands of rows: let the stream buffer them
  hg::output::setUpSafeWriting();
  return hg::cli::runCalcTool(argc, argv, std::cout, std::cerr);
}
