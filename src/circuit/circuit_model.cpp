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
    return positive(v.r1Ohms) && positive(v.r2Ohms) && positive(v.r3Ohms) && positive(v.c1Farads) &&
           (std::isnan(v.r1LowOhms) || positive(v.r1LowOhms)) &&
           (std::isnan(v.r3HighOhms) || positive(v.r3HighOhms));
}

bool splitDivider(const CircuitValues& v) { return !std::isnan(v.r3HighOhms); }

// R3 / R2 of the divider's Thevenin resistance: beta / (1 - beta), straight from the values so
// that a small beta keeps its digits.
double r3OverR2(const CircuitValues& v) { return dividerOhms(v) / v.r2Ohms; }

// The two halves from x = R3 / R2 = beta / (1 - beta): each logarithm written as ln(1 + y), for
// t_high y = beta (VH - VL) / ((1 - beta) VH - Vf) = x (VH - VL) / (VH - (1 + x) Vf), which keeps
// its digits for a small beta; 2 R1 C1 ln(1 + 2 R3 / R2) in all on symmetric rails.
Halves halvesOf(double x, const Rails& rails, const Charging& charging) {
    const double span = rails.highVolts - rails.lowVolts;
    const DiodeDrops& drops = charging.drops;
    return {
        charging.highSeconds * std::log1p(x * span / (rails.highVolts - (1 + x) * drops.highVolts)),
        charging.lowSeconds * std::log1p(x * span / (-rails.lowVolts - (1 + x) * drops.lowVolts))};
}

double percentFrom(double frequencyHz, double requestedHz) {
    if (!positive(requestedHz)) return notANumber;
    return 100 * (frequencyHz - requestedHz) / requestedHz;
}

// The steps of one edge: the integration takes from stepsPerEdge to about twice as many.
constexpr int stepsPerEdge = 30;

// The slew limit of one direction of the output.
struct Slew {
    double voltsPerSecond;  // SR
    double gain;            // 2 pi GBW / SR
};

// The op-amp with its feedback: the output's rate through one pole and a tanh slew limit of
// its direction, the capacitor's through R1.
struct Dynamics {
    Slew rising;
    Slew falling;
    double beta;
    Charging charging;

    const Slew& slew(double direction) const { return direction < 0 ? falling : rising; }
};

Slew slewOf(double gainBandwidthHz, double voltsPerSecond) {
    return {voltsPerSecond, 2 * std::numbers::pi * gainBandwidthHz / voltsPerSecond};
}

// C1's rate with the output `across` above it: through D1 and R1a or D2 and R1b once `across`
// passes that diode's drop either way, none between.
double capacitorRate(const Charging& c, double across) {
    if (across > c.drops.highVolts) return (across - c.drops.highVolts) / c.highSeconds;
    if (across < -c.drops.lowVolts) return (across + c.drops.lowVolts) / c.lowSeconds;
    return 0;
}

struct Rates {
    double output;
    double capacitor;
};

