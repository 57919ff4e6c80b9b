#include "tool/check.h"

#include <algorithm>

namespace vd {

bool CheckResult::WouldStop() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.severity == Finding::Severity::kStop; });
}

CheckResult CheckGame(Fs& fs, const std::string& dir, const std::optional<std::string>& config) {
  const GameDir game = LoadGame(fs, dir, config);
  CheckResult result;
  CheckConfig(fs, game, result);
  CheckRecords(game, result);
  return result;
}

int Check(const ToolCommand& command, std::ostream& out, std::ostream&) {
  const auto fs = MakePosixFs();
  const CheckResult result = CheckGame(*fs, command.dir, command.config);
  if (!result.summary.empty()) out << result.summary << "\n";
  long stops = 0;
  long warnings = 0;
  for (const Finding& f : result.findings) {
    const bool stop = f.severity == Finding::Severity::kStop;
    (stop ? stops : warnings) += 1;
    out << (stop ? "stop: " : "warning: ") << f.where << ": " << f.text << "\n";
  }
  auto count = [](long n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  if (stops > 0) {
    out << "vdnight would stop (" << count(stops, "stop") << ", " << count(warnings, "warning")
        << ")\n";
    return 1;
  }
  out << "vdnight would complete the run (" << count(warnings, "warning") << ")\n";
  return 0;
}

}  // namespace vd
