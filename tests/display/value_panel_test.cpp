
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/value_panel.h"
#include "os/utf8.h"
#include "support/designs.h"

namespace astable {
namespace {

using testing::rangeEndsDesign;
using testing::rangeEndsPanel;
using testing::roadOfOneDesign;
using testing::roadOfOneDesignPanel;

struct RescaleCase {
    float DesignState::*field;
    ShownValue PanelValues::*shown;
    float stored;
    float value;
    const char* unit;
};

TEST(RescaleForPanel, FollowsTheRangesOfEachUnit) {
    const RescaleCase cases[] = {
        {&DesignState::r1Standard, &PanelValues::r1, 998, 998, ""},
        {&DesignState::r1Standard, &PanelValues::r1, 999, 0.999000072479248046875f, "K"},
        {&DesignState::r2Standard, &PanelValues::r2, 4700, 4.700000286102294921875f, "K"},
        {&DesignState::r2Standard, &PanelValues::r2, 999999, 999.9990234375f, "K"},
        {&DesignState::r3Standard, &PanelValues::r3, 1000000, 1, "M"},
        {&DesignState::r3Standard, &PanelValues::r3, 22000000, 22, "M"},
        {&DesignState::r1Standard, &PanelValues::r1, 22100000, 22100000, ""},
        {&DesignState::r1Standard, &PanelValues::r1, 36000000, 36000000, ""},
        {&DesignState::capacitorFarads, &PanelValues::capacitor, 5e-12f, 5, "pf"},
        {&DesignState::capacitorFarads, &PanelValues::capacitor, 1e-9f, 1000, "pf"},
        {&DesignState::capacitorFarads, &PanelValues::capacitor, 9e-9f, 9000, "pf"},
        {&DesignState::capacitorFarads, &PanelValues::capacitor, 1e-7f, 0.1f, "uf"},
        {&DesignState::capacitorFarads, &PanelValues::capacitor, 1e-4f, 100, "uf"},
        {&DesignState::frequencyHz, &PanelValues::frequency, 999, 999, "Hz"},
        {&DesignState::frequencyHz, &PanelValues::frequency, 1000, 1, "kHz"},
        {&DesignState::frequencyHz, &PanelValues::frequency, 1500, 1.50000011920928955078125f,
         "kHz"},
        {&DesignState::frequencyHz, &PanelValues::frequency, 36000000, 36, "MHz"},
    };
    for (const RescaleCase& c : cases) {
        DesignState state;
        state.*c.field = c.stored;
        ShownValue shown = rescaleForPanel(state).*c.shown;
        EXPECT_EQ(shown.value, c.value) << "stored " << c.stored;
        EXPECT_EQ(shown.unit, c.unit) << "stored " << c.stored;
    }
}

std::vector<std::string> panelTexts(const DesignState& state) {
    std::vector<std::string> texts;
    // As UTF-8, so that expectations show the ohm sign.
    for (const PanelRow& row : panelRows(state)) texts.push_back(toUtf8(panelText(row)));
    return texts;
}

TEST(PanelRows, WriteEachValueWithItsUnit) {
    EXPECT_EQ(panelTexts(roadOfOneDesign()), roadOfOneDesignPanel);
}

TEST(PanelRows, ShowTheEndsOfTheRangesAndTheBifetSupply) {
    DesignState state = rangeEndsDesign();
    EXPECT_EQ(panelTexts(state), rangeEndsPanel);
    const std::array<PanelRow, 8> rows = panelRows(state);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].row, 19 + static_cast<int>(i));
        EXPECT_EQ(rows[i].valueColumn, rows[i].label == "IC1" ? 12 : 11);
    }
}

TEST(PanelText, RemovesTrailingBlanks) {
    EXPECT_EQ(panelText({23, "IC1", 12, ""}), "IC1");
    EXPECT_EQ(panelText({19, "R1", 11, " 1 "}), "R1       1");
}

}  // namespace
}  // namespace astable
