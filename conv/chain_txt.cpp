// SPDX-License-Identifier: MIT
// Reading the 32 lines of CHAIN.TXT that DOOR.SYS is made from.
#include "conv/chain_txt.h"

#include "platform/failure.h"
#include "text/text_source.h"

namespace vd {

ChainLines ReadChainLines(const std::string& bytes) {
  TextSource source(bytes, "ReadChainLines", LineEnds::kAny);
  ChainLines chain;
  for (int n = 1; n <= 32; ++n) {
    if (source.AtEnd()) {
      // Lines 31 and 32 stay empty.
      if (n > kChainLinesEveryBoardWrites) break;
      // The failure names the line that is missing.
      Fail(FailureText::kInputPastEndOfFile, "ReadChainLines, line " + std::to_string(n));
    }
    chain.lines[static_cast<size_t>(n - 1)] = source.ReadLine();
  }
  return chain;
}

}  // namespace vd
