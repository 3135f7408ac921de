// The data and the gnuplot files that draw a waveform, checked as text and through the real
// gnuplot.

#include "circuit/plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/markup.h"
#include "support/tool_run.h"

namespace astable {
namespace {

// The bipolar example's ideal model: R1 4.7 k, C1 1 uF, beta 12 k / 342 k, Vsat 5 V (the NE531N
// on +-6 V).
constexpr double r1 = 4700, c1 = 1e-6, beta = 12000.0 / 342000, vsat = 5;
// R2 330 k and R3 12 k add up to the 342 k under beta's 12 k, so these values and the constants
// above describe one circuit and must change together.
const CircuitValues example{r1, 330000, 12000, c1};
const OperatingConditions onSixVolts{*figuresOfPart("NE531N"), 6};
const double idealPeriod = 2 * r1 * c1 * std::log((1 + beta) / (1 - beta));

// The round trip swaps waveformData's own first line for ngspice's header and keeps the rows as
// they are, so parseWaveform reads the numbers just as they were written.
TEST(PlotData, WritesEverySampleSoItReadsBackExactly) {
    const Waveform w = idealWaveform(example, onSixVolts);
    const std::string text = waveformData(w);
    // The data file has ngspice's columns, so the one reader checks it.
    const auto read = parseWaveform(" time v(out) v(inn)\n" + text.substr(text.find('\n') + 1));
    // std::get throws on the wrong alternative, so the test has to stop here on a Failure and show
    // its message.
    ASSERT_TRUE(std::holds_alternative<Waveform>(read)) << std::get<Failure>(read).message;
    const Waveform& back = std::get<Waveform>(read);
    ASSERT_EQ(back.size(), w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
        // Compared with EXPECT_EQ, not within a tolerance: the text must carry enough digits to
        // give back the same double, which can take 17 significant ones.
        EXPECT_EQ(back[i].seconds, w[i].seconds);
        EXPECT_EQ(back[i].capacitorVolts, w[i].capacitorVolts);
    }
}

// The inputs the script tests start from; each test then changes only the fields it is about.
// Fields not set here, such as columns, rows and circuit, keep what PlotInputs{} gives them.
PlotInputs examplePlot(PlotTerminal terminal, const std::string& output) {
    PlotInputs in{};
    in.terminal = terminal;
    in.dataFile = "wave.dat";
    in.outputFile = output;
    in.partName = "NE531N";
    in.designType = "bipolar";
    in.requestedFrequencyHz = 1000;
    in.frequencyHz = 1386.2031;
    in.frequencySource = "simulated";
    // The reciprocal of frequencyHz, about 721.4 µs, so that the period marked in the plot agrees
    // with the frequency in its title.
    in.periodSeconds = 1 / 1386.2031;
    // 12 / 342 x 5 V puts the thresholds at about +0.175 V and -0.175 V.
    in.thresholdHighVolts = beta * vsat;
    in.thresholdLowVolts = -beta * vsat;
    return in;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Builds the script for tests that expect one. A helper that returns a value cannot use ASSERT, so
// a Failure is recorded with ADD_FAILURE and an empty script returned; the caller's contains
// checks then fail too instead of std::get throwing.
std::string scriptOf(const PlotInputs& in) {
    const Result<std::string> script = gnuplotScript(in);
    if (const auto* failure = std::get_if<Failure>(&script)) ADD_FAILURE() << failure->message;
    return std::holds_alternative<std::string>(script) ? std::get<std::string>(script) : "";
}

TEST(GnuplotString, DoublesTheQuoteAndRefusesControlCharacters) {
    // One quote inside becomes two, and one more at each end encloses the text.
    EXPECT_EQ(std::get<std::string>(gnuplotString("O'Neil")), "'O''Neil'");
    // A part's name made to close the title's string and run a shell command.
    EXPECT_EQ(std::get<std::string>(
                  gnuplotString("TL074'; system 'touch \"$HOME/pwned_gnuplot\"'; set title '")),
              "'TL074''; system ''touch \"$HOME/pwned_gnuplot\"''; set title '''");
    // A line feed, a carriage return, an escape sequence, the control character U+009B (two bytes
    // in UTF-8, so a test of single bytes below 0x20 would miss it) and a byte that is not valid
    // UTF-8.
    for (const char* text : {"a\nset output", "TL071\r", "\x1b[2J", "\u009b2J", "\xff"}) {
        const Result<std::string> quoted = gnuplotString(text);
        ASSERT_TRUE(std::holds_alternative<Failure>(quoted)) << text;
        EXPECT_EQ(std::get<Failure>(quoted).status, exitStatus::simulationFailed);
    }
    // The refusal must also come through gnuplotScript: one bad name makes the whole script a
    // Failure, not a script with the name left out.
    PlotInputs in = examplePlot(PlotTerminal::svg, "plot.svg");
    in.partName = "TL071\nset output '/tmp/x'";
    EXPECT_TRUE(std::holds_alternative<Failure>(gnuplotScript(in)));
}

TEST(GnuplotString, IsWhatGnuplotReadsAsTheTextItself) {
    // The commands write into gnuplot's folder, where a wrong quoting would leave their files.
    const std::vector<std::string> texts = {
        "O'Neil", "TL074'; system 'touch pwned_gnuplot'; set title '",
        "`touch pwned_backquote` @macro \\ ends in \\", "4.7 KΩ"};
    // Each text gets a print command of its own, and the expected output is the unquoted text with
    // a line end, in the same order.
    std::string script, printed;
    for (const std::string& text : texts) {
        script += "print " + std::get<std::string>(gnuplotString(text)) + "\n";
        printed += text + "\n";
    }
    // The last list names the files to bring back after the run. Both are files that the texts'
    // commands would create, so run.files stays empty as long as gnuplot only prints them.
    const auto run = testing::runTool("gnuplot", {"print.gp"}, {{"print.gp", script}},
                                      {"pwned_gnuplot", "pwned_backquote"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, printed);  // print writes on stderr
    EXPECT_TRUE(run.files.empty()) << "gnuplot ran a command from the text";
}

// The axis spans three periods: 3 / 1386.2031 s is 2164.185 µs. A period of exactly 1 ms is
// already labelled in ms, and 0.174 s stays in ms as 522 rather than going over to seconds. Two of
// the ranges leave out the closing bracket, so further digits may follow.
TEST(PlotScript, ChoosesTheTimeUnitFromThePeriod) {
    const struct {
        double period;
        const char* label;
        const char* range;
    } cases[] = {
        {1 / 1386.2031, "set xlabel 'time (µs)'", "set xrange [0:2164.185"},
        {1e-3, "set xlabel 'time (ms)'", "set xrange [0:3]"},
        {0.174, "set xlabel 'time (ms)'", "set xrange [0:522"},
        {2e-6, "set xlabel 'time (µs)'", "set xrange [0:6]"},
    };
    for (const auto& c : cases) {
        PlotInputs in = examplePlot(PlotTerminal::svg, "plot.svg");
        in.periodSeconds = c.period;
        const std::string script = scriptOf(in);
        EXPECT_TRUE(contains(script, c.label)) << script;
        EXPECT_TRUE(contains(script, c.range)) << script;
    }
}

// v(C1) and the thresholds on the right-hand axis; both thresholds of the one line type, so that
// the dumb terminal draws them with the character its legend shows.
TEST(PlotScript, GivesTheCapacitorAndThresholdsTheirOwnAxis) {
    const std::string script = scriptOf(examplePlot(PlotTerminal::dumb, "plot.txt"));
    // Column 2 of the data file is v(out), on the left-hand axis; column 3, v(C1), goes on the
    // right-hand one, where its few tenths of a volt are not flattened by the output's swing.
    EXPECT_TRUE(contains(script, ":2 axes x1y1 with lines lt 1 ")) << script;
    EXPECT_TRUE(contains(script, ":3 axes x1y2 with lines lt 2 ")) << script;
    const std::string threshold = " axes x1y2 with lines lt 3 dt 2 lc rgb 'gray40' ";
    // Only the first threshold has a title and the second is notitle, so the pair takes a single
    // entry in the legend.
    EXPECT_TRUE(contains(script, threshold + "title 'thresholds")) << script;
    EXPECT_TRUE(contains(script, threshold + "notitle\n")) << script;
    EXPECT_TRUE(contains(script, "set key outside top center horizontal\n")) << script;
}

// On one supply the thresholds sit around the reference, not either side of 0: each is drawn at
// its own level, and the title names the circuit.
TEST(PlotScript, DrawsEachThresholdAtItsOwnLevelAndNamesTheCircuit) {
    PlotInputs in = examplePlot(PlotTerminal::svg, "plot.svg");
    // The text begins with a space because it is put straight after "bipolar design" in the title.
    in.circuit = " on one 5 V supply at a 25% duty";
    in.thresholdHighVolts = 3.3;
    in.thresholdLowVolts = 1.675;
    const std::string script = scriptOf(in);
    const std::string threshold = " axes x1y2 with lines lt 3 dt 2 lc rgb 'gray40' ";
    // The legend rounds to three digits, so 1.675 reads 1.68 V, while the line itself must be
    // drawn at the unrounded 1.675, as the next check asks.
    EXPECT_TRUE(contains(script, "     3.3" + threshold + "title 'thresholds 1.68 V and 3.3 V'"))
        << script;
    EXPECT_TRUE(contains(script, "     1.675" + threshold + "notitle\n")) << script;
    EXPECT_TRUE(contains(script,
                         "set title 'NE531N, bipolar design on one 5 V supply at a 25% duty: asked "
                         "1000 Hz, simulated 1386 Hz' noenhanced\n"))
        << script;
}

TEST(PlotScript, NamesTheDesignAndRefusesNamesThatNeedQuoting) {
    PlotInputs in = examplePlot(PlotTerminal::dumb, "plot.txt");
    in.columns = 100;
    in.rows = 30;
    const std::string script = scriptOf(in);
    EXPECT_TRUE(contains(script, "set terminal dumb size 100,30\n")) << script;
    EXPECT_TRUE(contains(script, "set output 'plot.txt'\n")) << script;
    // 1386.2031 Hz is shown as 1386. With noenhanced, gnuplot prints characters such as an
    // underscore as they are instead of taking them as markup.
    EXPECT_TRUE(contains(
        script,
        "set title 'NE531N, bipolar design: asked 1000 Hz, simulated 1386 Hz' noenhanced\n"))
        << script;
    // An empty name, a quote, a space and a path. The same inputs gave a good script above, so the
    // file name alone causes each Failure.
    for (const char* name : {"", "it's.svg", "a b.svg", "/tmp/x.svg"}) {
        in.outputFile = name;
        const Result<std::string> script = gnuplotScript(in);
        ASSERT_TRUE(failureOf(script)) << name;
        EXPECT_EQ(failureOf(script)->message,
                  "not a plain file name: \"" + std::string(name) + "\"");
        EXPECT_EQ(failureOf(script)->status, 1) << name;
    }
}

// --- Through the real gnuplot -------------------------------------------------------------

std::string drawn(const PlotInputs& in) {
    // Runs the script and its data side by side in gnuplot and returns the bytes of the picture.
    // The data must be called wave.dat, the dataFile that examplePlot sets, or the script would
    // not find it.
    const auto run = testing::runTool(
        "gnuplot", {"plot.gp"},
        {{"plot.gp", scriptOf(in)}, {"wave.dat", waveformData(idealWaveform(example, onSixVolts))}},
        {in.outputFile});
    EXPECT_EQ(run.status, 0) << "gnuplot failed (status " << run.status
                             << "; it comes with the Debian package gnuplot-nox):\n"
                             << run.err;
    // Gnuplot can warn on stderr and still exit with 0, so the status alone would let a warning
    // pass.
    EXPECT_EQ(run.err, "") << "gnuplot warned";
    EXPECT_TRUE(run.files.count(in.outputFile)) << "gnuplot wrote no " << in.outputFile;
    // The EXPECT above does not stop the function, and at() throws for a missing key, so a missing
    // picture comes back as an empty string.
    return run.files.count(in.outputFile) ? run.files.at(in.outputFile) : std::string();
}

TEST(PlotInGnuplot, SvgIsWellFormedAndNamesBothTraces) {
    PlotInputs in = examplePlot(PlotTerminal::svg, "plot.svg");
    in.partName = "O'Neil_2";  // a quote, and what enhanced text would take for a subscript
    const std::string svg = drawn(in);
    // rfind with position 0 can match only at the start, so this asks whether the file begins with
    // the XML declaration.
    EXPECT_TRUE(svg.rfind("<?xml", 0) == 0) << svg.substr(0, 200);
    EXPECT_TRUE(contains(svg, "</svg>"));
    EXPECT_TRUE(testing::tagsBalance(svg));
    // The > and < around the text make it the whole content of an element, not a part of a longer
    // label.
    EXPECT_TRUE(contains(svg, ">v(out)<")) << "no v(out) in the legend";
    EXPECT_TRUE(contains(svg, ">v(C1)<")) << "no v(C1) in the legend";
    EXPECT_TRUE(contains(svg, "time (µs)"));
    EXPECT_TRUE(contains(svg, "<title>astable_waveform</title>")) << "the SVG has no title";
    EXPECT_TRUE(contains(svg, ">v(C1) and thresholds (V)<")) << "v(C1) has no axis of its own";
    // 1 / 1386.2031 s is 721.395 µs, marked as 721.
    EXPECT_TRUE(contains(svg, ">one period, 721 µs<")) << "no period marked";
    // The quote that was doubled in the script is single again in the picture, and the underscore
    // is still there.
    EXPECT_TRUE(contains(svg, ">O'Neil_2, bipolar design: asked 1000 Hz, simulated 1386 Hz<"));
    EXPECT_TRUE(isPictureOf(PlotTerminal::svg, svg));
}

TEST(PlotInGnuplot, PngcairoWritesAPng) {
    const std::string png = drawn(examplePlot(PlotTerminal::pngcairo, "plot.png"));
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_TRUE(isPictureOf(PlotTerminal::pngcairo, png));
}

TEST(PlotInGnuplot, SixelgdWritesASixelImage) {
    const std::string sixel = drawn(examplePlot(PlotTerminal::sixelgd, "plot.six"));
    // Escape and P open the terminal control string that carries a sixel image.
    EXPECT_EQ(sixel.substr(0, 2), "\x1bP");
    EXPECT_TRUE(isPictureOf(PlotTerminal::sixelgd, sixel));
}

TEST(PlotInGnuplot, DumbFillsTheColumnsAndRowsAsked) {
    PlotInputs in = examplePlot(PlotTerminal::dumb, "plot.txt");
    in.columns = 100;
    in.rows = 30;
    const std::string page = drawn(in);
    // A form feed starts the page, then come the rows, each as wide as the columns.
    ASSERT_EQ(page.substr(0, 1), "\f");
    std::vector<std::string> lines;
    // Starts at 1 to skip the form feed. Only text that ends in a line feed counts as a row.
    for (std::size_t at = 1, end; (end = page.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(page.substr(at, end - at));
    }
    EXPECT_EQ(lines.size(), 30u) << page;
    // Columns of characters: a µ is two bytes of UTF-8 in one column.
    for (const std::string& line : lines) {
        // UTF-8 continuation bytes have the top bits 10 and are left out: of µ, bytes C2 B5, C2
        // counts and B5 does not.
        EXPECT_EQ(
            std::count_if(line.begin(), line.end(),
                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }),
            100)
            << line;
    }
    EXPECT_TRUE(contains(page, "v(out)")) << page;
    EXPECT_TRUE(isPictureOf(PlotTerminal::dumb, page));
}

TEST(PlotPicture, OnlyAWholePictureOfTheKindAskedIsOne) {
    using enum PlotTerminal;
    // The length is given because the bytes hold zeros, at which a plain literal would end: 8 of
    // signature, 4 of chunk length and 4 of IHDR make 16.
    const std::string aPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::string anSvg =
        "<?xml version=\"1.0\"?>\n<!-- gnuplot -->\n<svg width=\"8\">\n</svg>\n";
    // The image ends with escape and backslash; the case below that drops the last two bytes takes
    // away just this ending.
    const std::string aSixel = "\x1bPq\"1;1;8;8\n#0~~-\x1b\\";
    // Each kind has bytes to accept and near misses to refuse: a signature alone, a root element
    // that is not svg, a control string without the q of sixel, and, for dumb, an escape or a zero
    // byte, though tabs and carriage returns pass.
    const struct {
        PlotTerminal terminal;
        std::string bytes;
        bool picture;
    } cases[] = {
        {pngcairo, aPng, true},
        {pngcairo, "\x89PNG\r\n", false},
        {pngcairo, std::string("\x3b\xe1\x07\x00\x9a\x11\x80\x05", 8), false},
        {svg, anSvg, true},
        {svg, "<svg>\n</svg>", true},
        {svg, anSvg.substr(0, anSvg.size() - 8), false},  // cut short
        {svg, "<?xml version=\"1.0\"?>\n<html><svg></svg></html>", false},
        {svg, "<svgx></svgx></svg>", false},
        {svg, aPng, false},
        {sixelgd, aSixel, true},
        {sixelgd, "\x1bPq#0~~\x1b]0;title\x07-\x1b\\", false},  // a command hidden inside
        {sixelgd, "\x1bP1$r#0~~\x1b\\", false},
        {sixelgd, aSixel.substr(0, aSixel.size() - 2), false},
        {dumb, "\f  1 +-----+\n    | v(out)\t|\r\n", true},
        {dumb, "\f  1 +--\x1b[2J--+\n", false},
        {dumb, std::string("ab\0cd", 5), false},
    };
    for (const auto& c : cases) {
        // PrintToString writes control bytes as escapes, so a failing case does not send them raw
        // to the terminal.
        EXPECT_EQ(isPictureOf(c.terminal, c.bytes), c.picture)
            << pictureKind(c.terminal) << ": " << ::testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace astable
