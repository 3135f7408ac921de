#include "circuit/spread.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <span>
#include <system_error>
#include <thread>

namespace astable {
namespace {

// The corners in their order: index bits 3..0 are r1, c1, r2, r3, a set bit +1.
Corner cornerOf(int index) {
    auto sign = [&](int bit) { return (index >> bit) & 1 ? 1 : -1; };
    return {sign(3), sign(2), sign(1), sign(0)};
}

double scaled(double value, double percent, double deviation) {
    return value * (1 + percent / 100 * deviation);
}

constexpr double leastOpAmpShare = 0.7;  // of a typical figure, where no minimum is given
constexpr double diodeDropPercent = 10;  // the steering diodes' forward drop strays this far

// Deviates from -1 to 1 of a distribution: normal ones (a standard deviation of 1/3) by
// Marsaglia's polar method, both deviates of each accepted pair used in turn, any beyond 1 drawn
// again; or uniform ones.
class Deviates {
public:
    Deviates(Distribution distribution, std::uint64_t seed, std::uint64_t block)
        : distribution_(distribution) {
        std::seed_seq sequence{
            static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
            static_cast<std::uint32_t>(block), static_cast<std::uint32_t>(block >> 32)};
        engine_.seed(sequence);
    }

    double next() {
        if (distribution_ == Distribution::uniform) return 2 * uniform() - 1;
        for (;;) {
            const double z = normal() / 3;
            if (std::abs(z) <= 1) return z;
        }
    }

private:
    // [0, 1) from the top 53 bits.
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

    double normal() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        double u, v, s;
        do {
            u = 2 * uniform() - 1;
            v = 2 * uniform() - 1;
            s = u * u + v * v;
        } while (!(s < 1 && s > 0));
        const double factor = std::sqrt(-2 * std::log(s) / s);
        spare_ = v * factor;
        hasSpare_ = true;
        return u * factor;
    }

    Distribution distribution_;
    std::mt19937_64 engine_;
    bool hasSpare_ = false;
    double spare_ = 0;
};

void runBlock(std::uint64_t block, const CircuitValues& nominal, const Tolerances& tolerances,
              std::span<BoardModel> models, Distribution distribution, std::uint64_t seed,
              std::vector<double>& out) {
    Deviates deviates(distribution, seed, block);
    const double r = tolerances.resistorPercent, c = tolerances.capacitorPercent;
    const std::uint64_t boards = out.size() / models.size();
    const std::uint64_t end = std::min<std::uint64_t>(boards, (block + 1) * samplesPerBlock);
    for (std::uint64_t i = block * samplesPerBlock; i < end; ++i) {
        CircuitValues board;
        board.r1Ohms = scaled(nominal.r1Ohms, r, deviates.next());
        board.c1Farads = scaled(nominal.c1Farads, c, deviates.next());
        board.r2Ohms = scaled(nominal.r2Ohms, r, deviates.next());
        board.r3Ohms = scaled(nominal.r3Ohms, r, deviates.next());
        // The parts only some circuits have draw only there, so that the others keep their boards.
        if (steered(nominal)) board.r1LowOhms = scaled(nominal.r1LowOhms, r, deviates.next());
        if (!std::isnan(nominal.r3HighOhms)) {
            board.r3HighOhms = scaled(nominal.r3HighOhms, r, deviates.next());
        }
        const double diode = steered(nominal) ? deviates.next() : 0;
        const BoardModel::Place place = models.front().place(board, diode);
        for (std::size_t k = 0; k < models.size(); ++k) {
            out[i * models.size() + k] = models[k].frequencyHz(place);
        }
    }
}

// The sample of rank ceil(p / 100 x n), p given in thousandths of a percent so that the rank
// is worked out exactly: 0.135 / 100 x 1000000 in doubles is a hair above 1350.
double nearestRank(const std::vector<double>& sorted, std::uint64_t milliPercent) {
    const std::uint64_t rank = (milliPercent * sorted.size() + 99999) / 100000;
    return sorted[std::max<std::uint64_t>(rank, 1) - 1];
}

double fractionWithin(const std::vector<double>& sorted, double requestedHz, double percent) {
    const double lo = requestedHz * (1 - percent / 100), hi = requestedHz * (1 + percent / 100);
    const auto from = std::lower_bound(sorted.begin(), sorted.end(), lo);
    const auto to = std::upper_bound(from, sorted.end(), hi);
    return static_cast<double>(to - from) / static_cast<double>(sorted.size());
}

}  // namespace

