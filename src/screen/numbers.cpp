#include "numbers.h"

#include <locale.h>
#include <charconv>
#include <cmath>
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

// The exact decimal digits of m > 0 rounded to 7 significant digits, the 8th digit 5 or more
// rounding up, trailing zeros dropped; `exponent` is the power of ten of the first digit.
std::string sevenDigits(double m, int& exponent) {
    // A single-precision value has at most 112 significant decimal digits: 120 shows them all.
    char text[160];
    auto result = std::to_chars(text, text + sizeof text, m, std::chars_format::scientific, 120);
    std::string_view all(text, static_cast<size_t>(result.ptr - text));
    size_t e = all.find('e');
    exponent = std::atoi(std::string(all.substr(e + 1)).c_str());
    std::string digits = std::string(1, all[0]) + std::string(all.substr(2, e - 2));
    std::string kept = digits.substr(0, 7);
    if (digits[7] >= '5') {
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
    std::string d = sevenDigits(std::fabs(static_cast<double>(x)), firstExponent);
    int n = static_cast<int>(d.size());
    int e = firstExponent - (n - 1);  // magnitude = d x 10^e
    if (std::abs(e) <= 7 && n + e <= 7) {
        int p = n + e;
        if (p <= 0) {
            text += "." + std::string(static_cast<size_t>(-p), '0') + d;
        } else if (p >= n) {
            text += d + std::string(static_cast<size_t>(p - n), '0');
        } else {
            text += d.substr(0, static_cast<size_t>(p)) + "." + d.substr(static_cast<size_t>(p));
        }
    } else {
        text += d.substr(0, 1);
        if (n > 1) text += "." + d.substr(1);
        text += firstExponent < 0 ? "E-" : "E+";
        int shown = std::abs(firstExponent);
        if (shown < 10) text += '0';
        text += std::to_string(shown);
    }
    return text + " ";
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
