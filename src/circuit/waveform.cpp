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

Waveform idealWaveform(double r1Ohms, double c1Farads, double beta, double vsatVolts) {
    const double tau = r1Ohms * c1Farads;
    const double half = tau * std::log((1 + beta) / (1 - beta));
    Waveform waveform;
    for (int halfIndex = 0; halfIndex < 2 * plottedPeriods; ++halfIndex) {
        const double level = halfIndex % 2 == 0 ? vsatVolts : -vsatVolts;
        // C1 heads for the output's level from the opposite threshold.
        const double gap = level * (1 + beta);
        for (int i = 0; i <= pointsPerHalf; ++i) {
            const double t = half * i / pointsPerHalf;
            waveform.push_back({halfIndex * half + t, level, level - gap * std::exp(-t / tau)});
        }
    }
    return waveform;
}

}  // namespace astable
