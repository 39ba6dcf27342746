// envtool: the board environment image tool.
#include <exception>
#include <string>
#include <vector>

#include "envtool_cli.h"

int main(int argc, char** argv) {
  try {
    return envtool::Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception&) {
    return 1;
  }
}
