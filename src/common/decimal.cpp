#include "common/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace astable {
namespace {

template <class Real>
std::string shortestOf(Real value) {
    char text[32];  // holds any double
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The shortest digits of a finite double and where its decimal point goes among them:
// |value| = 0.DIGITS x 10^point.
struct Digits {
    bool negative;
    std::string digits;
    int point;
};

Digits shortestDigits(double value) {
    char text[32];
    const std::string_view scientific(
        text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr);
    const std::size_t e = scientific.find('e');  // "-5.25e+00"
    Digits shortest{scientific.front() == '-', "", 1};
    for (char c : scientific.substr(0, e)) {
        if (c >= '0' && c <= '9') shortest.digits += c;
    }
    const char* exponent = scientific.data() + e + 1;
    int power = 0;
    std::from_chars(exponent + (*exponent == '+'), scientific.data() + scientific.size(), power);
    shortest.point += power;
    return shortest;
}

}  // namespace

std::string shortestDecimal(double value) { return shortestOf(value); }

std::string shortestDecimal(float value) { return shortestOf(value); }

double widenedDecimal(float value) {
    // A whole number up to 2^24, as most resistances and supplies are, is its own shortest
    // decimal: the floats about it lie no further than 1 away, so a decimal with fewer digits
    // (a multiple of 10 other than it) reads as another float. Writing it out and reading it
    // back cost far more than seeing that.
    if (std::abs(value) <= 0x1p24f && std::trunc(value) == value) return value;
    char text[32];  // holds any float
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    double widened = value;  // infinities and NaN, which from_chars reads as they are anyway
    std::from_chars(text, end, widened);
    return widened;
}

std::string shortestRealDecimal(double value) {
    const auto [negative, digits, point] = shortestDigits(value);
    const std::string sign = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (digits == "0") return sign + "0.0";
    if (count <= point && point <= 15)
        return sign + digits + std::string(point - count, '0') + ".0";
    if (0 < point && point <= 15)
        return sign + digits.substr(0, point) + "." + digits.substr(point);
    if (-4 < point && point <= 0) return sign + "0." + std::string(-point, '0') + digits;
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%+03d", point - 1);
    return sign + digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + exponent;
}

}  // namespace astable
