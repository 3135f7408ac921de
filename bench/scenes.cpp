#include "scenes.h"

#include <string>

#include "display/schematic.h"
#include "display/summary.h"
#include "screen/console.h"
#include "shell/main_program.h"
#include "support/designs.h"
#include "support/fake_device.h"

namespace astable::bench {
namespace {

// The one fake device, keeping every screen it is shown.
class Typist : public testing::FakeDevice {
public:
    using FakeDevice::FakeDevice;
    Key nextKey(const Screen& screen, bool lineStart) override {
        shown.push_back({screen, lineStart});
        return FakeDevice::nextKey(screen, lineStart);
    }
    std::vector<Shown> shown;
};

}  // namespace

const std::vector<Shown>& dialogueSession() {
    static const std::vector<Shown> shown = [] {
        Typist typist({"", "1", "1000", "10", "15", "5"});
        Console console(typist);
        try {
            runMainProgram(console, tablesDir);
        } catch (const SessionEnded&) {
            // the lines ran out at the next wait after the tolerance
        }
        return typist.shown;
    }();
    return shown;
}

std::size_t waitFor(int line) {
    const std::vector<Shown>& shown = dialogueSession();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].lineStart && line-- == 0) return i;
    }
    return shown.size();
}

const Screen& resultScreen() {
    static const Screen screen = [] {
        const DesignState state = testing::roadOfOneDesign();
        Typist typist({""});
        Console console(typist);
        drawSchematic(state, console);
        showDesignSummary(state, console,
                          designAsBuilt(state, testing::generatedTable("5RESARY.DAT")));
        return typist.shown.at(0).screen;
    }();
    return screen;
}

}  // namespace astable::bench
