// The rows of sweep and compare: the order of a comparison, and their CSV fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cli/output/sweep_output.h"

namespace astable {
namespace {

SweepRow designRow(const std::string& part, double errorPercent) {
    SweepRow row;
    row.part = part;
    row.errorPercent = errorPercent;
    return row;
}

SweepRow refusedRow(const std::string& part) {
    SweepRow row = designRow(part, 0);
    row.refusedStep = "supply";
    return row;
}

// A part whose error is no number neither comes first nor leaves the others unsorted: the order
// stays a strict weak one that std::stable_sort can use.
TEST(CompareOrder, PutsTheDesignsByTheirErrorThenThoseWithoutANumberThenTheRefused) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<SweepRow> rows = {
        designRow("NAN2", nan), refusedRow("R2"),    designRow("B", -3), designRow("NAN1", nan),
        designRow("A", 3),      designRow("C", 0.5), refusedRow("R1"),   designRow("D", -10),
    };
    const auto equivalent = [](const SweepRow& a, const SweepRow& b) {
        return !comparedBefore(a, b) && !comparedBefore(b, a);
    };
    for (const SweepRow& a : rows) {
        EXPECT_FALSE(comparedBefore(a, a)) << a.part;
        for (const SweepRow& b : rows) {
            for (const SweepRow& c : rows) {
                if (comparedBefore(a, b) && comparedBefore(b, c)) {
                    EXPECT_TRUE(comparedBefore(a, c)) << a.part << " " << b.part << " " << c.part;
                }
                if (equivalent(a, b) && equivalent(b, c)) {
                    EXPECT_TRUE(equivalent(a, c)) << a.part << " " << b.part << " " << c.part;
                }
            }
        }
    }
    std::vector<SweepRow> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), comparedBefore);
    std::vector<std::string> parts;
    for (const SweepRow& row : sorted) parts.push_back(row.part);
    EXPECT_EQ(parts, (std::vector<std::string>{"C", "A", "B", "D", "NAN1", "NAN2", "R1", "R2"}));
}

// A field with a comma, a quote or a line end is quoted, its quotes doubled (RFC 4180); any other
// is as it is.
TEST(CsvRow, QuotesAFieldWithACommaAQuoteOrALineEnd) {
    const std::pair<std::string, std::string> cases[] = {
        {"TL071", "TL071"},   {"a\"b", "\"a\"\"b\""}, {"\"", "\"\"\"\""}, {"a,b", "\"a,b\""},
        {"a\rb", "\"a\rb\""}, {"a\nb", "\"a\nb\""},   {"a'b;c", "a'b;c"},
    };
    for (const auto& [field, csv] : cases) {
        SweepRow row = refusedRow(field);
        row.warnings = {field};
        EXPECT_EQ(compareRowText(RowFormat::csv, row), csv + ",,,,," + csv + "\r\n") << field;
    }
}

TEST(Compare, ATextRowShowsTheControlCharactersOfItsPartAndWarningsEscaped) {
    SweepRow row;
    row.refusedStep = "supply";
    row.part = "TL071\x1b[2J";
    row.warnings = {"refused \x1b]0;owned\x07"};
    const std::string text = compareRowText(RowFormat::text, row);
    EXPECT_TRUE(text.starts_with("TL071\\x1b[2J ")) << text;
    EXPECT_TRUE(text.ends_with(" refused \\x1b]0;owned\\x07\n")) << text;
}

}  // namespace
}  // namespace astable
