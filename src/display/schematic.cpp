// drawSchematic: the circuit of the multivibrator on the graphics screen, the same picture for
// every design.

#include "display/schematic.h"

// Fixed screen texts: kept letter for letter (see common/screen_parts.h).
namespace astable {
namespace {

// The white frame with its inside turned blue, and the value panel with its inside turned black
// and its divider at x = 70.
void drawFrameAndPanel(Console& console) {
    console.drawBox(1, 18, 638, 463);
    console.floodFill(2, 19, 1, 15);
    console.drawBox(8, 280, 190, 420);
    console.floodFill(9, 281, 0, 15);
    console.plotPoint(70, 280);
    console.drawPath("D140");  // the divider
}

// The wires, the ground symbol under R3, the amplifier's left side and supply leads, and the
// R2 and R3 zigzags down from the output node to that ground symbol.
void drawWiresAndAmplifier(Console& console) {
    console.drawLine(390, 147, 512, 147);
    console.drawLine(273, 170, 319, 170);
    console.drawLine(224, 115, 319, 115);
    console.drawLine(273, 248, 426, 248);
    console.drawLine(415, 337, 435, 337);
    console.drawLine(418, 342, 432, 342);
    console.drawLine(421, 347, 429, 347);
    console.drawLine(319, 95, 319, 190);
    console.drawLine(360, 166, 360, 200);
    console.drawLine(360, 85, 360, 124);
    console.drawLine(425, 147, 425, 177);
    // From (425, 177): the R2 zigzag and the run through the junction at y = 248, then the same
    // shape 80 pixels lower for R3, ending on the ground symbol's top line at (425, 337).
    for (int resistor = 0; resistor < 2; ++resistor) {
        for (const char* move : {"F5", "G10", "F10", "G10", "F10", "G10", "F5", "D20"}) {
            console.drawPath(move);
        }
    }
    console.drawLine(273, 170, 273, 248);
}

// From the output node round through R1 to the capacitor, C1's plates and its ground symbol.
void drawFeedbackLoop(Console& console) {
    console.plotPoint(425, 147);
    for (const char* move :
         {"U110", "L70", "H5", "G10", "H10", "G10", "H10", "G10", "H5", "L70", "D132"}) {
        console.drawPath(move);
    }
    struct Stroke {
        int x;
        int y;
        const char* move;
    };
    constexpr Stroke strokes[] = {{215, 170, "R20"}, {215, 175, "R20"}, {225, 175, "D65"},
                                  {215, 240, "R20"}, {218, 245, "R14"}, {221, 250, "R8"}};
    for (const Stroke& stroke : strokes) {
        console.plotPoint(stroke.x, stroke.y);
        console.drawPath(stroke.move);
    }
}

// The triangle's upper and lower sides meeting at its tip (390, 147), then the rings of the
// output and supply terminals and the dots on the wire junctions.
void drawTriangleTerminalsAndDots(Console& console) {
    console.drawLine(319, 95, 390, 147);
    console.drawLine(319, 190, 390, 147);
    struct Circle {
        int x;
        int y;
        float radius;
    };
    constexpr Circle circles[] = {{514, 147, 3}, {225, 115, 2}, {425, 147, 2},
                                  {425, 248, 2}, {360, 203, 3}, {360, 83, 3}};
    for (const Circle& circle : circles) console.drawCircle(circle.x, circle.y, circle.radius);
}

// The labels, after all the drawing: each opaque cell covers whatever line it touches.
void writeLabels(Console& console) {
    struct Label {
        int row;
        int column;
        const char* text;
    };
    constexpr Label labels[] = {{9, 66, "Output"}, {8, 42, "-"},   {11, 42, "+"},  {11, 25, "C1"},
                                {4, 41, "R1"},     {14, 56, "R2"}, {19, 56, "R3"}, {10, 43, "IC1"},
                                {7, 39, "2"},      {12, 39, "3"},  {9, 50, "6"},   {8, 47, "7"},
                                {11, 47, "4"}};
    for (const Label& label : labels) printLineAt(console, label.row, label.column, label.text);
}

}  // namespace

void drawSchematic(const DesignState& state, Console& console) {
    if (state.returnToMenu) return;
    console.setScreenMode(12);
    console.setColor(15);
    drawFrameAndPanel(console);
    drawWiresAndAmplifier(console);
    drawFeedbackLoop(console);
    drawTriangleTerminalsAndDots(console);
    writeLabels(console);
}

}  // namespace astable