BoardModel::Axis::Axis(double first, double last, int points)
    : from(first), step((last - first) / (points - 1)), points(points) {}

std::pair<int, double> BoardModel::Axis::cell(double x) const {
    if (!(step > 0)) return {0, 0};
    const double place = (x - from) / step;
    const int i = std::clamp(static_cast<int>(std::floor(place)), 0, points - 2);
    return {i, place - i};
}

BoardModel::BoardModel(const CircuitValues& nominal, const OperatingConditions& conditions,
                       const Tolerances& tolerances) {
    const double r = tolerances.resistorPercent / 100;
    const double c = tolerances.capacitorPercent / 100;
    const double r2 = nominal.r2Ohms, r3 = dividerOhms(nominal);
    const int points = steered(nominal) || conditions.singleSupply ? shapedGridPoints : gridPoints;
    beta_ = Axis(std::log(r3 * (1 - r) / (r2 * (1 + r) + r3 * (1 - r))),
                 std::log(r3 * (1 + r) / (r2 * (1 - r) + r3 * (1 + r))), points);
    const double rc = nominal.r1Ohms * nominal.c1Farads;
    rc_ = Axis(std::log(rc * (1 - r) * (1 - c)), std::log(rc * (1 + r) * (1 + c)), points);
    conditions_ = conditions;
    rails_ = railsAboutReference(nominal, conditions);
    charging_ = chargingOf(nominal, diodeDropsOf(nominal, conditions));
}

void BoardModel::prepareCell(int i, int j) {
    const double lowShare = charging_.lowSeconds / charging_.highSeconds;
    for (int row = i; row <= i + 1; ++row) {
        for (int column = j; column <= j + 1; ++column) {
            if (known_[row][column]) continue;
            const double beta = std::exp(beta_.from + row * beta_.step);
            const double r1c1 = std::exp(rc_.from + column * rc_.step);
            const Charging at{r1c1, r1c1 * lowShare, charging_.drops};
            const Halves ideal = idealHalves(beta, rails_, at);
            const double period = oscillation(conditions_.part, beta, rails_, at).periodSeconds;
            delays_[row][column] = (period - ideal.highSeconds - ideal.lowSeconds) * (1 + beta) / 4;
            known_[row][column] = true;
        }
    }
    ready_[i][j] = true;
}

BoardModel::Place BoardModel::place(const CircuitValues& v, double diodeDeviation) const {
    const double beta = feedbackFraction(v);
    const auto [betaCell, betaShare] = beta_.cell(std::log(beta));
    const auto [rcCell, rcShare] = rc_.cell(std::log(v.r1Ohms * v.c1Farads));
    const DiodeDrops& nominal = charging_.drops;
    const DiodeDrops drops{scaled(nominal.highVolts, diodeDropPercent, diodeDeviation),
                           scaled(nominal.lowVolts, diodeDropPercent, diodeDeviation)};
    return {beta, idealPeriodSeconds(v, conditions_, drops), betaCell, betaShare, rcCell, rcShare};
}

// The model's T = T0 + 4 t_d / (1 + beta), T0 the board's own and t_d from the grid.
double BoardModel::frequencyHz(const Place& p) {
    if (!ready_[p.betaCell][p.rcCell]) prepareCell(p.betaCell, p.rcCell);
    auto along = [&](int row) {
        const double* delays = delays_[row];
        return delays[p.rcCell] + p.rcShare * (delays[p.rcCell + 1] - delays[p.rcCell]);
    };
    const double low = along(p.betaCell);
    const double delay = low + p.betaShare * (along(p.betaCell + 1) - low);
    return 1 / (p.idealPeriodSeconds + 4 * delay / (1 + p.beta));
}

PartFigures slowestPart(const PartFigures& part) {
    PartFigures slowest = part;
    slowest.gainBandwidthHz = std::isnan(part.gainBandwidthMinHz)
                                  ? leastOpAmpShare * part.gainBandwidthHz
                                  : part.gainBandwidthMinHz;
    slowest.slewRateVoltsPerSecond = std::isnan(part.slewRateMinVoltsPerSecond)
                                         ? leastOpAmpShare * part.slewRateVoltsPerSecond
                                         : part.slewRateMinVoltsPerSecond;
    return slowest;
}

