#include "circuit/circuit_lines.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "os/utf8.h"

namespace astable {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ThreeDigits, RoundsToThreeSignificantDigits) {
    EXPECT_EQ(threeDigits(1385.7), "1390");
    EXPECT_EQ(threeDigits(1.3857), "1.39");
    EXPECT_EQ(threeDigits(6.8), "6.8");
    EXPECT_EQ(threeDigits(1.0), "1");
    EXPECT_EQ(threeDigits(38.57), "38.6");
    EXPECT_EQ(threeDigits(-2.17462), "-2.17");
    EXPECT_EQ(threeDigits(999.6), "1000");
    EXPECT_EQ(threeDigits(12345), "12300");
    EXPECT_EQ(threeDigits(0.0001234), "0.000123");
    EXPECT_EQ(threeDigits(999400), "999000");
    EXPECT_EQ(threeDigits(999600), "1.00E+06");  // far numbers in exponent form
    EXPECT_EQ(threeDigits(2.29e44), "2.29E+44");
    EXPECT_EQ(threeDigits(-0.00001234), "-1.23E-05");
    EXPECT_EQ(threeDigits(0), "0");
    EXPECT_EQ(threeDigits(-0.0), "0");
    EXPECT_EQ(threeDigits(nan), "NaN");
    EXPECT_EQ(threeDigits(std::numeric_limits<double>::infinity()), "Inf");
}

TEST(ThreeDigits, WritesTheDoublesAtTheEndsOfTheirRange) {
    // A subnormal's scale to three digits and the largest double rounded up have no double.
    EXPECT_EQ(threeDigits(1e-310), "1.00E-310");
    EXPECT_EQ(threeDigits(-std::numeric_limits<double>::denorm_min()), "-4.94E-324");
    EXPECT_EQ(threeDigits(std::numeric_limits<double>::max()), "1.80E+308");
    EXPECT_EQ(frequencyText(1e-310), "1.00E-310 Hz");
}

// A circuit as the model gives it, with only the figures the lines read.
CircuitAsBuilt circuit(double frequencyHz, double errorPercent, double idealHz) {
    CircuitAsBuilt c{};
    c.frequencyHz = frequencyHz;
    c.errorPercent = errorPercent;
    c.idealFrequencyHz = idealHz;
    c.loopGain = 100;
    c.oscillates = true;
    return c;
}

R1Trim trim(double r1Ohms, double frequencyHz, double errorPercent) {
    return {r1Ohms, frequencyHz, errorPercent, false, {r1Ohms, frequencyHz}, {r1Ohms, frequencyHz}};
}

std::vector<std::string> utf8Lines(const CircuitAsBuilt& c, const R1Trim& t) {
    std::vector<std::string> lines;
    for (const std::string& line : circuitLines(c, t)) lines.push_back(toUtf8(line));
    return lines;
}

TEST(CircuitLines, SayWhereTheCircuitRunsAndTheR1ThatBringsItNearer) {
    EXPECT_EQ(utf8Lines(circuit(1385.7, 38.57, 1515.3), trim(6800, 1011, 1.1)),
              (std::vector<std::string>{"As built 1.39 kHz (+38.6%); ideal op-amp 1.52 kHz.",
                                        "Trim R1 to 6.8 KΩ: 1.01 kHz as built (+1.1%)."}));
    EXPECT_EQ(circuitLines(circuit(1385.7, 38.57, 1515.3), trim(6800, 1011, 1.1))[1],
              "Trim R1 to 6.8 K\xEA: 1.01 kHz as built (+1.1%).");
}

TEST(CircuitLines, ShowEachValueInThePanelsUnit) {
    const struct {
        double frequencyHz;
        double r1Ohms;
        const char* frequencyText;
        const char* r1Text;
    } cases[] = {
        {999, 998, "999 Hz", "998 Ω"},
        {999.6, 999, "1 kHz", "0.999 KΩ"},
        {36000000, 999999, "36 MHz", "1 MΩ"},
        {999999, 2.2e6, "1 MHz", "2.2 MΩ"},
        {12.34, 22100000, "12.3 Hz", "2.21E+07 Ω"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines =
            utf8Lines(circuit(c.frequencyHz, 20, c.frequencyHz), trim(c.r1Ohms, c.frequencyHz, 10));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::string("As built ") + c.frequencyText + " (+20%); ideal op-amp " +
                                c.frequencyText + ".");
        EXPECT_EQ(lines[1], std::string("Trim R1 to ") + c.r1Text + ": " + c.frequencyText +
                                " as built (+10%).");
    }
}

// An R1 that hits the target would lie beyond the table: the line says the trim is its end.
TEST(CircuitLines, SayWhenTheTrimEndsAtTheTablesEnd) {
    R1Trim end = trim(1, 647e3, -35.3);
    end.beyondTable = true;
    EXPECT_EQ(utf8Lines(circuit(310e3, -69, 900e3), end)[1],
              "Trim R1 to 1 Ω (table's end): 647 kHz (-35.3%).");
}

