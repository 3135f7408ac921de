#include "circuit/circuit_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace astable {
namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

bool positive(double x) { return std::isfinite(x) && x > 0; }

bool buildable(const CircuitValues& v) {
    return positive(v.r1Ohms) && positive(v.r2Ohms) && positive(v.r3Ohms) && positive(v.c1Farads);
}

double feedbackFraction(const CircuitValues& v) {
    return buildable(v) ? v.r3Ohms / (v.r2Ohms + v.r3Ohms) : notANumber;
}

// T0 = 2 R1 C1 ln((1 + beta) / (1 - beta)), written as ln(1 + 2 R3 / R2), which keeps its
// digits for a small beta.
double idealPeriodSeconds(const CircuitValues& v) {
    if (!buildable(v)) return notANumber;
    return 2 * v.r1Ohms * v.c1Farads * std::log1p(2 * v.r3Ohms / v.r2Ohms);
}

double percentFrom(double frequencyHz, double requestedHz) {
    if (!positive(requestedHz)) return notANumber;
    return 100 * (frequencyHz - requestedHz) / requestedHz;
}

// The integration takes from stepsPerEdge to about twice as many steps. Against 20000 fine steps,
// over the three parts, beta 0.001 to 0.99, R1 C1 1 ns to 10 s and Vsat 0.5 to 14 V, 30 RK4
// steps move the frequency by at most 0.1% (120 RK2 steps: 0.2%, at twice the cost), a tenth of
// the model's own distance from ngspice.
constexpr int stepsPerEdge = 30;

// A time a little longer than the edge takes: the slew-limited time plus the time of the edge
// with no slew limit, x = (s / (beta^2 wt)) (e^y - 1 - y) with y = beta wt t, where y is bounded
// above by both sqrt(2K) and ln(2K + 2) for e^y - 1 - y = K.
double edgeTimeBound(double slewRate, double wt, double beta, double s, double swing) {
    const double k = swing * beta * beta * wt / s;
    const double y = std::min(std::sqrt(2 * k), std::log(2 * k + 2));
    return swing / slewRate + y / (beta * wt);
}

// T = T0 + 4 t_d / (1 + beta): each of the two edges of a cycle is late by t_d, and the
// capacitor runs on past its threshold meanwhile.
double frequencyWithDelay(const CircuitValues& v, double beta, double delay) {
    return 1 / (idealPeriodSeconds(v) + 4 * delay / (1 + beta));
}

}  // namespace

double saturationVolts(const OperatingConditions& c) {
    const double fromSupply = c.supplyVolts - c.part.headroomVolts;
    const double fromOutput = c.maxOutputVpp / 2;
    if (std::isnan(fromSupply) || std::isnan(fromOutput)) return notANumber;
    return std::min(fromSupply, fromOutput);
}

// The output x swings from its start by 2 Vsat while the input difference beta*x + s*t drives
// it through one pole (wt) and a tanh slew limit (SR); s is the slope of the capacitor voltage
// at the threshold. Classic RK4 at a fixed step, the area under x integrated with it, and the
// last step cut where x reaches 2 Vsat. The first steps are short and grow to the fixed one:
// a steep capacitor slope saturates the tanh within 1 / (g s), which a full first step would
// miss, costing the delay a first-order error. x never falls, so the step is doubled when the
// edge has not ended in twice the planned steps, and the edge always ends.
double edgeDelaySeconds(const PartFigures& part, double beta, double saturationVolts,
                        double r1c1Seconds) {
    const double slewRate = part.slewRateVoltsPerSecond;
    const double wt = 2 * std::numbers::pi * part.gainBandwidthHz;
    if (!positive(slewRate) || !positive(wt) || !positive(beta) || !(beta < 1) ||
        !positive(saturationVolts) || !positive(r1c1Seconds)) {
        return notANumber;
    }
    const double s = (1 - beta) * saturationVolts / r1c1Seconds;
    const double swing = 2 * saturationVolts;
    const double gain = wt / slewRate;
    // tanh(u) as 1 - 2 / (1 + e^2u): half the time of std::tanh here, and for a small u its
    // error of about 1e-16 in absolute terms is far below what the edge's area can feel.
    auto rate = [&](double x, double t) {
        return slewRate * (1 - 2 / (1 + std::exp(2 * gain * (beta * x + s * t))));
    };

    double fixedStep = edgeTimeBound(slewRate, wt, beta, s, swing) / stepsPerEdge;
    double h = std::min(fixedStep, 1 / (8 * gain * s));
    double t = 0;
    double x = 0;
    double area = 0;
    for (int step = 1; step <= 100 * stepsPerEdge; ++step) {
        const double k1 = rate(x, t);
        const double x2 = x + h / 2 * k1;
        const double k2 = rate(x2, t + h / 2);
        const double x3 = x + h / 2 * k2;
        const double k3 = rate(x3, t + h / 2);
        const double x4 = x + h * k3;
        const double k4 = rate(x4, t + h);
        const double next = x + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
        if (next >= swing) {
            // The last, partial step by a straight line: t_d is stationary in t_end where x
            // reaches 2 Vsat, so this costs it only a second-order error of one step.
            const double fraction = (swing - x) / (next - x);
            area += fraction * h * (x + swing) / 2;
            return t + fraction * h - area / swing;
        }
        area += h / 6 * (x + 2 * x2 + 2 * x3 + x4);  // the area's own RK4 stage, A' = x
        x = next;
        t += h;
        if (step % (2 * stepsPerEdge) == 0) fixedStep *= 2;
        h = std::min(1.5 * h, fixedStep);
    }
    return notANumber;
}

