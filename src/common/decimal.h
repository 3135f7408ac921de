#pragma once
// Numbers as text for every reader that is not a person: JSON, CSV, netlists, plot scripts and
// messages that quote a value exactly. Locale-free, and each reads back as the value it came from.

#include <string>

namespace astable {

// The shortest decimal that reads back as the same double, in std::to_chars's form: "4700",
// "1e-06", "0.1", "149.51379968197006"; "inf", "-inf" and "nan" for what is no finite number.
// No SPICE scale suffix, so no reader can take "1m" for milli or mega.
std::string shortestDecimal(double value);

// The same for a single: the shortest decimal that reads back as the same float. A value the
// program keeps in single precision is written as that, "0.1" for 0.1f, not as the double it
// widens to (0.10000000149011612).
std::string shortestDecimal(float value);

// The double a single stands for: the one its shortest decimal reads as, 1e-06 for 1e-06f
// (not 9.999999974752427e-07) and 1.367 for 1.367f. What a user typed and the program stored in
// single precision enters a calculation in double precision as what they typed.
double widenedDecimal(float value);

// The shortest decimal of a finite double written so that it reads as a real: with a point or an
// exponent always, "20.0", "5.25", "0.0001", "1e-05", "1e+16" (a plain decimal from 1e-4 up to
// below 1e15). The parts file's figures look like this.
std::string shortestRealDecimal(double value);

}  // namespace astable
