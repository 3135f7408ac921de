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

double timeConstant(const CircuitValues& v) {
    return buildable(v) ? v.r1Ohms * v.c1Farads : notANumber;
}

// T0 = R1 C1 [ln((VH - beta VL) / ((1 - beta) VH)) + ln((beta VH - VL) / ((1 - beta)(-VL)))],
// each logarithm written as ln(1 + x) with x from R3 / R2 = beta / (1 - beta), which keeps its
// digits for a small beta; 2 R1 C1 ln(1 + 2 R3 / R2) on symmetric rails.
double idealPeriodSeconds(double r3OverR2, const Rails& rails, double r1c1) {
    const double span = rails.highVolts - rails.lowVolts;
    return r1c1 * (std::log1p(r3OverR2 * span / rails.highVolts) +
                   std::log1p(r3OverR2 * span / -rails.lowVolts));
}

double percentFrom(double frequencyHz, double requestedHz) {
    if (!positive(requestedHz)) return notANumber;
    return 100 * (frequencyHz - requestedHz) / requestedHz;
}

// The steps of one edge: the integration takes from stepsPerEdge to about twice as many.
constexpr int stepsPerEdge = 30;

// The op-amp with its feedback: the output's rate through one pole and a tanh slew limit, the
// capacitor's through R1.
struct Dynamics {
    double slewRate;
    double gain;  // 2 pi GBW / SR
    double beta;
    double r1c1;
};

struct Rates {
    double output;
    double capacitor;
};

// tanh(u) as 1 - 2 / (1 + e^2u): half the time of std::tanh here, and for a small u its error
// of about 1e-16 in absolute terms is far below what the period can feel.
Rates rates(const Dynamics& d, double vo, double vc) {
    const double u = d.gain * (d.beta * vo - vc);
    return {d.slewRate * (1 - 2 / (1 + std::exp(2 * u))), (vo - vc) / d.r1c1};
}

struct State {
    double vo;
    double vc;
};

// One classic RK4 step of `h` from `s`.
State rk4Step(const Dynamics& d, const State& s, const Rates& k1, double h) {
    const Rates k2 = rates(d, s.vo + h / 2 * k1.output, s.vc + h / 2 * k1.capacitor);
    const Rates k3 = rates(d, s.vo + h / 2 * k2.output, s.vc + h / 2 * k2.capacitor);
    const Rates k4 = rates(d, s.vo + h * k3.output, s.vc + h * k3.capacitor);
    return {s.vo + h / 6 * (k1.output + 2 * k2.output + 2 * k3.output + k4.output),
            s.vc + h / 6 * (k1.capacitor + 2 * k2.capacitor + 2 * k3.capacitor + k4.capacitor)};
}

// A time a little longer than an edge of `swing` takes under a capacitor slope `s` held at its
// start: the slew-limited time plus the time of the edge with no slew limit,
// x = (s / (beta^2 wt)) (e^y - 1 - y) with y = beta wt t, where y is bounded above by both
// sqrt(2K) and ln(2K + 2) for e^y - 1 - y = K.
double edgeTimeBound(const Dynamics& d, double s, double swing) {
    const double wt = d.gain * d.slewRate;
    const double k = swing * d.beta * d.beta * wt / s;
    const double y = std::min(std::sqrt(2 * k), std::log(2 * k + 2));
    return swing / d.slewRate + y / (d.beta * wt);
}

// Half a cycle from the output at the rail `from` to the next threshold crossing, by way of
// the rail `to`.
struct HalfCycle {
    double edgeSeconds;  // the output from rail to rail
    double zeroSeconds;  // the output crossing 0 on the way
    double tailSeconds;  // then the capacitor on to the threshold
    double turnSeconds;  // when the output turned back before `to`; NaN when it did not
};