// tanh(u) as 1 - 2 / (1 + e^2u): half the time of std::tanh here, and for a small u its error
// of about 1e-16 in absolute terms is far below what the period can feel.
Rates rates(const Dynamics& d, double vo, double vc) {
    const double drive = d.beta * vo - vc;
    const Slew& slew = d.slew(drive);
    const double u = slew.gain * drive;
    return {slew.voltsPerSecond * (1 - 2 / (1 + std::exp(2 * u))),
            capacitorRate(d.charging, vo - vc)};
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
double edgeTimeBound(const Dynamics& d, const Slew& slew, double s, double swing) {
    const double wt = slew.gain * slew.voltsPerSecond;
    const double k = swing * d.beta * d.beta * wt / s;
    const double y = std::min(std::sqrt(2 * k), std::log(2 * k + 2));
    return swing / slew.voltsPerSecond + y / (d.beta * wt);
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
    const Slew& slew = d.slew(direction);
    const double slope = std::abs(capacitorRate(d.charging, (1 - d.beta) * from));
    double fixedStep = edgeTimeBound(d, slew, slope, std::abs(to - from)) / stepsPerEdge;
    double h = std::min(fixedStep, 1 / (8 * slew.gain * slope));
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
            // C1 runs on towards the rail less the drop of the diode that conducts.
            const Charging& c = d.charging;
            const double towards =
                to - direction * (direction < 0 ? c.drops.lowVolts : c.drops.highVolts);
            const double tau = direction < 0 ? c.lowSeconds : c.highSeconds;
            const double tail = tau * std::log((vc - towards) / (d.beta * to - towards));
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
    const Oscillation none{
        notANumber, notANumber, notANumber, Regime::triangle, {notANumber, notANumber}};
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
    // The comparator's last two switchings up (the drive beta Vo - Vc turning positive) and its
    // last one down.
    double up = notANumber;
    double previousUp = notANumber;
    double down = notANumber;
    double highest = s.vo;
    double lowest = s.vo;
    Oscillation last = none;
    double firstSwing = notANumber;
    int cycles = 0;
    for (int step = 0; step < mostSteps && cycles < mostCycles; ++step) {
        State next = rk4Step(d, s, clamped(s), h);
        next.vo = std::clamp(next.vo, rails.lowVolts, rails.highVolts);
        const double drive = d.beta * s.vo - s.vc, nextDrive = d.beta * next.vo - next.vc;
        if ((drive > 0) != (nextDrive > 0)) {
            const double switched = t + h * drive / (drive - nextDrive);
            if (nextDrive > 0) {
                previousUp = up;
                up = switched;
            } else {
                down = switched;
            }
        }
        if (s.vo >= 0 && next.vo < 0) fall = t + h * s.vo / (s.vo - next.vo);
        if (s.vo < 0 && next.vo >= 0) {
            const double rise = t + h * s.vo / (s.vo - next.vo);
            if (!std::isnan(lastRise)) {
                const Oscillation cycle{rise - lastRise,
                                        fall - lastRise,
                                        highest - lowest,
                                        Regime::triangle,
                                        {down - previousUp, up - down}};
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

bool usable(const PartFigures& part, double beta, const Rails& rails, const Charging& charging) {
    // C1 must get past each threshold through its diode: (1 - beta) V > Vf on each rail.
    const DiodeDrops& drops = charging.drops;
    return positive(part.slewRateVoltsPerSecond) && positive(part.gainBandwidthHz) &&
           positive(part.fallingSlewShare) && positive(beta) && beta < 1 &&
           positive(rails.highVolts) && positive(-rails.lowVolts) &&
           positive(charging.highSeconds) && positive(charging.lowSeconds) &&
           drops.highVolts >= 0 && drops.lowVolts >= 0 &&
           (1 - beta) * rails.highVolts > drops.highVolts &&
           (1 - beta) * -rails.lowVolts > drops.lowVolts;
}

// The halves of `values` with an ideal op-amp, the diodes dropping `drops`.
Halves idealHalvesOf(const CircuitValues& v, const OperatingConditions& c,
                     const DiodeDrops& drops) {
    if (!buildable(v)) return {notANumber, notANumber};
    return halvesOf(r3OverR2(v), railsAboutReference(v, c), chargingOf(v, drops));
}

Oscillation oscillationOf(const CircuitValues& v, const OperatingConditions& c,
                          const DiodeDrops& drops) {
    return oscillation(c.part, feedbackFraction(v), railsAboutReference(v, c),
                       chargingOf(v, drops));
}

}  // namespace

bool steered(const CircuitValues& v) { return !std::isnan(v.r1LowOhms); }

double dividerOhms(const CircuitValues& v) {
    if (!buildable(v)) return notANumber;
    if (!splitDivider(v)) return v.r3Ohms;
    return v.r3Ohms * v.r3HighOhms / (v.r3Ohms + v.r3HighOhms);
}

double feedbackFraction(const CircuitValues& v) {
    const double r3 = dividerOhms(v);
    return r3 / (v.r2Ohms + r3);
}

double referenceVolts(const CircuitValues& v, const OperatingConditions& c) {
    if (!c.singleSupply) return 0;
    if (!buildable(v) || !splitDivider(v)) return notANumber;
    return c.supplyVolts * v.r3Ohms / (v.r3Ohms + v.r3HighOhms);
}

Charging chargingOf(const CircuitValues& v, const DiodeDrops& drops) {
    if (!buildable(v)) return {notANumber, notANumber, {notANumber, notANumber}};
    if (!steered(v)) return {v.r1Ohms * v.c1Farads, v.r1Ohms * v.c1Farads, {0, 0}};
    return {v.r1Ohms * v.c1Farads, v.r1LowOhms * v.c1Farads, drops};
}

// While the output is high, D1 and R1a carry C1 from VT- to VT+, VH - VT- across them at the
// start and VH - VT+ at the end; while it is low D2 and R1b carry it back, VT+ - VL to VT- - VL.
DiodeDrops diodeDropsOf(const CircuitValues& v, const OperatingConditions& c) {
    if (!buildable(v)) return {notANumber, notANumber};
    if (!steered(v)) return {0, 0};
    const double beta = feedbackFraction(v);
    const Rails rails = railsAboutReference(v, c);
    const double up = beta * rails.highVolts, down = beta * rails.lowVolts;
    return {c.diodeDropScale *
                steadyDropVolts(c.diode, v.r1Ohms, rails.highVolts - down, rails.highVolts - up),
            c.diodeDropScale *
                steadyDropVolts(c.diode, v.r1LowOhms, up - rails.lowVolts, down - rails.lowVolts)};
}

Halves idealHalves(double beta, const Rails& rails, const Charging& charging) {
    return halvesOf(beta / (1 - beta), rails, charging);
}

Rails railsAboutReference(const CircuitValues& v, const OperatingConditions& c) {
    const Rails rails = outputRails(c);
    const double reference = referenceVolts(v, c);
    return {rails.highVolts - reference, rails.lowVolts - reference};
}

double idealPeriodSeconds(const CircuitValues& v, const OperatingConditions& c,
                          const DiodeDrops& drops) {
    const Halves halves = idealHalvesOf(v, c, drops);
    return halves.highSeconds + halves.lowSeconds;
}

double idealPeriodSeconds(const CircuitValues& v, const OperatingConditions& c) {
    return idealPeriodSeconds(v, c, diodeDropsOf(v, c));
}

Rails outputRails(const OperatingConditions& c) {
    if (c.singleSupply) return {c.supplyVolts - c.part.headroomHighVolts, c.part.headroomLowVolts};
    return {c.supplyVolts - c.part.headroomHighVolts, c.part.headroomLowVolts - c.supplyVolts};
}

// With steering diodes, the loop gain of the weaker path: the shorter time constant's.
double loopGain(const CircuitValues& v, const PartFigures& part) {
    const Charging c = chargingOf(v, {0, 0});
    return feedbackFraction(v) * 2 * std::numbers::pi * part.gainBandwidthHz *
           std::min(c.highSeconds, c.lowSeconds);
}

Oscillation oscillation(const PartFigures& part, double beta, const Rails& rails,
                        const Charging& charging) {
    if (!usable(part, beta, rails, charging)) {
        return {notANumber, notANumber, notANumber, Regime::square, {notANumber, notANumber}};
    }
    const Slew rising = slewOf(part.gainBandwidthHz, part.slewRateVoltsPerSecond);
    const Dynamics d{
        rising, slewOf(part.gainBandwidthHz, part.fallingSlewShare * part.slewRateVoltsPerSecond),
        beta, charging};
    // Below K = 1 the all-zero state is stable (the trace of the small-signal loop,
    // beta wt - 1 / (R1 C1), is negative) and every kick dies out.
    const double shorter = std::min(charging.highSeconds, charging.lowSeconds);
    if (beta * rising.gain * rising.voltsPerSecond * shorter < 1) {
        return {notANumber, notANumber, notANumber, Regime::triangle, {notANumber, notANumber}};
    }
    const HalfCycle fall = halfCycle(d, rails.highVolts, rails.lowVolts);
    if (!std::isnan(fall.turnSeconds)) return periodicState(d, rails, fall.turnSeconds);
    // On symmetric rails with one path for C1 and one slew rate the rising half mirrors the
    // falling one.
    const bool symmetric = rails.highVolts == -rails.lowVolts &&
                           charging.highSeconds == charging.lowSeconds &&
                           part.fallingSlewShare == 1;
    const HalfCycle rise = symmetric ? fall : halfCycle(d, rails.lowVolts, rails.highVolts);
    if (!std::isnan(rise.turnSeconds)) return periodicState(d, rails, rise.turnSeconds);
    const Halves switched{rise.edgeSeconds + rise.tailSeconds, fall.edgeSeconds + fall.tailSeconds};
    const double period = fall.edgeSeconds + fall.tailSeconds + rise.edgeSeconds + rise.tailSeconds;
    const double high =
        symmetric ? period / 2
                  : rise.edgeSeconds - rise.zeroSeconds + rise.tailSeconds + fall.zeroSeconds;
    return {period, high, rails.highVolts - rails.lowVolts, Regime::square, switched};
}

double edgeDelaySeconds(const PartFigures& part, double beta, const Rails& rails,
                        double r1c1Seconds) {
    const Charging charging{r1c1Seconds, r1c1Seconds, {0, 0}};
    const double period = oscillation(part, beta, rails, charging).periodSeconds;
    const Halves ideal = idealHalves(beta, rails, charging);
    return (period - ideal.highSeconds - ideal.lowSeconds) * (1 + beta) / 4;
}

double asBuiltFrequencyHz(const CircuitValues& v, const OperatingConditions& c) {
    return 1 / oscillationOf(v, c, diodeDropsOf(v, c)).periodSeconds;
}

CircuitAsBuilt circuitAsBuilt(const CircuitValues& standard, const CircuitValues& unrounded,
                              const OperatingConditions& c, double requestedHz) {
    const double beta = feedbackFraction(standard);
    const Rails rails = outputRails(c);
    const DiodeDrops drops = diodeDropsOf(standard, c);
    const Oscillation o = oscillationOf(standard, c, drops);
    const Halves ideal = idealHalvesOf(standard, c, drops);
    const double idealPeriod = ideal.highSeconds + ideal.lowSeconds;
    auto edgeDelay = [&](double switchedHalf, double idealHalf) {
        return (switchedHalf - idealHalf) * (1 + beta) / 2;
    };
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
        .risingEdgeDelaySeconds = edgeDelay(o.switchedHalves.highSeconds, ideal.highSeconds),
        .fallingEdgeDelaySeconds = edgeDelay(o.switchedHalves.lowSeconds, ideal.lowSeconds),
        .unroundedFrequencyHz = asBuiltFrequencyHz(unrounded, c),
        .regime = o.regime,
        .loopGain = k,
        .oscillates = k >= leastLoopGain,
    };
}

double steeredMiss(double errorPercent, double dutyPercent, double requestedDutyPercent) {
    return std::abs(errorPercent) + std::abs(dutyPercent - requestedDutyPercent);
}

// Rounds of the exact R1a and R1b: each half's time goes nearly in proportion to its resistor,
// the edges and the diodes' drops moving it a little, so each round leaves a small part of the
// last one's miss.
constexpr int exactPairRounds = 4;

SteeredTrim trimSteered(const CircuitValues& standard, const OperatingConditions& c,
                        double requestedHz, double requestedDutyPercent,
                        std::span<const double> table) {
    const SteeredTrim none{notANumber, notANumber, notANumber, notANumber, notANumber, false};
    if (table.empty() || !positive(requestedHz) || !buildable(standard) || !steered(standard)) {
        return none;
    }
    const double period = 1 / requestedHz, duty = requestedDutyPercent / 100;
    CircuitValues exact = standard;
    for (int round = 0; round < exactPairRounds; ++round) {
        const Oscillation o = oscillationOf(exact, c, diodeDropsOf(exact, c));
        exact.r1Ohms *= duty * period / o.highSeconds;
        exact.r1LowOhms *= (1 - duty) * period / (o.periodSeconds - o.highSeconds);
    }
    if (!buildable(exact)) return none;
    // The table values at and around `ohms`: its end value alone beyond an end.
    auto around = [&](double ohms) {
        const auto above = std::lower_bound(table.begin(), table.end(), ohms);
        if (above == table.end()) return std::vector<double>{table.back()};
        if (above == table.begin() || *above == ohms) return std::vector<double>{*above};
        return std::vector<double>{*(above - 1), *above};
    };
    SteeredTrim best = none;
    double bestMiss = HUGE_VAL;
    for (double high : around(exact.r1Ohms)) {
        for (double low : around(exact.r1LowOhms)) {
            CircuitValues pair = standard;
            pair.r1Ohms = high;
            pair.r1LowOhms = low;
            const Oscillation o = oscillationOf(pair, c, diodeDropsOf(pair, c));
            const double frequency = 1 / o.periodSeconds;
            const SteeredTrim trim{high,
                                   low,
                                   frequency,
                                   percentFrom(frequency, requestedHz),
                                   100 * o.highSeconds / o.periodSeconds,
                                   false};
            const double miss =
                steeredMiss(trim.errorPercent, trim.dutyPercent, requestedDutyPercent);
            if (miss < bestMiss) {
                bestMiss = miss;
                best = trim;
            }
        }
    }
    auto beyond = [&](double ohms) { return ohms < table.front() || ohms > table.back(); };
    best.beyondTable = beyond(exact.r1Ohms) || beyond(exact.r1LowOhms);
    return best;
}

// The period rises with R1 (T0 in proportion, the edge delay with it as the capacitor's slope
// falls), so the table values whose frequency is at or below the target form its upper part.
// The exact R1 lies below the ideal-op-amp R1 and above that R1 shortened by the delays it has
// (which a smaller R1 only makes shorter): the search probes the table between the two, one
// value wider on the low side for the integration's own small error.
R1Trim trimR1(const CircuitValues& standard, const OperatingConditions& c, double requestedHz,
              std::span<const double> table, double standardHz) {
    const R1Trim none{notANumber,
                      notANumber,
                      notANumber,
                      false,
                      {notANumber, notANumber},
                      {notANumber, notANumber}};
    if (table.empty() || !positive(requestedHz) || !buildable(standard)) return none;

    std::vector<TableR1> probes;
    if (!std::isnan(standardHz)) probes.push_back({standard.r1Ohms, standardHz});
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
    const double idealR1 = standard.r1Ohms * targetPeriod / idealPeriodSeconds(standard, c);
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