TEST(CircuitLines, LeaveOutATrimNoNearerTheTarget) {
    EXPECT_EQ(circuitLines(circuit(1050, 5, 1100), trim(4700, 1050, 5)).size(), 1u);
    EXPECT_EQ(circuitLines(circuit(1050, 5, 1100), trim(4700, 900, -10)).size(), 1u);
    EXPECT_EQ(circuitLines(circuit(1050, 5, 1100), trim(nan, nan, nan)).size(), 1u);
    EXPECT_EQ(circuitLines(circuit(1050, 5, 1100), trim(5100, 980, -2)).size(), 2u);
}

TEST(CircuitLines, SayWhenTheFrequencyCannotBeWorkedOut) {
    EXPECT_EQ(circuitLines(circuit(nan, nan, nan), trim(nan, nan, nan)),
              std::vector<std::string>{"The frequency as built cannot be worked out."});
}

// The widest numbers each line can hold: four digits with a point, a three-letter unit, a
// percent of five digits and a sign.
TEST(CircuitLines, FitIn54Columns) {
    for (const bool beyondTable : {false, true}) {
        R1Trim widest = trim(1.23e6, 123.4e3, -99.94);
        widest.beyondTable = beyondTable;
        const std::vector<std::string> lines =
            circuitLines(circuit(123.4e6, -12345, 999.4e3), widest);
        ASSERT_EQ(lines.size(), 2u);
        for (const std::string& line : lines) EXPECT_LE(line.size(), 54u) << toUtf8(line);
    }
}

// Below the least loop gain the lines say so, and no trim claims a frequency; an output that
// turns back before the rails says how far it swings.
// The swing is stated whatever was asked; a second line only past 10% either way.
TEST(SwingLines, StateTheSwingAndSayWhenItIsNotTheOneAsked) {
    CircuitAsBuilt square = circuit(1000, 0, 1000);
    square.saturationVolts = 4.9;
    square.saturationLowVolts = 0.1;
    square.outputVpp = 4.8;
    CircuitAsBuilt triangle = square;
    triangle.regime = Regime::triangle;
    triangle.outputVpp = 2;
    const std::string railsLine = "Output 4.8 V pk-pk, from 0.1 V to 4.9 V.";
    const struct {
        CircuitAsBuilt circuit;
        double asked;
        std::vector<std::string> lines;
    } cases[] = {
        {square, 4.8, {railsLine}},
        {square, 4.4, {railsLine}},
        {square, 5.3, {railsLine}},
        {square,
         4.3,
         {railsLine, "Not the 4.3 V pk-pk asked for: the output runs to the op-amp's rails."}},
        {square,
         10,
         {railsLine, "Not the 10 V pk-pk asked for: the output runs to the op-amp's rails."}},
        {triangle,
         10,
         {"Output 2 V pk-pk.", "Not the 10 V pk-pk asked for: the output turns back before them."}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (const auto& line : {swingLine(c.circuit), swingWarning(c.circuit, c.asked)}) {
            if (line) lines.push_back(*line);
        }
        EXPECT_EQ(lines, c.lines) << c.asked;
    }
}

TEST(CircuitLines, SayWhenTheCircuitMayNotOscillateOrMissesTheRails) {
    CircuitAsBuilt weak = circuit(1385.7, 38.57, 1515.3);
    weak.loopGain = 1.04;
    weak.oscillates = false;
    EXPECT_EQ(circuitLines(weak, trim(6800, 1011, 1.1)),
              (std::vector<std::string>{"As built 1.39 kHz (+38.6%); ideal op-amp 1.52 kHz.",
                                        "May not oscillate: loop gain K 1.04, below 1.2."}));
    EXPECT_EQ(oscillationReason(weak), "May not oscillate: loop gain K 1.04, below 1.2.");
    EXPECT_EQ(oscillationReason(circuit(1385.7, 38.57, 1515.3)), "");
    CircuitAsBuilt triangle = circuit(1385.7, 38.57, 1515.3);
    triangle.regime = Regime::triangle;
    triangle.outputVpp = 19.7;
    EXPECT_EQ(circuitWarnings(triangle),
              std::vector<std::string>{"The output turns back before the rails (19.7 V pk-pk)."});
}

// Only a circuit more than 20% below the frequency asked for is too slow: one above it, or one
// whose frequency is not known, is not.
TEST(TooSlow, IsAnErrorBeyondTwentyPercentBelow) {
    const struct {
        double errorPercent;
        bool tooSlow;
    } cases[] = {{-20.01, true}, {-77, true},   {-20, false},
                 {0, false},     {38.6, false}, {nan, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(runsTooSlow(1000 * (1 + c.errorPercent / 100), 1000), c.tooSlow)
            << c.errorPercent;
    }
}

TEST(TooSlow, NamesTheFasterPartOrSaysThereIsNoneWithin54Columns) {
    EXPECT_EQ(tooSlowLine("LF351N", 20000, "OPA1611"),
              "LF351N is too slow for 20 kHz; the OPA1611 is not.");
    EXPECT_EQ(tooSlowLine("LF351N", 100e3, ""),
              "LF351N is too slow for 100 kHz; so is every part.");
    EXPECT_LE(tooSlowLine("OP-42FZ", 99.94e3, "OPA1611").size(), 54u);
    EXPECT_LE(tooSlowLine("OP-42FZ", 99.94e3, "").size(), 54u);
}

}  // namespace
}  // namespace astable
