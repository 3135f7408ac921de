#include "support/designs.h"

#include <map>
#include <stdexcept>

#include "calc/calculation.h"
#include "circuit/part_figures.h"
#include "entry/checks.h"

namespace astable::testing {

DesignState roadOfOneDesign() {
    DesignState state;
    state.menuSelection = "1";
    state.frequencyHz = frequencyHz;
    acceptFrequency(state, DesignType::bipolar);
    state.outputVpp = outputVpp;
    state.supplyVolts = supplyVolts;
    state.tolerancePercent = tolerancePercent;
    computeAndRound(DesignType::bipolar, state, generatedTable("5RESARY.DAT"));
    return state;
}

const std::vector<double>& generatedTable(const std::string& fileName) {
    static std::map<std::string, std::vector<double>> tables;
    if (!tables.contains(fileName)) {
        auto read = readStandardTable(tablesDir / fileName);
        if (const Failure* failure = failureOf(read)) {
            throw std::runtime_error(fileName + " cannot be used: " + failure->message);
        }
        tables[fileName] = std::get<std::vector<double>>(read);
    }
    return tables[fileName];
}

DesignState rangeEndsDesign() {
    DesignState state;
    state.menuSelection = "2";
    state.frequencyHz = 36000000;
    state.amplifierPart = "OP-42FZ";
    state.outputVpp = 0.5f;
    state.supplyVolts = 5;
    state.capacitorFarads = 5e-12f;
    state.r1Standard = 22100000;
    state.r2Standard = 999;
    state.r3Standard = 998;
    return state;
}

NetlistInputs roadOfOneDesignNetlist() {
    NetlistInputs in{};
    in.facts = {"0.1.0", "bipolar", 1000, 10, 15, 5};
    in.r1Ohms = 4700;
    in.r2Ohms = 330000;
    in.r3Ohms = 12000;
    in.c1Farads = 1e-6;
    in.part = figuresOfPart("NE531N").value();
    in.vsatHighVolts = 14;
    in.vsatLowVolts = -14;
    in.predictedPeriodSeconds = 1 / 1385.0;
    return in;
}

std::vector<PartDesign> designsAcrossThePartsAndDecades() {
    const PartFigures ne531n = figuresOfPart("NE531N").value();
    const PartFigures lf351n = figuresOfPart("LF351N").value();
    const PartFigures op42fz = figuresOfPart("OP-42FZ").value();
    const PartFigures lm741{"LM741", 1.5e6, 0.5e6, 1, 1};
    const PartFigures tl071{"TL071", 3e6, 13e6, 1.5, 1.5};
    return {
        {"the bipolar example", ne531n, {4700, 330000, 12000, 1e-6}},
        {"the bifet example", lf351n, {249000, 1e6, 10200, 100e-9}},
        {"NE531N at 10 kHz", ne531n, {4700, 330000, 12000, 100e-9}},
        {"NE531N at 1 MHz, 2 Vpp", ne531n, {47000, 1e6, 51000, 100e-12}},
        {"NE531N at 1 MHz, 10 Vpp", ne531n, {240000, 1e6, 10000, 100e-12}},
        {"OP-42FZ at 1 MHz", op42fz, {47000, 330000, 12000, 100e-12}},
        {"OP-42FZ at 5 MHz", op42fz, {91000, 1e6, 51000, 10e-12}},
        {"LM741 at 10 kHz, 10 Vpp", lm741, {4700, 330000, 12000, 100e-9}},
        {"LM741 at 10 kHz, 2 Vpp", lm741, {4700, 1e6, 51000, 100e-9}},
        {"TL071 at 100 Hz", tl071, {249000, 1e6, 10200, 1e-6}},
        {"TL071 at 1 kHz", tl071, {249000, 1e6, 10200, 100e-9}},
    };
}

}  // namespace astable::testing
