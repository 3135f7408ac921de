#include "common/json_writer.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace astable {
namespace {

TEST(JsonString, EscapesEveryControlCharacterTheQuoteAndTheBackslash) {
    const char* named[32] = {};
    named['\b'] = "\\b";
    named['\t'] = "\\t";
    named['\n'] = "\\n";
    named['\f'] = "\\f";
    named['\r'] = "\\r";
    for (int c = 0; c < 0x20; ++c) {
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", c);
        const std::string escape = named[c] ? named[c] : code;
        EXPECT_EQ(jsonString(std::string(1, static_cast<char>(c))), "\"" + escape + "\"") << c;
    }
    EXPECT_EQ(jsonString("\x7f"), "\"\x7f\"");  // DEL needs no escape in JSON
    EXPECT_EQ(jsonString("say \"hi\" C:\\"), "\"say \\\"hi\\\" C:\\\\\"");
    EXPECT_EQ(jsonString("a/b"), "\"a/b\"");
}

// A control character among plain ASCII is escaped whether or not the text holds anything else
// to escape: alone, between letters, and next to a quote (which the text of a refused value or
// an unknown member carries). DEL needs no escape in JSON and stays as it is.
TEST(JsonString, EscapesEveryControlCharacterAmongOtherTextAsJsonWritersDo) {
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
            const std::string written = jsonString(text);
            EXPECT_EQ(written, json);
            EXPECT_EQ(nlohmann::json::parse(written, nullptr, false), text);  // reads back
        }
    }
}

TEST(JsonString, KeepsUtf8AndWritesEveryByteThatIsNoneAsTheReplacementCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"4.7 K\u03a9", "\"4.7 K\u03a9\""},  // Ω kept
        {"4.7 K\u03a9 \"a\\b\"\n\x01", "\"4.7 K\u03a9 \\\"a\\\\b\\\"\\n\\u0001\""},
        {"TL07\xff", "\"TL07\ufffd\""},                        // never in UTF-8
        {"a\xc3", "\"a\ufffd\""},                              // cut off at the end
        {"\xe2\x82z", "\"\ufffd\ufffdz\""},                    // cut off before another
        {"\xc0\xaf", "\"\ufffd\ufffd\""},                      // an overlong '/'
        {"\xed\xa0\x80", "\"\ufffd\ufffd\ufffd\""},            // a surrogate
        {"\xf4\x90\x80\x80", "\"\ufffd\ufffd\ufffd\ufffd\""},  // past U+10FFFF
        {"\x80z", "\"\ufffdz\""},                              // a lone continuation
        {"\x80\n", "\"\ufffd\\n\""},
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(jsonString(text), json) << text;
        EXPECT_TRUE(nlohmann::json::accept(jsonString(text))) << text;
    }
}

// An object with a nested object, a list of texts, an empty list and an empty object.
std::string sample(JsonLayout layout) {
    std::string text;
    JsonWriter json(text, layout);
    json.openObject().member("name", "TL071").member("sections", 2).member("stable", true);
    json.name("figure").openObject().member("value", 20.0).member("source", "TI").closeObject();
    json.name("lines").openArray().value("a").value("b").closeArray();
    json.name("none").openArray().closeArray().name("nothing").openObject().closeObject();
    json.name("pins").null().closeObject();
    return text;
}

