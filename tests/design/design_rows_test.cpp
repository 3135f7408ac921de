// The rows of many designs: a sweep's frequencies and the order of a comparison.

#include "design/design_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace astable {
namespace {

// The points between the ends are what the designs store, singles, as their shortest decimals
// read: 1000 and not 1000.0000000000007.
TEST(SweepFrequencies, AreTheSinglesTheDesignsStoreAsTheirShortestDecimalsRead) {
    EXPECT_EQ(sweepFrequencies(100, 10000, 5),
              (std::vector<double>{100, 316.22775, 1000, 3162.2776, 10000}));
    // The ends stay exactly as asked, though no single holds them.
    EXPECT_EQ(sweepFrequencies(100.1234567891, 1000.1234567891, 3).front(), 100.1234567891);
    EXPECT_EQ(sweepFrequencies(100.1234567891, 1000.1234567891, 3).back(), 1000.1234567891);
}

// A design whose error after the trim of R1 is `errorPercent`.
SweepRow designRow(const std::string& part, double errorPercent) {
    SweepRow row;
    row.part = part;
    row.asBuilt.trim.errorPercent = errorPercent;
    return row;
}

SweepRow clampedRow(const std::string& part, double errorPercent) {
    SweepRow row = designRow(part, errorPercent);
    row.timingHolds = false;
    return row;
}

SweepRow refusedRow(const std::string& part) {
    SweepRow row = designRow(part, 0);
    row.refusedStep = "supply";
    return row;
}

// A part whose error is no number neither comes first nor leaves the others unsorted: the order
// stays a strict weak one that std::stable_sort can use. A part whose timing does not hold
// (input diodes that conduct, a circuit that may not oscillate) comes after those whose does,
// however small its error.
TEST(CompareOrder, PutsTheDesignsByTheirErrorThenThoseWithoutANumberThenTheRefused) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<SweepRow> rows = {
        designRow("NAN2", nan), refusedRow("R2"),     designRow("B", -3), designRow("NAN1", nan),
        designRow("A", 3),      designRow("C", 0.5),  refusedRow("R1"),   designRow("D", -10),
        clampedRow("X", 0.1),   clampedRow("W", nan),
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
    EXPECT_EQ(parts,
              (std::vector<std::string>{"C", "A", "B", "D", "NAN1", "NAN2", "X", "W", "R1", "R2"}));
}

// A slow part whose delay cancels the formulas' error looks best as built; after each part's
// own trim the one whose table comes nearest leads.
TEST(CompareOrder, RanksByTheErrorAfterTheTrimNotAsBuilt) {
    auto row = [](const std::string& part, double asBuilt, double trimmed) {
        SweepRow r = designRow(part, trimmed);
        r.asBuilt.circuit.errorPercent = asBuilt;
        return r;
    };
    const SweepRow slow = row("SLOW", 0.4, -2.1), fast = row("FAST", 38.6, 0.9);
    EXPECT_TRUE(comparedBefore(fast, slow));
    EXPECT_FALSE(comparedBefore(slow, fast));
}

}  // namespace
}  // namespace astable
