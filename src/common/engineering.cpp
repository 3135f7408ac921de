#include "common/engineering.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/decimal.h"
#include "common/utf8_text.h"

namespace astable {
namespace {

struct Prefix {
    std::string_view symbol;
    int power;
};

// "u" and both micro signs (U+00B5, U+03BC) are micro; "K" is taken for kilo as often written.
constexpr std::array<Prefix, 10> prefixes{{{"p", -12},
                                           {"n", -9},
                                           {"u", -6},
                                           {"\u00b5", -6},
                                           {"\u03bc", -6},
                                           {"m", -3},
                                           {"k", 3},
                                           {"K", 3},
                                           {"M", 6},
                                           {"G", 9}}};

// The prefixes written, one for each power of a thousand from pico to giga.
constexpr std::array<std::string_view, 8> writtenPrefixes{"p", "n", "u", "m", "", "k", "M", "G"};

std::optional<Prefix> prefixAt(std::string_view text) {
    for (const Prefix& prefix : prefixes) {
        if (text.substr(0, prefix.symbol.size()) == prefix.symbol) return prefix;
    }
    return std::nullopt;
}

bool isUnit(std::string_view text, Unit unit) {
    switch (unit) {
        case Unit::none:
            return false;
        case Unit::hertz:
            return text == "Hz";
        case Unit::volt:
            return text == "V";
        case Unit::farad:
            return text == "F";
        case Unit::ohm:
            return text == "Ohm" || text == "\u03a9" || text == "\u2126";
        case Unit::percent:
            return text == "%";
    }
    return false;
}

Failure notUnderstood(std::string_view text, std::string_view rest) {
    return Failure{"\"" + escapeControls(text) + "\" is not a number: \"" + escapeControls(rest) +
                   "\" is not understood"};
}

// The number of `digits` times 10^power, scaled in its decimal text rather than multiplied, so
// that "100n" is the double nearest 1e-7 as "100e-9" is; multiplied where the text would leave
// the range of a double.
double scaled(std::string digits, int power) {
    double number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    const std::size_t e = digits.find_first_of("eE");
    const int exponent = power + (e == std::string::npos ? 0 : std::atoi(digits.c_str() + e + 1));
    const std::string text = digits.substr(0, e) + "e" + std::to_string(exponent);
    double exact = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), exact);
    return error == std::errc() ? exact : number * std::pow(10.0, power);
}

// A number in scientific form ("-4.70e+03") in engineering form ("-4.7k"): its digits as they
// are, moved about the point, so that no digit is lost or made up on the way.
std::string engineeringForm(const char* scientific) {
    const bool negative = scientific[0] == '-';
    std::string digits;
    const char* e = std::strchr(scientific, 'e');
    for (const char* c = scientific; c != e; ++c) {
        if (*c >= '0' && *c <= '9') digits += *c;
    }
    digits.erase(std::max<std::size_t>(1, digits.find_last_not_of('0') + 1));
    const int power = std::atoi(e + 1);
    const int group = std::clamp(power >= 0 ? power / 3 : -((2 - power) / 3), -4, 3);
    const int whole = power - 3 * group + 1;  // the digits before the point
    const int count = static_cast<int>(digits.size());
    std::string text;
    if (whole <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    } else if (whole >= count) {
        text = digits + std::string(static_cast<std::size_t>(whole - count), '0');
    } else {
        text = digits.substr(0, static_cast<std::size_t>(whole)) + "." +
               digits.substr(static_cast<std::size_t>(whole));
    }
    return (negative ? "-" : "") + text +
           std::string(writtenPrefixes[static_cast<std::size_t>(group + 4)]);
}

}  // namespace

Result<double> readEngineering(std::string_view text, Unit unit) {
    double number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars also reads "inf" and "nan", which no engineer writes for a part or a frequency.
    if (error != std::errc() || !std::isfinite(number)) return notUnderstood(text, text);
    const std::string_view whole = text.substr(0, static_cast<std::size_t>(stop - text.data()));
    std::string_view rest = text.substr(whole.size());
    if (const std::optional<Prefix> prefix = prefixAt(rest)) {
        rest.remove_prefix(prefix->symbol.size());
        std::string digits(whole);
        // "4k7": the digits after the prefix are the fraction of a number written without a point.
        const std::size_t fraction = std::min(rest.find_first_not_of("0123456789"), rest.size());
        if (fraction > 0 && whole.find_first_of(".eE") == std::string_view::npos) {
            digits += "." + std::string(rest.substr(0, fraction));
            rest.remove_prefix(fraction);
        }
        number = scaled(digits, prefix->power);
    }
    if (!rest.empty() && !isUnit(rest, unit)) return notUnderstood(text, rest);
    return number;
}

std::string engineeringText(double value, int significantDigits) {
    if (value == 0 || !std::isfinite(value)) return shortestDecimal(value);
    // Rounded first, so that 999.96 becomes 1k rather than 1000.
    char rounded[40];
    std::snprintf(rounded, sizeof rounded, "%.*e", significantDigits - 1, value);
    return engineeringForm(rounded);
}

std::string exactEngineeringText(double value) {
    if (value == 0 || !std::isfinite(value)) return shortestDecimal(value);
    char shortest[40];
    const auto end = std::to_chars(shortest, shortest + sizeof shortest - 1, value,
                                   std::chars_format::scientific)
                         .ptr;
    *end = '\0';
    return engineeringForm(shortest);
}

Result<std::uint64_t> wholeNumberOf(const std::string& name, std::string_view text,
                                    std::uint64_t smallest, std::uint64_t largest) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign but '-', which an unsigned number refuses.
    if (error != std::errc() || end != text.data() + text.size() || value < smallest ||
        value > largest) {
        return Failure{name + " needs a whole number from " + std::to_string(smallest) + " to " +
                       std::to_string(largest) + ", not \"" + escapeControls(text) + "\""};
    }
    return value;
}

Result<double> percentWithin(const std::string& name, std::string_view text, double smallest,
                             double largest) {
    const Result<double> percent = readEngineering(text, Unit::percent);
    const double* value = std::get_if<double>(&percent);
    if (!value || !(*value >= smallest && *value <= largest)) {
        return Failure{name + " needs a number of percent from " + shortestDecimal(smallest) +
                       " to " + shortestDecimal(largest) + ", not \"" + escapeControls(text) +
                       "\""};
    }
    return *value;
}

std::optional<std::pair<double, double>> engineeringRange(std::string_view text, Unit unit) {
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) return std::nullopt;
    const Result<double> low = readEngineering(text.substr(0, dots), unit);
    const Result<double> high = readEngineering(text.substr(dots + 2), unit);
    if (failureOf(low) || failureOf(high)) return std::nullopt;
    if (!(std::get<double>(low) > 0 && std::get<double>(low) <= std::get<double>(high))) {
        return std::nullopt;
    }
    return std::pair{std::get<double>(low), std::get<double>(high)};
}

}  // namespace astable
