// SPDX-License-Identifier: MIT
// The --help and --version answers and whole-number values the three programs share.
#include "text/standard_options.h"

#include <charconv>

#include "platform/exit_status.h"
#include "program_version.h"

namespace vd {

StandardOption StandardOptionNamed(std::string_view word) {
  if (word == "--help") return StandardOption::kHelp;
  if (word == "--version") return StandardOption::kVersion;
  return StandardOption::kNone;
}

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " + kProgramVersion;
}

int AnswerStandardOption(StandardOption option, std::string_view program, std::string_view help,
                         std::ostream& out) {
  if (option == StandardOption::kHelp) out << help;
  if (option == StandardOption::kVersion) out << VersionLine(program) << "\n";
  out.flush();
  return out ? kExitSuccess : kExitFailure;
}

std::optional<int64_t> WholeNumberText(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace vd