// The integration starts with short steps that grow to the fixed one: a steep capacitor slope
// saturates the tanh within 1 / (g s), which a full first step would miss. The output moves
// one way until it turns back, so the step is doubled when the edge has not ended in twice the
// planned steps, and the edge always ends. The last, partial step by a straight line.
HalfCycle halfCycle(const Dynamics& d, double from, double to) {
    const double direction = to > from ? 1 : -1;
    const double slope = (1 - d.beta) * std::abs(from) / d.r1c1;
    double fixedStep = edgeTimeBound(d, slope, std::abs(to - from)) / stepsPerEdge;
    double h = std::min(fixedStep, 1 / (8 * d.gain * slope));
    double t = 0;
    double zero = notANumber;
    State s{from, d.beta * from};
    for (int step = 1; step <= 100 * stepsPerEdge; ++step) {
        const Rates k1 = rates(d, s.vo, s.vc);
        if (direction * k1.output < 0) return {notANumber, notANumber, notANumber, t};
        const State next = rk4Step(d, s, k1, h);
        if (std::isnan(zero) && direction * next.vo >= 0) {
            zero = t + h * s.vo / (s.vo - next.vo);
        }
        if (direction * (next.vo - to) >= 0) {
            const double fraction = (to - s.vo) / (next.vo - s.vo);
            const double vc = s.vc + fraction * (next.vc - s.vc);
            const double tail = d.r1c1 * std::log((vc - to) / ((d.beta - 1) * to));
            return {t + fraction * h, zero, tail, notANumber};
        }
        s = next;
        t += h;
        if (step % (2 * stepsPerEdge) == 0) fixedStep *= 2;
        h = std::min(1.5 * h, fixedStep);
    }
    return {notANumber, notANumber, notANumber, notANumber};
}

// The triangle regime: the output never reaches a rail (or only touches it), so no half cycle
// has a closed form. Whole cycles are integrated at a fixed step, a two-hundredth of the time the
// first half cycle took to turn back, with the output held at the rails as the op-amp's clamp
// holds it, until a cycle's period repeats the last one's and its swing (read at the steps, so to
// about a percent) does too; the steps leave a jitter of about 0.1% in the period, so mostCycles
// end it as well. An output and a capacitor that fall to a thousandth of the rails, or a swing
// that falls to half its first cycle's, die out: no oscillation.
constexpr int stepsPerTurn = 200;
constexpr int mostCycles = 50;
constexpr int mostSteps = 100 * stepsPerTurn * mostCycles;
constexpr double repeats = 1e-4;  // a cycle's period repeats the last within this share
constexpr double swingRepeats = 1e-2;
constexpr double diesAt = 1e-3;  // of the rails' span

Oscillation periodicState(const Dynamics& d, const Rails& rails, double turnSeconds) {
    const Oscillation none{notANumber, notANumber, notANumber, Regime::triangle};
    const double h = turnSeconds / stepsPerTurn;
    if (!positive(h)) return none;
    const double span = rails.highVolts - rails.lowVolts;
    auto clamped = [&](const State& s) {
        Rates r = rates(d, s.vo, s.vc);
        if ((s.vo >= rails.highVolts && r.output > 0) || (s.vo <= rails.lowVolts && r.output < 0)) {
            r.output = 0;
        }
        return r;
    };
    State s{rails.highVolts, d.beta * rails.highVolts};
    double t = 0;
    double lastRise = notANumber;
    double fall = notANumber;
    double highest = s.vo;
    double lowest = s.vo;
    Oscillation last = none;
    double firstSwing = notANumber;
    int cycles = 0;
    for (int step = 0; step < mostSteps && cycles < mostCycles; ++step) {
        State next = rk4Step(d, s, clamped(s), h);
        next.vo = std::clamp(next.vo, rails.lowVolts, rails.highVolts);
        if (s.vo >= 0 && next.vo < 0) fall = t + h * s.vo / (s.vo - next.vo);
        if (s.vo < 0 && next.vo >= 0) {
            const double rise = t + h * s.vo / (s.vo - next.vo);
            if (!std::isnan(lastRise)) {
                const Oscillation cycle{rise - lastRise, fall - lastRise, highest - lowest,
                                        Regime::triangle};
                if (std::isnan(firstSwing)) firstSwing = cycle.outputVpp;
                if (cycle.outputVpp < std::max(diesAt * span, firstSwing / 2)) return none;
                const bool settled =
                    std::abs(cycle.periodSeconds - last.periodSeconds) <=
                        repeats * cycle.periodSeconds &&
                    std::abs(cycle.outputVpp - last.outputVpp) <= swingRepeats * cycle.outputVpp;
                if (settled || ++cycles == mostCycles) return cycle;
                last = cycle;
            }
            lastRise = rise;
            highest = lowest = next.vo;
        }
        const bool dead =
            std::abs(next.vo) < diesAt * span && std::abs(next.vc) < diesAt * span * d.beta;
        if (dead) return none;
        highest = std::max(highest, next.vo);
        lowest = std::min(lowest, next.vo);
        s = next;
        t += h;
    }
    return last;
}

