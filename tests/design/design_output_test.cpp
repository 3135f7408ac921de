// The JSON texts of the design's output: every byte below the space escaped.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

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

}  // namespace
}  // namespace astable
