#include "entry/swing_limits.h"

#include <gtest/gtest.h>

namespace astable {
namespace {

struct SwingCase {
    std::string_view part;
    float frequencyHz;
    float limitVpp;
};

TEST(LookUpSwingLimit, ReadsEachPartsTable) {
    const SwingCase cases[] = {
        // NE531N: first and last rows, and a band edge on each side.
        {ne531n, 1, 42.0f},
        {ne531n, 500000, 42.0f},
        {ne531n, 500001, 41.0f},
        {ne531n, 812500, 37.6f},
        {ne531n, 1000000, 35.0f},
        {ne531n, 1000001, 17.5f},
        {ne531n, 35999996, 1.024f},
        {ne531n, 36000000, 1.024f},
        {ne531n, 36000004, 0.0f},  // beyond the table
        // LF351N: both sides of each strict row.
        {lf351n, 1, 33.0f},
        {lf351n, 437499, 33.0f},
        {lf351n, 437500, 26.0f},
        {lf351n, 593749, 23.5f},
        {lf351n, 593750, 22.7f},
        {lf351n, 718749, 20.3f},
        {lf351n, 718750, 19.5f},
        {lf351n, 874999, 16.2f},
        {lf351n, 875000, 15.4f},
        // LF351N: row 12 ends at 812000, not at 812500.
        {lf351n, 812000, 17.8f},
        {lf351n, 812001, 16.2f},
        {lf351n, 812500, 16.2f},
        // LF351N: the 18.8 band above 937500 up to 968750.
        {lf351n, 937500, 14.6f},
        {lf351n, 937501, 18.8f},
        {lf351n, 968750, 18.8f},
        {lf351n, 968751, 13.0f},
        {lf351n, 1000000, 13.0f},
        {lf351n, 2000000, 6.5f},
        // LF351N beyond its table: 13000000 / f.
        {lf351n, 2000001, 6.4999967f},
        {lf351n, 4000000, 3.25f},
        {lf351n, 14000000, 0.9285714f},
        // OP-42FZ: first and last rows, and the bands the bifet design reaches first.
        {op42fz, 1, 18.75f},
        {op42fz, 3000000, 18.75f},
        {op42fz, 14000000, 3.9f},
        {op42fz, 14000001, 3.515f},
        {op42fz, 32000002, 1.513f},
        {op42fz, 34000000, 1.513f},
        {op42fz, 34000004, 1.464f},
        {op42fz, 112000000, 0.488f},
        {op42fz, 112000008, 0.0f},  // beyond the table
    };
    for (const SwingCase& c : cases) {
        EXPECT_EQ(lookUpSwingLimit(c.part, c.frequencyHz), c.limitVpp)
            << c.part << " at " << c.frequencyHz << " Hz";
    }
}

}  // namespace
}  // namespace astable
