#include "support/edge_delay_model.h"

#include <algorithm>
#include <cmath>

namespace astable::testing {
namespace {

// The edge's equivalent delay: its end time less the time-average lead of a perfect step.
double edgeDelay(const DesignValues& d, double beta, const PartFigures& part) {
    const double sr = part.slewRateVoltsPerSecond;
    const double wt = 2 * 3.141592653589793 * part.gainBandwidthHz;
    const double slope = (1 - beta) * d.vsatVolts / (d.r1Ohms * d.c1Farads);
    const double swing = 2 * d.vsatVolts;
    const auto rate = [&](double t, double x) {
        return sr * std::tanh(wt * (beta * x + slope * t) / sr);
    };
    // The step: a few thousand steps across the slower of the two edge limits.
    const double gbwTime =
        std::log(2 * beta * beta * wt * d.r1Ohms * d.c1Farads / (1 - beta) + 3) / (beta * wt);
    const double scale = std::max(swing / sr, gbwTime);
    const double h = scale / 4000;
    double t = 0, x = 0, area = 0;
    while (x < swing) {
        const double k1 = rate(t, x);
        const double k2 = rate(t + h, x + h * k1);
        const double next = x + h * (k1 + k2) / 2;
        if (next >= swing) {  // end inside the step, linearly
            const double fraction = (swing - x) / (next - x);
            area += fraction * h * (x + swing) / 2;
            t += fraction * h;
            break;
        }
        area += h * (x + next) / 2;
        x = next;
        t += h;
    }
    return t - area / swing;
}

}  // namespace

double predictedPeriod(const DesignValues& d, const PartFigures& part) {
    const double beta = d.r3Ohms / (d.r2Ohms + d.r3Ohms);
    const double ideal = 2 * d.r1Ohms * d.c1Farads * std::log((1 + beta) / (1 - beta));
    return ideal + 4 * edgeDelay(d, beta, part) / (1 + beta);
}

}  // namespace astable::testing
