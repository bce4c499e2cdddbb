#include <iostream>

#include "calc_tool.h"

int main(int argc, char* argv[]) {
  std::ios::sync_with_stdio(false);  // thousands of rows: let the stream buffer them
  return hg::cli::runCalcTool(argc, argv, std::cout, std::cerr);
}
