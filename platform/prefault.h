// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace vd {

// Asks the host to make the whole pages within [begin, begin + bytes) resident and writable at
// once, where it can: a table of tens of megabytes about to be filled then costs one call
// instead of a page fault per page. Only a hint: the bytes are left as they are, and a host
// that cannot do it (or refuses) changes nothing.
void PrefaultForWriting(void* begin, std::size_t bytes);

}  // namespace vd
