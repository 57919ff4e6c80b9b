// SPDX-License-Identifier: MIT
// The usage screen vdconv shows when it is given fewer than two paths.
#include "conv/usage_screen.h"

namespace vd {

namespace {

constexpr int kLightCyan = 11;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kBrightWhite = 15;

}  // namespace

void ShowUsageScreen(Console& console) {
  console.Beep();

  console.MoveCursor(10, 15);
  console.SetColour(kLightMagenta);
  console.Write("VDCONV");
  console.SetColour(kYellow);
  console.WriteLine(" must be run with the path to CHAIN.TXT,");
  console.MoveCursor(11, 15);
  console.WriteLine("and the path to put DOOR.SYS on the command line.");

  console.MoveCursor(13, 21);
  console.SetColour(kLightMagenta);
  console.Write("Example: ");
  console.SetColour(kBrightWhite);
  console.WriteLine("VDCONV C:\\WWIV\\ C:\\DOORS\\");

  console.MoveCursor(15, 17);
  console.SetColour(kLightCyan);
  console.Write("The path to ");
  console.SetColour(kLightRed);
  console.Write("CHAIN.TXT ");
  console.SetColour(kLightCyan);
  console.WriteLine("must end with a '\\'");
  console.MoveCursor(16, 17);
  console.WriteLine("followed by a space, then the path where");
  console.MoveCursor(17, 17);
  console.SetColour(kLightRed);
  console.Write("DOOR.SYS ");
  console.SetColour(kLightCyan);
  console.WriteLine("is to be put is also ended with a '\\'");
  console.WriteLine("");
}

}  // namespace vd
