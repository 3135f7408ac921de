#include "circuit/text_values.h"

#include <charconv>
#include <cmath>

namespace astable {

std::string roundedDecimal(double value, int digits) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}

std::optional<double> parseDecimal(std::string_view token) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    double value = 0;
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> parseGivenDecimal(std::string_view token) {
    const std::optional<double> value = parseDecimal(token);
    if (value && *value != 0 && !std::isnormal(*value)) return std::nullopt;
    return value;
}

Result<> checkPlainFileName(std::string_view name) {
    constexpr std::string_view plain =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-";
    if (name.empty() || name.find_first_not_of(plain) != std::string_view::npos) {
        return Failure{"not a plain file name: \"" + std::string(name) + "\""};
    }
    return {};
}

}  // namespace astable
