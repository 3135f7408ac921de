#include "calc/formulas.h"

#include "screen/numbers.h"

namespace astable {
namespace {

// R1 from the time C1 takes to swing between the thresholds: half a period.
float timingResistor(float frequencyHz, float capacitorFarads, float outputVpp, float thresholdHigh,
                     float thresholdLow) {
    float halfPeriod = toSingle(0.5 / frequencyHz);
    float chargeCurrent =
        toSingle((double{thresholdHigh} - thresholdLow) * capacitorFarads / halfPeriod);
    return toSingle((double{outputVpp} - thresholdHigh) / chargeCurrent);
}

}  // namespace

float timingCapacitor(DesignType design, float frequencyHz) {
    struct Band {
        float upToHz;
        float farads;
    };
    const float secondBandTop = design == DesignType::bipolar ? 1000 : 100;
    const Band bands[] = {
        {1, 1e-4f},      {secondBandTop, 1e-6f}, {10000, 1e-7f},
        {100000, 1e-9f}, {1000000, 1e-10f},      {10000000, 1e-11f},
    };
    for (Band band : bands) {
        if (frequencyHz <= band.upToHz) return band.farads;
    }
    return 5e-12f;
}

Components bipolarComponents(float frequencyHz, float outputVpp, float supplyVolts) {
    constexpr float thresholdHigh = 0.5f;
    constexpr float thresholdLow = -0.5f;
    constexpr float biasCurrent = 4e-7f;
    Components c{};
    c.capacitorFarads = timingCapacitor(DesignType::bipolar, frequencyHz);
    c.r1Ohms =
        timingResistor(frequencyHz, c.capacitorFarads, outputVpp, thresholdHigh, thresholdLow);
    float dividerCurrent = toSingle(double{biasCurrent} * 100);
    c.r3Ohms = toSingle(thresholdHigh / double{dividerCurrent});
    // Worked out again from the stored R3, so that R2 and R3 agree on one current.
    dividerCurrent = toSingle(thresholdHigh / double{c.r3Ohms});
    float dividerVolts = toSingle(double{supplyVolts} - 1.0 - thresholdHigh);
    c.r2Ohms = toSingle(double{dividerVolts} / dividerCurrent);
    return c;
}

Components bifetComponents(float frequencyHz, float outputVpp) {
    constexpr float thresholdHigh = 0.1f;
    constexpr float thresholdLow = -0.1f;
    Components c{};
    c.capacitorFarads = timingCapacitor(DesignType::bifet, frequencyHz);
    c.r2Ohms = 1000000;
    float dividerCurrent = toSingle((double{outputVpp} - thresholdHigh) / c.r2Ohms);
    c.r3Ohms = toSingle(thresholdHigh / double{dividerCurrent});
    c.r1Ohms =
        timingResistor(frequencyHz, c.capacitorFarads, outputVpp, thresholdHigh, thresholdLow);
    return c;
}

}  // namespace astable