OperatingConditions conditionsAtCorner(const OperatingConditions& conditions,
                                       const Corner& corner) {
    OperatingConditions at = conditions;
    if (corner.opAmp != 0) at.part = slowestPart(conditions.part);
    at.diodeDropScale = scaled(conditions.diodeDropScale, diodeDropPercent, corner.r1);
    return at;
}

CircuitValues valuesAtCorner(const CircuitValues& nominal, const Tolerances& tolerances,
                             const Corner& corner) {
    const double r = tolerances.resistorPercent, c = tolerances.capacitorPercent;
    return {scaled(nominal.r1Ohms, r, corner.r1),    scaled(nominal.r2Ohms, r, corner.r2),
            scaled(nominal.r3Ohms, r, corner.r3),    scaled(nominal.c1Farads, c, corner.c1),
            scaled(nominal.r1LowOhms, r, corner.r1), scaled(nominal.r3HighOhms, r, corner.r3)};
}

WorstCase worstCase(const CircuitValues& nominal, const OperatingConditions& conditions,
                    const Tolerances& tolerances) {
    WorstCase worst{};
    auto at = [&](Corner corner) {
        return CornerFrequency{corner,
                               asBuiltFrequencyHz(valuesAtCorner(nominal, tolerances, corner),
                                                  conditionsAtCorner(conditions, corner))};
    };
    for (int index = 0; index < 16; ++index) {
        Corner slow = cornerOf(index);
        slow.opAmp = -1;
        const CornerFrequency low = at(slow);
        const CornerFrequency high = at(cornerOf(index));
        if (index == 0 || low.frequencyHz < worst.low.frequencyHz) worst.low = low;
        if (index == 0 || high.frequencyHz > worst.high.frequencyHz) worst.high = high;
    }
    return worst;
}

std::vector<double> monteCarloFrequencies(const CircuitValues& nominal,
                                          const OperatingConditions& conditions,
                                          const Tolerances& tolerances, Distribution distribution,
                                          std::uint64_t samples, std::uint64_t seed,
                                          unsigned threads) {
    return monteCarloFrequencies(nominal, std::span(&conditions, 1), tolerances, distribution,
                                 samples, seed, threads);
}

std::vector<double> monteCarloFrequencies(const CircuitValues& nominal,
                                          std::span<const OperatingConditions> opAmps,
                                          const Tolerances& tolerances, Distribution distribution,
                                          std::uint64_t samples, std::uint64_t seed,
                                          unsigned threads) {
    std::vector<double> frequencies(samples * opAmps.size());
    const std::uint64_t blocks = (samples + samplesPerBlock - 1) / samplesPerBlock;
    std::atomic<std::uint64_t> nextBlock{0};
    auto work = [&] {
        // Each thread its own models: a grid point two threads need is worked out twice, alike.
        std::vector<BoardModel> models;
        models.reserve(opAmps.size());
        for (const OperatingConditions& conditions : opAmps) {
            models.emplace_back(nominal, conditions, tolerances);
        }
        for (std::uint64_t b; (b = nextBlock++) < blocks;) {
            runBlock(b, nominal, tolerances, models, distribution, seed, frequencies);
        }
    };
    std::vector<std::jthread> helpers;
    const std::uint64_t wanted = std::min<std::uint64_t>(std::max(threads, 1u), blocks);
    for (std::uint64_t t = 1; t < wanted; ++t) {
        // A thread that cannot start leaves its blocks to the others: the result is the same.
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    helpers.clear();  // joins them
    return frequencies;
}

SpreadStatistics spreadStatistics(const std::vector<double>& sortedHz, double requestedHz) {
    const double n = static_cast<double>(sortedHz.size());
    double sum = 0;
    for (double f : sortedHz) sum += f;
    const double mean = sum / n;
    double squares = 0;
    for (double f : sortedHz) squares += (f - mean) * (f - mean);
    return {
        .meanHz = mean,
        .stdDevHz = sortedHz.size() > 1 ? std::sqrt(squares / (n - 1)) : 0,
        .p00135Hz = nearestRank(sortedHz, 135),
        .p99865Hz = nearestRank(sortedHz, 99865),
        .within1Percent = fractionWithin(sortedHz, requestedHz, 1),
        .within2Percent = fractionWithin(sortedHz, requestedHz, 2),
        .within5Percent = fractionWithin(sortedHz, requestedHz, 5),
    };
}

}  // namespace astable
