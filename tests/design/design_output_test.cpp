// The JSON texts of the design's output: every byte below the space escaped.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include <limits>
#include <utility>
#include "design/design_output.h"

namespace astable {
namespace {

// A control character among plain ASCII is escaped whether or not the text holds anything else
// to escape: alone, between letters, and next to a quote (which the text of a refused value or
// an unknown member carries). DEL needs no escape in JSON and stays as it is.
TEST(JsonText, EscapesEveryControlCharacterAsJsonWritersDo) {
    const auto escapeOf = [](unsigned char byte) -> std::string {
        switch (byte) {
            case '\b':
                return "\\b";
            case '\f':
                return "\\f";
            case '\n':
                return "\\n";
            case '\r':
                return "\\r";
            case '\t':
                return "\\t";
            case 0x7f:
                return "\x7f";
            default:
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                return escaped;
        }
    };
    for (unsigned byte = 0; byte <= 0x7f; ++byte) {
        if (byte >= 0x20 && byte < 0x7f) continue;
        const std::string control(1, static_cast<char>(byte));
        const std::string escape = escapeOf(static_cast<unsigned char>(byte));
        const std::pair<std::string, std::string> cases[] = {
            {control, "\"" + escape + "\""},
            {"a" + control + "b", "\"a" + escape + "b\""},
            {"\"" + control, "\"\\\"" + escape + "\""},
        };
        for (const auto& [text, json] : cases) {
            SCOPED_TRACE("byte " + std::to_string(byte));
            const std::string written = jsonText(text);
            EXPECT_EQ(written, json);
            EXPECT_EQ(nlohmann::json::parse(written, nullptr, false), text);  // reads back
        }
    }
}

TEST(JsonReal, IsTheShortestDecimalOfTheSingle) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(jsonReal(4750.0005f), "4750.0005");
    EXPECT_EQ(jsonReal(0.1f), "0.1");
    EXPECT_EQ(jsonReal(1e-7f), "1e-07");
    EXPECT_EQ(jsonReal(1e-45f), "1e-45");
    EXPECT_EQ(jsonReal(-2.5f), "-2.5");
    EXPECT_EQ(jsonReal(0), "0");
    EXPECT_EQ(jsonReal(infinity), "\"inf\"");
    EXPECT_EQ(jsonReal(-infinity), "\"-inf\"");
    EXPECT_EQ(jsonReal(std::numeric_limits<float>::quiet_NaN()), "\"nan\"");
}

TEST(JsonText, EscapesAndWritesEveryByteThatIsNoUtf8AsTheReplacementCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"4.7 K\u03a9 \"a\\b\"\n\x01", "\"4.7 K\u03a9 \\\"a\\\\b\\\"\\n\\u0001\""},
        {"\xff", "\"\ufffd\""},                                // never in UTF-8
        {"a\xc3", "\"a\ufffd\""},                              // cut off at the end
        {"\xe2\x82z", "\"\ufffd\ufffdz\""},                    // cut off before another
        {"\xc0\xaf", "\"\ufffd\ufffd\""},                      // an overlong '/'
        {"\xed\xa0\x80", "\"\ufffd\ufffd\ufffd\""},            // a surrogate
        {"\xf4\x90\x80\x80", "\"\ufffd\ufffd\ufffd\ufffd\""},  // past U+10FFFF
        {"\x80z", "\"\ufffdz\""},                              // a lone continuation
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(jsonText(text), json) << text;
        EXPECT_TRUE(nlohmann::json::accept(jsonText(text))) << text;
    }
}

}  // namespace
}  // namespace astable
