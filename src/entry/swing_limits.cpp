/*
 * Finds the largest output swing an amplifier part can give at a frequency, from a table of
 * frequency bands per part. The part number selects a table, which is scanned from its lowest
 * threshold up, and the first row that applies supplies the limit. A row states only its upper
 * end, its lower end being wherever the row before it stopped, so the ascending order is
 * essential. Above the last row the LF351N follows a formula, and the other parts get 0.
 */
#include "entry/swing_limits.h"

#include <array>
#include <span>

#include "screen/numbers.h"

namespace astable {
namespace {

// How a row's threshold bounds its band: up to and including it, or strictly below it.
enum Bound { upTo, below };

struct SwingRow {
    // Each threshold is a whole number that single precision holds exactly, so a frequency entered
    // right on a band's edge compares equal to it.
    float thresholdHz;
    // Decides only the case of equality: the edge frequency belongs to this row with upTo and to
    // the next one with below.
    Bound bound;
    float limitVpp;  // the single-precision value nearest the table's decimal
};

// The tables in ascending order of threshold. The LF351N table's odd rows are meant as they stand:
// rows 1, 5, 9 and 13 are strict, row 12 ends at 812000 Hz and row 16 rises to 18.8 V.
constexpr std::array<SwingRow, 40> ne531nRows{{
    {500000, upTo, 42.0f},    {562500, upTo, 41.0f},    {625000, upTo, 40.0f},
    {687500, upTo, 39.0f},    {750000, upTo, 38.5f},    {812500, upTo, 37.6f},
    {875000, upTo, 36.7f},    {1000000, upTo, 35.0f},   {2000000, upTo, 17.5f},
    {3000000, upTo, 13.125f}, {4000000, upTo, 8.75f},   {5000000, upTo, 7.656f},
    {6000000, upTo, 6.562f},  {7000000, upTo, 5.468f},  {8000000, upTo, 4.375f},
    {9000000, upTo, 4.101f},  {10000000, upTo, 3.828f}, {11000000, upTo, 3.554f},
    {12000000, upTo, 3.281f}, {13000000, upTo, 3.007f}, {14000000, upTo, 2.734f},
    {15000000, upTo, 2.46f},  {16000000, upTo, 2.187f}, {17000000, upTo, 2.119f},
    {18000000, upTo, 2.05f},  {19000000, upTo, 1.982f}, {20000000, upTo, 1.914f},
    {21000000, upTo, 1.854f}, {22000000, upTo, 1.777f}, {23000000, upTo, 1.691f},
    {24000000, upTo, 1.64f},  {25000000, upTo, 1.572f}, {26000000, upTo, 1.503f},
    {27000000, upTo, 1.435f}, {28000000, upTo, 1.367f}, {29000000, upTo, 1.298f},
    {30000000, upTo, 1.23f},  {31000000, upTo, 1.162f}, {32000000, upTo, 1.093f},
    {36000000, upTo, 1.024f},
}};

// At exactly 437500 Hz the first row no longer applies and the limit is 26 V, not 33 V; likewise
// 875000 Hz gives 15.4 V, not 16.2 V. Changing a strict row to upTo would alter the answer at that
// one frequency.
constexpr std::array<SwingRow, 18> lf351nRows{{
    {437500, below, 33.0f},
    {500000, upTo, 26.0f},
    {531250, upTo, 25.0f},
    {562500, upTo, 24.3f},
    {593750, below, 23.5f},
    {625000, upTo, 22.7f},
    {656250, upTo, 22.0f},
    {687500, upTo, 21.0f},
    {718750, below, 20.3f},
    {750000, upTo, 19.5f},
    {781250, upTo, 18.6f},
    {812000, upTo, 17.8f},
    {875000, below, 16.2f},
    {906250, upTo, 15.4f},
    {937500, upTo, 14.6f},
    {968750, upTo, 18.8f},
    {1000000, upTo, 13.0f},
    {2000000, upTo, 6.5f},
}};

// The last threshold equals the highest frequency checkFrequency accepts for this part. Raising
// that limit without adding rows here would give a swing limit of 0, and checkOutput would then
// refuse every output.
constexpr std::array<SwingRow, 60> op42fzRows{{
    {3000000, upTo, 18.75f},   {4000000, upTo, 12.5f},    {4500000, upTo, 11.6f},
    {5000000, upTo, 10.8f},    {6000000, upTo, 9.3f},     {6500000, upTo, 8.5f},
    {7000000, upTo, 7.8f},     {8000000, upTo, 6.25f},    {9000000, upTo, 5.8f},
    {10000000, upTo, 5.4f},    {11000000, upTo, 5.0f},    {12000000, upTo, 4.6f},
    {13000000, upTo, 4.2f},    {14000000, upTo, 3.9f},    {15000000, upTo, 3.515f},
    {16000000, upTo, 3.125f},  {17000000, upTo, 3.027f},  {18000000, upTo, 2.929f},
    {19000000, upTo, 2.832f},  {20000000, upTo, 2.734f},  {21000000, upTo, 2.636f},
    {22000000, upTo, 2.538f},  {23000000, upTo, 2.441f},  {24000000, upTo, 2.343f},
    {25000000, upTo, 2.246f},  {26000000, upTo, 2.148f},  {27000000, upTo, 2.05f},
    {28000000, upTo, 1.953f},  {29000000, upTo, 1.855f},  {30000000, upTo, 1.757f},
    {31000000, upTo, 1.66f},   {32000000, upTo, 1.562f},  {34000000, upTo, 1.513f},
    {36000000, upTo, 1.464f},  {38000000, upTo, 1.416f},  {40000000, upTo, 1.367f},
    {42000000, upTo, 1.32f},   {44000000, upTo, 1.274f},  {46000000, upTo, 1.223f},
    {48000000, upTo, 1.171f},  {50000000, upTo, 1.123f},  {52000000, upTo, 1.074f},
    {54000000, upTo, 1.025f},  {56000000, upTo, 0.976f},  {58000000, upTo, 0.927f},
    {60000000, upTo, 0.878f},  {62000000, upTo, 0.83f},   {64000000, upTo, 0.781f},
    {68000000, upTo, 0.756f},  {72000000, upTo, 0.732f},  {76000000, upTo, 0.708f},
    {80000000, upTo, 0.683f},  {84000000, upTo, 0.659f},  {88000000, upTo, 0.634f},
    {92000000, upTo, 0.61f},   {96000000, upTo, 0.585f},  {100000000, upTo, 0.561f},
    {104000000, upTo, 0.537f}, {108000000, upTo, 0.512f}, {112000000, upTo, 0.488f},
}};
// The spans refer to the constant tables above, which last for the whole program. An unknown part
// gives an empty span, so the lookup loop does not run.
std::span<const SwingRow> tableOf(std::string_view part) {
    if (part == ne531n) return ne531nRows;
    if (part == lf351n) return lf351nRows;
    if (part == op42fz) return op42fzRows;
    return {};
}

bool applies(const SwingRow& row, float frequencyHz) {
    return row.bound == upTo ? frequencyHz <= row.thresholdHz : frequencyHz < row.thresholdHz;
}

}  // namespace

// At 600000 Hz the LF351N passes over the rows up to 593750 and stops at 625000, giving 22.7 V.
// Beyond 2 MHz the formula takes over without a jump: 13000000 / 2000000 is the 6.5 V of the last
// row, and 4 MHz gives 3.25 V. The division is reached only past that row, so a frequency of 0
// cannot get there; it takes the first row.
float lookUpSwingLimit(std::string_view part, float frequencyHz) {
    for (const SwingRow& row : tableOf(part)) {
        if (applies(row, frequencyHz)) return row.limitVpp;
    }
    // 13 V at 1 MHz and 6.5 V at 2 MHz: the LF351N's swing falls as 1 / f above its table.
    if (part == lf351n) return toSingle(13000000.0 / frequencyHz);
    // Reached by the NE531N above 36 MHz, the OP-42FZ above 112 MHz and unknown parts.
    // acceptFrequency refuses such frequencies before it looks up a limit.
    return 0;
}

}  // namespace astable
