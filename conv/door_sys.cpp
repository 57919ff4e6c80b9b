// SPDX-License-Identifier: MIT
#include "conv/door_sys.h"

#include <cmath>

#include "platform/failure.h"
#include "platform/sink.h"
#include "text/extended.h"
#include "text/number_text.h"
#include "text/parse_number.h"

namespace vd {

namespace {

// A parsed number stored in a single; beyond the single's range it cannot be stored.
float StoreSingle(double value, int chainLine) {
  const float stored = static_cast<float>(value);
  if (std::isinf(stored))
    Fail(FailureText::kOverflow, "DoorSysBytes, line " + std::to_string(chainLine));
  return stored;
}

// CHAIN.TXT line 15 is the remote flag: 0 is the sysop at the board's own console. WWIV 5 still
// writes port 1 on line 21 then, which a door would take for a call on COM1.
bool LocalLogon(const ChainLines& chain) {
  const std::string& remote = chain.Line(15);
  const size_t first = remote.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  return remote.substr(first, remote.find_last_not_of(' ') + 1 - first) == "0";
}

// DOOR.SYS line 2, the speed: CHAIN.TXT line 31, the port speed. A board that leaves that line
// out or empty (Synchronet, Renegade) has still written the caller's speed on line 20; a door
// kit would take a speed of 0 on a remote logon for a local one and not talk to the caller.
const std::string& Speed(const ChainLines& chain) {
  const std::string& portSpeed = chain.Line(31);
  if (portSpeed.find_first_not_of(' ') != std::string::npos || LocalLogon(chain)) return portSpeed;
  return chain.Line(20);
}

}  // namespace

std::string PortText(float port) {
  const std::string text = NumberText(port);
  if (port < 10) return text.substr(1, 1);
  // COM10: and above need every digit; a fraction, which no board writes, is dropped.
  const size_t point = text.find('.');
  return text.substr(1, point == std::string::npos ? std::string::npos : point - 1);
}

float MinutesLeft(float seconds) {
  return static_cast<float>(Floor(static_cast<Extended>(seconds) / static_cast<Extended>(60)));
}

std::string DoorSysBytes(const ChainLines& chain) {
  // A local logon has no port, whatever line 21 says.
  const std::string port =
      LocalLogon(chain) ? "0" : PortText(StoreSingle(ParseNumber(chain.Line(21)), 21));
  BytesSink door;
  door.Write("COM");
  door.Write(port);
  door.WriteLine(":");
  door.WriteLine(Speed(chain));
  door.WriteLine(chain.Line(30).substr(0, 1));
  door.WriteLine("1");
  door.WriteLine("N");
  door.WriteLine("Y");
  door.WriteLine("N");
  door.WriteLine("N");
  door.WriteLine("N");
  door.WriteLine(chain.Line(3));
  door.WriteLine("");
  door.WriteLine("");
  door.WriteLine("");
  door.WriteLine("");
  door.WriteLine(chain.Line(11));
  door.WriteLine("");
  door.WriteLine(chain.Line(8));
  door.WriteLine(chain.Line(16));

  const float seconds = StoreSingle(ParseNumber(chain.Line(16)), 16);
  door.WriteLine(PrintedNumber(MinutesLeft(seconds)));

  const bool graphics = ParseNumber(chain.Line(14)) == 1.0;
  door.WriteLine(graphics ? "GR" : "NG");

  door.WriteLine(chain.Line(10));
  door.WriteLine("N");
  door.WriteLine("");
  door.WriteLine("");
  door.WriteLine("");
  door.WriteLine(chain.Line(1));
  door.WriteLine("");
  door.WriteLine(chain.Line(27));
  door.WriteLine(chain.Line(29));
  door.WriteLine("");
  door.WriteLine("");
  return door.Bytes();
}

}  // namespace vd
