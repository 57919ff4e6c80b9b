// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vd {

// The shortest text that reads back as the same float ("1.5", "60", "1e+20", "nan").
std::string RealText(float value);

}  // namespace vd
