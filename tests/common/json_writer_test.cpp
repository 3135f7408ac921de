#include "common/json_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace astable {
namespace {

std::string jsonString(std::string_view text) {
    std::string json;
    appendJsonString(json, text);
    return json;
}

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

TEST(JsonString, KeepsUtf8AndWritesEveryByteThatIsNoneAsTheReplacementCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"4.7 K\u03a9", "\"4.7 K\u03a9\""},                    // Ω kept
        {"TL07\xff", "\"TL07\ufffd\""},                        // never in UTF-8
        {"a\xc3", "\"a\ufffd\""},                              // cut off at the end
        {"\xe2\x82z", "\"\ufffd\ufffdz\""},                    // cut off before another
        {"\xc0\xaf", "\"\ufffd\ufffd\""},                      // an overlong '/'
        {"\xed\xa0\x80", "\"\ufffd\ufffd\ufffd\""},            // a surrogate
        {"\xf4\x90\x80\x80", "\"\ufffd\ufffd\ufffd\ufffd\""},  // past U+10FFFF
        {"\x80\n", "\"\ufffd\\n\""},                           // a lone continuation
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

TEST(JsonWriter, WritesRealsAsTheirShortestDecimalsAndNonNumbersAsStrings) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::string text;
    JsonWriter json(text, compactJson);
    json.openArray().value(4700.0).value(1e-06).value(0.1f).value(static_cast<double>(0.1f));
    json.value(1.367f).value(1e-45f).value(5e-324).value(infinity).value(-infinity);
    json.value(-std::numeric_limits<float>::infinity());
    json.value(std::numeric_limits<double>::quiet_NaN()).value(-std::nanf("")).closeArray();
    EXPECT_EQ(text,
              "[4700,1e-06,0.1,0.10000000149011612,1.367,1e-45,5e-324,\"inf\",\"-inf\",\"-inf\","
              "\"nan\",\"nan\"]");
    std::string parts;
    JsonWriter(parts, partsFileJson).openArray().value(4700.0).value(1e-06).closeArray();
    EXPECT_EQ(parts, "[\n  4700.0,\n  1e-06\n]");
}

}  // namespace
}  // namespace astable
