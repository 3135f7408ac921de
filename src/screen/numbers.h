#pragma once
// The console's numbers: the printed form of a single-precision real, the numeric value of a
// typed text, and the one conversion by which every stored real becomes single precision.

#include <string>
#include <string_view>

namespace astable {

// The leading number of `text` as a double, else 0. Blanks anywhere are ignored; an optional sign,
// digits with at most one point and an optional E or D exponent are read, and reading stops at the
// first character that does not fit. "&H" starts a hexadecimal integer, "&O" or "&" and a digit an
// octal one, of any length. A number beyond the range of a double gives plus or minus infinity.
double toNumber(std::string_view text);

// Where the text that toNumber ignores begins in `text`: the position of the first character
// other than a blank that it does not read, or npos when it reads them all ("1,000" gives 1).
std::size_t ignoredTextStart(std::string_view text);

// The printed form of x: a sign position ("-" or a blank), up to 7 significant digits in plain
// or exponent form, and one trailing blank: 0.5 -> " .5 ", 1e7 -> " 1E+07 ", -2.5 -> "-2.5 ".
// NaN and the infinities print as " NaN ", " Inf " and "-Inf ".
std::string numericPrintForm(float x);

// The print form without its sign blank and its trailing blank, as a message quotes a number:
// 0.5 -> ".5", -2.5 -> "-2.5".
std::string quotedNumber(float x);

// x rounded to single precision, to nearest with ties to even; a value too large for single
// precision becomes plus or minus infinity. Defined for every double, NaN included.
float toSingle(double x);

}  // namespace astable