bool usable(const PartFigures& part, double beta, const Rails& rails, double r1c1) {
    return positive(part.slewRateVoltsPerSecond) && positive(part.gainBandwidthHz) &&
           positive(beta) && beta < 1 && positive(rails.highVolts) && positive(-rails.lowVolts) &&
           positive(r1c1);
}

}  // namespace

double idealPeriodSeconds(const CircuitValues& v, const Rails& rails) {
    if (!buildable(v)) return notANumber;
    return idealPeriodSeconds(v.r3Ohms / v.r2Ohms, rails, timeConstant(v));
}

Rails outputRails(const OperatingConditions& c) {
    return {c.supplyVolts - c.part.headroomHighVolts, c.part.headroomLowVolts - c.supplyVolts};
}

double loopGain(const CircuitValues& v, const PartFigures& part) {
    return feedbackFraction(v) * 2 * std::numbers::pi * part.gainBandwidthHz * timeConstant(v);
}

Oscillation oscillation(const PartFigures& part, double beta, const Rails& rails,
                        double r1c1Seconds) {
    if (!usable(part, beta, rails, r1c1Seconds)) {
        return {notANumber, notANumber, notANumber, Regime::square};
    }
    const Dynamics d{part.slewRateVoltsPerSecond,
                     2 * std::numbers::pi * part.gainBandwidthHz / part.slewRateVoltsPerSecond,
                     beta, r1c1Seconds};
    // Below K = 1 the all-zero state is stable (the trace of the small-signal loop,
    // beta wt - 1 / (R1 C1), is negative) and every kick dies out.
    if (beta * d.gain * d.slewRate * r1c1Seconds < 1) {
        return {notANumber, notANumber, notANumber, Regime::triangle};
    }
    const HalfCycle fall = halfCycle(d, rails.highVolts, rails.lowVolts);
    if (!std::isnan(fall.turnSeconds)) return periodicState(d, rails, fall.turnSeconds);
    // On symmetric rails the rising half mirrors the falling one.
    const bool symmetric = rails.highVolts == -rails.lowVolts;
    const HalfCycle rise = symmetric ? fall : halfCycle(d, rails.lowVolts, rails.highVolts);
    if (!std::isnan(rise.turnSeconds)) return periodicState(d, rails, rise.turnSeconds);
    const double period = fall.edgeSeconds + fall.tailSeconds + rise.edgeSeconds + rise.tailSeconds;
    const double high =
        symmetric ? period / 2
                  : rise.edgeSeconds - rise.zeroSeconds + rise.tailSeconds + fall.zeroSeconds;
    return {period, high, rails.highVolts - rails.lowVolts, Regime::square};
}

double edgeDelaySeconds(const PartFigures& part, double beta, const Rails& rails,
                        double r1c1Seconds) {
    const double period = oscillation(part, beta, rails, r1c1Seconds).periodSeconds;
    return (period - idealPeriodSeconds(beta / (1 - beta), rails, r1c1Seconds)) * (1 + beta) / 4;
}

double asBuiltFrequencyHz(const CircuitValues& v, const OperatingConditions& c) {
    return 1 /
           oscillation(c.part, feedbackFraction(v), outputRails(c), timeConstant(v)).periodSeconds;
}

CircuitAsBuilt circuitAsBuilt(const CircuitValues& standard, const CircuitValues& unrounded,
                              const OperatingConditions& c, double requestedHz) {
    const double beta = feedbackFraction(standard);
    const Rails rails = outputRails(c);
    const Oscillation o = oscillation(c.part, beta, rails, timeConstant(standard));
    const double idealPeriod = idealPeriodSeconds(standard, rails);
    const double frequency = 1 / o.periodSeconds;
    const double k = loopGain(standard, c.part);
    return {
        .beta = beta,
        .saturationVolts = rails.highVolts,
        .saturationLowVolts = rails.lowVolts,
        .idealFrequencyHz = 1 / idealPeriod,
        .frequencyHz = frequency,
        .errorPercent = percentFrom(frequency, requestedHz),
        .dutyPercent = 100 * o.highSeconds / o.periodSeconds,
        .outputVpp = o.outputVpp,
        .edgeDelaySeconds = (o.periodSeconds - idealPeriod) * (1 + beta) / 4,
        .unroundedFrequencyHz = asBuiltFrequencyHz(unrounded, c),
        .regime = o.regime,
        .loopGain = k,
        .oscillates = k >= leastLoopGain,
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
    const double idealR1 =
        standard.r1Ohms * targetPeriod / idealPeriodSeconds(standard, outputRails(c));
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
