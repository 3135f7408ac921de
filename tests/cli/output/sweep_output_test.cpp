// The forms of the rows of sweep and compare: their CSV fields, text rows and JSON rows.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/output/sweep_output.h"

namespace astable {
namespace {

// A row of a part that refused the design.
SweepRow refusedRow(const std::string& part) {
    SweepRow row;
    row.part = part;
    row.refusedStep = "supply";
    return row;
}

// A field with a comma, a quote or a line end is quoted, its quotes doubled (RFC 4180); any other
// is as it is.
TEST(CsvRow, QuotesAFieldWithACommaAQuoteOrALineEnd) {
    const std::pair<std::string, std::string> cases[] = {
        {"TL071.", "TL071."}, {"a\"b.", "\"a\"\"b.\""}, {"\".", "\"\"\".\""},
        {"a,b.", "\"a,b.\""}, {"a\rb.", "\"a\rb.\""},   {"a\nb.", "\"a\nb.\""},
        {"a'b;c.", "a'b;c."},
    };
    for (const auto& [field, csv] : cases) {
        SweepRow row = refusedRow(field);
        row.warnings = {field};
        EXPECT_EQ(compareRowText(RowFormat::csv, row, false), csv + ",,,,,," + csv + "\r\n")
            << field;
    }
}

TEST(Compare, ATextRowShowsTheControlCharactersOfItsPartAndWarningsEscaped) {
    SweepRow row;
    row.refusedStep = "supply";
    row.part = "TL071\x1b[2J";
    row.warnings = {"refused \x1b]0;owned\x07"};
    const std::string text = compareRowText(RowFormat::text, row, false);
    EXPECT_TRUE(text.starts_with("TL071\\x1b[2J ")) << text;
    EXPECT_TRUE(text.ends_with(" refused \\x1b]0;owned\\x07.\n")) << text;
}

// Each warning is a sentence, ended by its own stop or by one added, and they follow each other.
TEST(Compare, JoinsTheWarningsAsSentences) {
    SweepRow row = refusedRow("TL071");
    row.warnings = {"May not oscillate: loop gain K 1.04, below 1.2.", "The input diodes conduct",
                    "", "Really?"};
    EXPECT_TRUE(compareRowText(RowFormat::csv, row, false)
                    .ends_with(",\"May not oscillate: loop gain K 1.04, below 1.2. The input "
                               "diodes conduct. Really?\"\r\n"))
        << compareRowText(RowFormat::csv, row, false);
}

// A refused row keeps its lead, the refusal and its message in their order; a refused part is
// named again by the design's name; the format comes last.
TEST(JsonRow, OfARefusalLeadsWithItsOwnMembersAndEndsWithTheFormat) {
    SweepRow row = refusedRow("TL071");
    row.requestedHz = 1e7;
    row.warnings = {"Supply voltage should not more then 8 volts."};
    EXPECT_EQ(sweepRowText(RowFormat::json, row),
              "{\"frequencyHz\": 1e+07, \"refused\": \"supply\", \"message\": \"Supply "
              "voltage should not more then 8 volts.\", \"format\": \"astable/1\"}\n");
    EXPECT_EQ(compareRowText(RowFormat::json, row, false),
              "{\"part\": \"TL071\", \"refused\": \"supply\", \"message\": \"Supply voltage "
              "should not more then 8 volts.\", \"amplifierPart\": \"TL071\", \"format\": "
              "\"astable/1\"}\n");
}

}  // namespace
}  // namespace astable
