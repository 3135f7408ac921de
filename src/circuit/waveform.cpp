#include "circuit/waveform.h"

#include <cmath>
#include <sstream>
#include <string>

#include "circuit/text_values.h"

namespace astable {
namespace {

constexpr int pointsPerHalf = 200;

Failure waveformFailure(const std::string& message) {
    return {"the simulation's waveform data " + message, exitStatus::simulationFailed};
}

}  // namespace

Result<Waveform> parseWaveform(std::string_view text) {
    std::istringstream lines{std::string(text)};
    std::string line;
    std::getline(lines, line);
    std::istringstream headerWords(line);
    std::string time, out, inn, extra;
    headerWords >> time >> out >> inn;
    if (time != "time" || out != "v(out)" || inn != "v(inn)" || (headerWords >> extra)) {
        return waveformFailure("has no header \"time v(out) v(inn)\"");
    }
    Waveform waveform;
    for (int row = 2; std::getline(lines, line); ++row) {
        std::istringstream words(line);
        std::string word;
        double values[3];
        int count = 0;
        while (words >> word) {
            const auto value = parseDecimal(word);
            if (!value || count == 3) {
                return waveformFailure("line " + std::to_string(row) + " is not three numbers");
            }
            values[count++] = *value;
        }
        if (count == 0) continue;
        if (count != 3) {
            return waveformFailure("line " + std::to_string(row) + " is not three numbers");
        }
        waveform.push_back({values[0], values[1], values[2]});
    }
    if (waveform.size() < 2) return waveformFailure("holds fewer than two samples");
    return waveform;
}

Waveform waveformWindow(const Waveform& waveform, double fromSeconds, double durationSeconds) {
    Waveform window;
    for (const WaveformPoint& point : waveform) {
        const double seconds = point.seconds - fromSeconds;
        if (seconds >= 0 && seconds <= durationSeconds) {
            window.push_back({seconds, point.outputVolts, point.capacitorVolts});
        }
    }
    return window;
}

Waveform idealWaveform(const CircuitValues& values, const OperatingConditions& conditions) {
    // Worked about the reference, where the rails lie either side of 0.
    const double reference = referenceVolts(values, conditions);
    const double beta = feedbackFraction(values);
    const Rails rails = railsAboutReference(values, conditions);
    const Charging charging = chargingOf(values, diodeDropsOf(values, conditions));
    const Halves halves = idealHalves(beta, rails, charging);
    struct Half {
        double level;          // the output's, about the reference
        double targetVolts;    // where C1 heads: the level less a diode's drop towards it
        double tauSeconds;     // through R1, R1a or R1b
        double seconds;        // how long it lasts
        double startingVolts;  // C1 at the threshold the other level set
    };
    const Half high{rails.highVolts, rails.highVolts - charging.drops.highVolts,
                    charging.highSeconds, halves.highSeconds, beta * rails.lowVolts};
    const Half low{rails.lowVolts, rails.lowVolts + charging.drops.lowVolts, charging.lowSeconds,
                   halves.lowSeconds, beta * rails.highVolts};
    Waveform waveform;
    double start = 0;
    for (int halfIndex = 0; halfIndex < 2 * plottedPeriods; ++halfIndex) {
        const Half& half = halfIndex % 2 == 0 ? high : low;
        const double gap = half.targetVolts - half.startingVolts;
        for (int i = 0; i <= pointsPerHalf; ++i) {
            // A share of exactly 1 at the end, so that the edge's two samples share its time.
            const double t = half.seconds * (static_cast<double>(i) / pointsPerHalf);
            waveform.push_back(
                {start + t, reference + half.level,
                 reference + half.targetVolts - gap * std::exp(-t / half.tauSeconds)});
        }
        start += half.seconds;
    }
    return waveform;
}

}  // namespace astable
