#pragma once
// What the benchmarks work on: the road of one design (1000 Hz, 10 V pk-pk, 15 V, 5%) and the
// screens of a whole session that designs it.

#include <filesystem>
#include <vector>

#include "screen/device.h"
#include "shell/design_state.h"

namespace astable::bench {

// The tables that the build generates.
inline const std::filesystem::path tablesDir = ASTABLE_TABLES_DIR;

// The values that the session types into the dialogue.
inline constexpr float frequencyHz = 1000;
inline constexpr float outputVpp = 10;
inline constexpr float supplyVolts = 15;
inline constexpr float tolerancePercent = 5;

// A device that answers every wait with Enter.
class EnterDevice : public Device {
public:
    Key nextKey(const Screen&, bool) override { return {}; }
    void bell() override {}
};

// The design state as the dialogue and the rounding leave it, ready for the result screen.
DesignState roadOfOneDesign();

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
