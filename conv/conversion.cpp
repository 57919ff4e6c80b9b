#include "conv/conversion.h"

namespace vd {

int ConvertChainToDoorSys(Fs&, Console& console, const std::string&) {
  console.Clear();
  return 0;
}

}  // namespace vd
