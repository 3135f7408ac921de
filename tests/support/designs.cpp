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
    in.vsatHighVolts = 5;
    in.vsatLowVolts = -5;
    in.predictedPeriodSeconds = 1 / 1385.0;
    return in;
}

}  // namespace astable::testing