double asBuiltFrequencyHz(const CircuitValues& v, const OperatingConditions& c) {
    const double beta = feedbackFraction(v);
    const double delay = edgeDelaySeconds(c.part, beta, saturationVolts(c), v.r1Ohms * v.c1Farads);
    return frequencyWithDelay(v, beta, delay);
}

CircuitAsBuilt circuitAsBuilt(const CircuitValues& standard, const CircuitValues& unrounded,
                              const OperatingConditions& c, double requestedHz) {
    const double beta = feedbackFraction(standard);
    const double vsat = saturationVolts(c);
    const double delay = edgeDelaySeconds(c.part, beta, vsat, standard.r1Ohms * standard.c1Farads);
    const double frequency = frequencyWithDelay(standard, beta, delay);
    return {
        .beta = beta,
        .saturationVolts = vsat,
        .idealFrequencyHz = 1 / idealPeriodSeconds(standard),
        .frequencyHz = frequency,
        .errorPercent = percentFrom(frequency, requestedHz),
        .dutyPercent = 50,
        .outputVpp = 2 * vsat,
        .edgeDelaySeconds = delay,
        .unroundedFrequencyHz = asBuiltFrequencyHz(unrounded, c),
    };
}

// The period rises with R1 (T0 in proportion, the edge delay with it as the capacitor's slope
// falls), so the table values whose frequency is at or below the target form its upper part.
// The exact R1 lies below the ideal-op-amp R1 and above that R1 shortened by the delays it has
// (which a smaller R1 only makes shorter): the search probes the table between the two, one
// value wider on the low side for the integration's own small error.
R1Trim trimR1(const CircuitValues& standard, const OperatingConditions& c, double requestedHz,
              std::span<const double> table) {
    const R1Trim none{notANumber,
                      notANumber,
                      notANumber,
                      false,
                      {notANumber, notANumber},
                      {notANumber, notANumber}};
    if (table.empty() || !positive(requestedHz) || !buildable(standard)) return none;

    std::vector<TableR1> probes;
    auto frequencyAt = [&](double r1) {
        for (const TableR1& probe : probes) {
            if (probe.r1Ohms == r1) return probe.frequencyHz;
        }
        CircuitValues values = standard;
        values.r1Ohms = r1;
        probes.push_back({r1, asBuiltFrequencyHz(values, c)});
        return probes.back().frequencyHz;
    };
    auto withFrequency = [&](double r1) { return TableR1{r1, frequencyAt(r1)}; };

    const double targetPeriod = 1 / requestedHz;
    const double idealR1 = standard.r1Ohms * targetPeriod / idealPeriodSeconds(standard);
    const double delays = 1 / frequencyAt(idealR1) - targetPeriod;
    if (!std::isfinite(delays)) return none;
    const double shortenedR1 = idealR1 * (1 - delays / targetPeriod);

    const auto first = std::lower_bound(table.begin(), table.end(), shortenedR1);
    const auto from = first == table.begin() ? first : first - 1;
    const auto to = std::lower_bound(first, table.end(), idealR1);
    const auto reached =
        std::partition_point(from, to, [&](double r1) { return frequencyAt(r1) > requestedHz; });

    TableR1 below;
    TableR1 above;
    bool beyond = false;
    if (reached == table.end()) {
        below = above = withFrequency(table.back());
        beyond = true;
    } else {
        above = withFrequency(*reached);
        beyond = reached == table.begin() && above.frequencyHz != requestedHz;
        const bool exact = above.frequencyHz == requestedHz;
        below = exact || beyond ? above : withFrequency(*(reached - 1));
    }
    const double belowError = percentFrom(below.frequencyHz, requestedHz);
    const double aboveError = percentFrom(above.frequencyHz, requestedHz);
    const TableR1 nearer = std::abs(aboveError) < std::abs(belowError) ? above : below;
    return {nearer.r1Ohms,
            nearer.frequencyHz,
            percentFrom(nearer.frequencyHz, requestedHz),
            beyond,
            below,
            above};
}

}  // namespace astable
