#include <string>
#include <vector>

#include "tool/vdtool.h"

int main(int argc, char** argv) {
  return vd::RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
