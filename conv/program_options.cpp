#include "conv/program_options.h"

#include "platform/exit_status.h"
#include "program_version.h"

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
  if (!words.empty() && words[0] == "--help") return ConvAction::kHelp;
  if (!words.empty() && words[0] == "--version") return ConvAction::kVersion;
  return ConvAction::kConvert;
}

int AnswerConvOption(ConvAction action, std::ostream& out) {
  if (action == ConvAction::kHelp) out << kHelp;
  if (action == ConvAction::kVersion) out << "vdconv " << kProgramVersion << "\n";
  out.flush();
  return out ? kExitSuccess : kExitFailure;
}

}  // namespace vd