TEST(JsonWriter, LaysOutTheSameValuesInEachLayout) {
    EXPECT_EQ(sample(indentedJson),
              "{\n"
              "  \"name\": \"TL071\",\n"
              "  \"sections\": 2,\n"
              "  \"stable\": true,\n"
              "  \"figure\": {\n"
              "    \"value\": 20,\n"
              "    \"source\": \"TI\"\n"
              "  },\n"
              "  \"lines\": [\n"
              "    \"a\",\n"
              "    \"b\"\n"
              "  ],\n"
              "  \"none\": [],\n"
              "  \"nothing\": {},\n"
              "  \"pins\": null\n"
              "}");
    EXPECT_EQ(sample(joinedJson),
              "{\"name\": \"TL071\",\"sections\": 2,\"stable\": true,\"figure\": {\"value\": "
              "20,\"source\": \"TI\"},\"lines\": [\"a\",\"b\"],\"none\": [],\"nothing\": "
              "{},\"pins\": null}");
    EXPECT_EQ(sample(spacedJson),
              "{\"name\": \"TL071\", \"sections\": 2, \"stable\": true, \"figure\": {\"value\": "
              "20, \"source\": \"TI\"}, \"lines\": [\"a\", \"b\"], \"none\": [], \"nothing\": "
              "{}, \"pins\": null}");
    EXPECT_EQ(
        sample(compactJson),
        "{\"name\":\"TL071\",\"sections\":2,\"stable\":true,\"figure\":{\"value\":20,"
        "\"source\":\"TI\"},\"lines\":[\"a\",\"b\"],\"none\":[],\"nothing\":{},\"pins\":null}");
}

// The layouts that stand for nlohmann's serializer write what it writes.
TEST(JsonWriter, WritesAsNlohmannsSerializerInItsTwoLayouts) {
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(sample(indentedJson));
    EXPECT_EQ(sample(compactJson), parsed.dump());
    const std::string partsFile = sample(partsFileJson);
    EXPECT_EQ(partsFile, nlohmann::ordered_json::parse(partsFile).dump(2));
    EXPECT_NE(partsFile.find("\"value\": 20.0,"), std::string::npos) << partsFile;
}

TEST(JsonWriter, NestsArraysInArraysAndWritesWholeNumbersOfEveryWidth) {
    std::string text;
    JsonWriter json(text, spacedJson);
    json.openArray().openArray().value(std::numeric_limits<std::uint64_t>::max()).closeArray();
    json.openArray().openArray().value(std::int64_t{-7}).closeArray().closeArray().closeArray();
    EXPECT_EQ(text, "[[18446744073709551615], [[-7]]]");
}

// A document ends with its format as its last member, and an empty one holds only that.
TEST(JsonWriter, ClosesADocumentWithItsFormatLast) {
    std::string text;
    JsonWriter(text, spacedJson).openObject().member("a", 1).closeDocument();
    EXPECT_EQ(text, "{\"a\": 1, \"format\": \"astable/1\"}");
    text.clear();
    JsonWriter(text, indentedJson).openObject().closeDocument();
    EXPECT_EQ(text, "{\n  \"format\": \"astable/1\"\n}");
}

// One value written alone.
template <class Value>
std::string written(Value value, JsonLayout layout = compactJson) {
    std::string text;
    JsonWriter(text, layout).value(value);
    return text;
}

TEST(JsonWriter, WritesRealsAsTheirShortestDecimalsAndNonNumbersAsStrings) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, const char*> singles[] = {
        {4750.0005f, "4750.0005"}, {0.1f, "0.1"},    {1.367f, "1.367"}, {1e-7f, "1e-07"},
        {1e-45f, "1e-45"},         {-2.5f, "-2.5"},  {0, "0"},          {infinity, "\"inf\""},
        {-infinity, "\"-inf\""},   {nan, "\"nan\""},
    };
    for (const auto& [value, json] : singles) EXPECT_EQ(written(value), json) << json;
    const std::pair<double, const char*> doubles[] = {
        {4700, "4700"},
        {1e-06, "1e-06"},
        {0.1f, "0.10000000149011612"},  // a single widened is a double of its own
        {5e-324, "5e-324"},
        {infinity, "\"inf\""},
        {-infinity, "\"-inf\""},
        {-std::numeric_limits<double>::quiet_NaN(), "\"nan\""},
    };
    for (const auto& [value, json] : doubles) EXPECT_EQ(written(value), json) << json;
    EXPECT_EQ(written(4700.0, partsFileJson), "4700.0");
    EXPECT_EQ(written(1e-06, partsFileJson), "1e-06");
}

}  // namespace
}  // namespace astable
