// SPDX-License-Identifier: MIT
// vdconv's --help text and its --help and --version answers.
#include "conv/program_options.h"

#include "text/standard_options.h"

namespace vd {

namespace {

constexpr const char* kHelp = R"(Usage: vdconv CHAIN_PATH DOOR_PATH
       vdconv --help | --version

Turn the WWIV drop file CHAIN.TXT into a DOOR.SYS for the Vorandia door: read
CHAIN_PATH followed by CHAIN.TXT and write DOOR_PATH followed by DOOR.SYS
(31 lines, CR LF). Each path is put directly in front of the file name, so end
it with / or \. The command line is turned into capitals; names are found in
any letter case.
Example: vdconv /bbs/temp/ /bbs/doors/vorandia/

  --help      print this help and exit
  --version   print the version and exit

Exit status: 0 DOOR.SYS was written, 1 it failed (the reason on standard
error; no DOOR.SYS is left), 2 fewer than two paths (the usage screen is
shown).
)";

}  // namespace

ConvAction ConvActionFor(const std::vector<std::string>& words) {
  switch (words.empty() ? StandardOption::kNone : StandardOptionNamed(words[0])) {
    case StandardOption::kHelp:
      return ConvAction::kHelp;
    case StandardOption::kVersion:
      return ConvAction::kVersion;
    case StandardOption::kNone:
      break;
  }
  return ConvAction::kConvert;
}

int AnswerConvOption(ConvAction action, std::ostream& out) {
  return AnswerStandardOption(
      action == ConvAction::kHelp ? StandardOption::kHelp : StandardOption::kVersion, "vdconv",
      kHelp, out);
}

}  // namespace vd
