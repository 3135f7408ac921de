#pragma once
// The as-built period the simulation tests compare with, worked out here on its own: the ideal
// period plus each edge's delay through the op-amp's gain-bandwidth and slew rate.

#include "circuit/part_figures.h"

namespace astable::testing {

struct DesignValues {
    double r1Ohms;
    double r2Ohms;
    double r3Ohms;
    double c1Farads;
    double vsatVolts;  // symmetric rails, +-vsatVolts
};

// T = T0 + 4 * t_d / (1 + beta), t_d from integrating the edge x' = SR * tanh(wt * (beta*x +
// s*t) / SR) from 0 to 2*Vsat, s the slope of v(C1) at the threshold.
double predictedPeriod(const DesignValues& design, const PartFigures& part);

}  // namespace astable::testing
