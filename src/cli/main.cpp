#include <iostream>

#include "calc_tool.h"

int main(int argc, char* argv[]) { return hg::cli::runCalcTool(argc, argv, std::cout, std::cerr); }
