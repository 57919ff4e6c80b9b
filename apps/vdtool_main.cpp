#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/host_error.h"
#include "tool/vdtool.h"

int main(int argc, char** argv) {
  vd::IgnoreFileSizeSignal();
  try {
    return vd::RunTool(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    std::fputs("vdtool: Out of memory\n", stderr);
    return 1;
  }
}
