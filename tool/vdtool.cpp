#include "tool/vdtool.h"

namespace vd {

int RunTool(const std::vector<std::string>&) { return 2; }

}  // namespace vd
