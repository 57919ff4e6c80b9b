// SPDX-License-Identifier: MIT
// vdconv's --help and --version, ahead of the DOS command tail.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vd {

enum class ConvAction { kConvert, kHelp, kVersion };

// A first word of exactly --help or --version asks for that; any other command line is the
// two paths, the command tail as it always was (the usage screen stays the answer to too few).
ConvAction ConvActionFor(const std::vector<std::string>& words);

// Prints the help or the version on `out`; returns the exit status.
int AnswerConvOption(ConvAction action, std::ostream& out);

}  // namespace vd
