#include "scenes.h"

#include <deque>
#include <stdexcept>
#include <string>

#include "calc/formulas.h"
#include "calc/standard_values.h"
#include "display/result_screen.h"
#include "entry/swing_limits.h"
#include "screen/console.h"
#include "shell/main_program.h"

namespace astable::bench {
namespace {

// Types each line and Enter, keeping every screen it is shown; ends the session when the lines
// run out.
class Typist : public Device {
public:
    explicit Typist(const std::vector<std::string>& lines) : lines_(lines.begin(), lines.end()) {}

    Key nextKey(const Screen& screen, bool lineStart) override {
        shown.push_back({screen, lineStart});
        if (lineStart) {
            if (lines_.empty()) throw SessionEnded(3);
            typing_ = lines_.front();
            lines_.pop_front();
        }
        if (typing_.empty()) return {};
        Key key{Key::Kind::character, static_cast<std::uint8_t>(typing_.front())};
        typing_.erase(0, 1);
        return key;
    }
    void bell() override {}

    std::vector<Shown> shown;

private:
    std::deque<std::string> lines_;
    std::string typing_;
};

}  // namespace

DesignState roadOfOneDesign() {
    DesignState state;
    state.menuSelection = "1";
    state.frequencyHz = frequencyHz;
    state.amplifierPart = ne531n;
    state.maxOutputVpp = lookUpSwingLimit(ne531n, frequencyHz);
    state.outputVpp = outputVpp;
    state.supplyVolts = supplyVolts;
    state.tolerancePercent = tolerancePercent;
    Components c = bipolarComponents(frequencyHz, outputVpp, supplyVolts);
    state.capacitorFarads = c.capacitorFarads;
    state.r1Ohms = c.r1Ohms;
    state.r2Ohms = c.r2Ohms;
    state.r3Ohms = c.r3Ohms;
    if (auto fault = roundToStandardValues(state, tablesDir / "5RESARY.DAT")) {
        throw std::runtime_error("the 5% table cannot be used: " + *fault);
    }
    return state;
}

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
        DesignState state = roadOfOneDesign();
        Typist typist({""});
        Console console(typist);
        drawSchematic(state, console);
        showDesignSummary(state, console);
        return typist.shown.at(0).screen;
    }();
    return screen;
}

}  // namespace astable::bench
