#pragma once
// What the benchmarks work on: the screens of a whole session that designs the road of one design
// (support/designs.h).

#include <vector>

#include "screen/device.h"
#include "support/designs.h"

namespace astable::bench {

using testing::frequencyHz;
using testing::outputVpp;
using testing::supplyVolts;
using testing::tablesDir;

// A device that answers every wait with Enter.
class EnterDevice : public Device {
public:
    Key nextKey(const Screen&, bool) override { return {}; }
    void bell() override {}
};

// A screen as the device saw it when asked for a key.
struct Shown {
    Screen screen;
    bool lineStart;
};

// Every screen of a session that types the road of one design, from the title to the wait for
// the Enter after the tolerance.
const std::vector<Shown>& dialogueSession();

// The index in dialogueSession() of the screen at the wait for line `line`: 0 the title, 1 the
// menu, 2 to 5 the frequency, output, supply and tolerance.
std::size_t waitFor(int line);

// The result screen of the road of one design, as it waits for the final Enter.
const Screen& resultScreen();

}  // namespace astable::bench
