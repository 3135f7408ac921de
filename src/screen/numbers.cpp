#include "numbers.h"

#include <locale.h>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace astable {
namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A number read from the front of a text without blanks, and how many of its characters it took.
struct Reading {
    double value;
    std::size_t used;
};

// The leading digits of `digits` in `base`, as far as they go; an integer past 2^1024 is infinite.
Reading readInteger(std::string_view digits, int base) {
    Reading reading{0, 0};
    for (char c : digits) {
        int d = digitValue(c);
        if (d < 0 || d >= base) break;
        reading.value = reading.value * base + d;
        ++reading.used;
    }
    return reading;
}

// Converts a clean decimal ("-12.5e+3") exactly as the C locale reads it, whatever the
// program's locale: the terminal's locale must not change what a typed number means.
double parseCleanDecimal(const std::string& clean) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(clean.c_str(), nullptr, cLocale);
}

Reading readDecimal(std::string_view s) {
    std::string clean;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
    bool anyDigit = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            anyDigit = true;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        clean += s[i];
    }
    if (!anyDigit) return {0, 0};
    if (i < s.size() && (upper(s[i]) == 'E' || upper(s[i]) == 'D')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        size_t first = j;
        while (j < s.size() && isDigit(s[j])) exponent += s[j++];
        if (j > first) {
            clean += exponent;
            i = j;
        }
    }
    return {parseCleanDecimal(clean), i};
}

// A number as toNumber reads it: "&H" hexadecimal, "&O" or "&" and a digit octal, else decimal.
Reading readNumber(std::string_view s) {
    if (s.size() < 2 || s[0] != '&') return readDecimal(s);
    std::size_t prefix = 2;
    int base = 8;
    if (upper(s[1]) == 'H') {
        base = 16;
    } else if (isDigit(s[1])) {
        prefix = 1;
    } else if (upper(s[1]) != 'O') {
        return readDecimal(s);
    }
    Reading integer = readInteger(s.substr(prefix), base);
    integer.used += prefix;
    return integer;
}

std::string withoutBlanks(std::string_view text) {
    std::string s;
    for (char c : text) {
        if (c != ' ') s += c;
    }
    return s;
}

// How many significant digits the exact decimal expansion of `m`, a single-precision value, has
// at most: m is an odd f times 2^k, whose expansion has the digits of f 2^k for k >= 0 and those
// of f 5^-k for k < 0. The number of digits asked of to_chars sets its time; a float may need
// up to 112, most need far fewer.
int exactDigits(double m) {
    int binaryExponent = 0;
    auto f = static_cast<std::uint32_t>(std::ldexp(std::frexp(m, &binaryExponent), 24));
    const int zeros = std::countr_zero(f);
    f >>= zeros;
    const int k = binaryExponent - 24 + zeros;
    const int bits = std::bit_width(f);
    const double digits =
        k >= 0 ? (bits + k) * std::log10(2.0) : bits * std::log10(2.0) - k * std::log10(5.0);
    return static_cast<int>(digits) + 2;  // one more than its whole digits, and one to spare
}

// The exact decimal digits of m > 0 rounded to 7 significant digits, the 8th digit 5 or more
// rounding up, trailing zeros dropped; `exponent` is the power of ten of the first digit.
std::string sevenDigits(double m, int& exponent) {
    // All the digits of m, at least 8: "d.ddd...e+XX", the first digit, the point, the others
    // and the exponent; to_chars rounds nothing off.
    const int precision = std::max(exactDigits(m), 8) - 1;
    char text[160];
    const char* end =
        std::to_chars(text, text + sizeof text, m, std::chars_format::scientific, precision).ptr;
    const char* e = text + 2 + precision;
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    std::string kept(1, text[0]);
    kept.append(text + 2, 6);
    if (text[8] >= '5') {
        int k = 6;
        while (k >= 0 && kept[k] == '9') kept[k--] = '0';
        if (k < 0) {
            kept = "1000000";
            ++exponent;
        } else {
            ++kept[k];
        }
    }
    while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
    return kept;
}

}  // namespace

double toNumber(std::string_view text) { return readNumber(withoutBlanks(text)).value; }

std::size_t ignoredTextStart(std::string_view text) {
    std::size_t used = readNumber(withoutBlanks(text)).used;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        if (used-- == 0) return i;
    }
    return std::string_view::npos;
}

std::string numericPrintForm(float x) {
    if (std::isnan(x)) return " NaN ";
    if (std::isinf(x)) return x < 0 ? "-Inf " : " Inf ";
    std::string text = x < 0 ? "-" : " ";
    if (x == 0) return text + "0 ";
    int firstExponent = 0;
    const std::string d = sevenDigits(std::fabs(static_cast<double>(x)), firstExponent);
    const int n = static_cast<int>(d.size());
    const int e = firstExponent - (n - 1);  // magnitude = d x 10^e
    if (std::abs(e) <= 7 && n + e <= 7) {
        const int p = n + e;
        if (p <= 0) {
            text.append(1, '.').append(static_cast<size_t>(-p), '0').append(d);
        } else if (p >= n) {
            text.append(d).append(static_cast<size_t>(p - n), '0');
        } else {
            text.append(d, 0, static_cast<size_t>(p))
                .append(1, '.')
                .append(d, static_cast<size_t>(p));
        }
    } else {
        text += d[0];
        if (n > 1) text.append(1, '.').append(d, 1);
        text += firstExponent < 0 ? "E-" : "E+";
        const int shown = std::abs(firstExponent);
        if (shown < 10) text += '0';
        text += std::to_string(shown);
    }
    text += ' ';
    return text;
}

std::string quotedNumber(float x) {
    std::string text = numericPrintForm(x);
    text.pop_back();
    return text[0] == ' ' ? text.substr(1) : text;
}

float toSingle(double x) {
    // FLT_MAX plus half its last unit: from here on IEEE 754 rounds to infinity.
    constexpr double overflowBound = 0x1.ffffffp127;
    constexpr float largest = std::numeric_limits<float>::max();
    if (std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
    if (x >= overflowBound) return std::numeric_limits<float>::infinity();
    if (x <= -overflowBound) return -std::numeric_limits<float>::infinity();
    // Between FLT_MAX and the bound the value rounds down to FLT_MAX; a plain cast there is
    // outside the range a conversion is defined for.
    if (x > largest) return largest;
    if (x < -largest) return -largest;
    return static_cast<float>(x);
}

}  // namespace astable
