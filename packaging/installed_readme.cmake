# SPDX-License-Identifier: MIT
# The README as installed: the board recipes of contrib/ are installed as examples/ and the
# licence is in the copyright file, so its links point there; the pictures keep their docs/
# place. Run with -DIN=... -DOUT=...
file(READ ${IN} text)
string(REPLACE "](contrib/" "](examples/" text "${text}")
string(REPLACE "](contrib)" "](examples)" text "${text}")
string(REPLACE "](LICENSE)" "](copyright)" text "${text}")
file(WRITE ${OUT} "${text}")
