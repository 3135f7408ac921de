#include "cli/options/command_line.h"

namespace astable {

const char* const usageText =
    "usage: astable [--window] [--tables DIR] [--snapshots DIR]\n"
    "       astable --script FILE|- [--tables DIR] [--snapshots DIR]\n"
    "       astable design bipolar|bifet --frequency HZ --output VPP --supply VOLTS\n"
    "               [--tolerance PCT] [--json] [--png FILE] [--tables DIR]\n"
    "               [--netlist FILE|-] [--simulate] [--sim-timeout SECONDS]\n"
    "               [--plot FILE.svg|FILE.png|-]\n"
    "               [--spread [--cap-tolerance PCT] [--samples N] [--seed S]\n"
    "                [--distribution normal|uniform]]\n"
    "               [--part NAME] [--parts FILE]\n"
    "       astable batch [FILE|-] [--simulate] [--sim-timeout S] [--jobs N] [--tables DIR]\n"
    "               [--spread [--cap-tolerance PCT] [--samples N] [--seed S]\n"
    "                [--distribution normal|uniform]]\n"
    "               [--part NAME] [--parts FILE]\n"
    "       astable sweep bipolar|bifet --from HZ --to HZ [--points N] [--output VPP]\n"
    "               [--supply VOLTS] [--tolerance PCT] [--json|--csv] [--plot FILE]\n"
    "               [--simulate] [--sim-timeout S] [--jobs N] [--tables DIR]\n"
    "               [--part NAME] [--parts FILE]\n"
    "       astable compare bipolar|bifet --frequency HZ --output VPP --supply VOLTS\n"
    "               [--tolerance PCT] [--parts FILE] [--json|--csv] [--solve]\n"
    "               [--simulate] [--sim-timeout S] [--jobs N] [--tables DIR]\n"
    "       astable parts [--json] [--parts FILE]\n"
    "       astable solve bipolar|bifet --frequency HZ --supply VOLTS [--tolerance PCT]\n"
    "               [--cap-tolerance PCT] [--cap VALUE | --cap-series E6|E12|E24]\n"
    "               [--r-range MIN..MAX] [--stock FILE|-] [--part NAME] [--parts FILE]\n"
    "               [--top N] [--within PCT] [--opamp-spread PCT] [--samples N] [--seed S]\n"
    "               [--json|--csv] [--simulate] [--sim-timeout S] [--bom FILE.csv|-]\n"
    "               [--netlist FILE|-] [--tables DIR]\n"
    "       astable serve [--host ADDR] [--port N] [--jobs N]\n"
    "\n"
    "  (no option)          the interactive designer in this terminal\n"
    "  --window             the designer in a 640x480 window (when built with SDL2)\n"
    "  --tables DIR         read 1RESARY.DAT, 5RESARY.DAT and 10RESARY.DAT from DIR\n"
    "  --script FILE|-      headless run: typed lines from FILE, JSON transcript on stdout\n"
    "  --snapshots DIR      also write every screen that waits for a line as DIR/NNNN.png\n"
    "  design               check, compute and round one design and print its values:\n"
    "    bipolar|bifet      the bipolar-input or the bifet-input design\n"
    "    --frequency HZ     the frequency of operation in hertz\n"
    "    --output VPP       the output swing in volts peak-to-peak\n"
    "    --supply VOLTS     the supply voltage of each rail\n"
    "    --tolerance PCT    5 or 10 for E24 or E12 values; otherwise, or left out, E96\n"
    "    --json             print every value of the design as JSON\n"
    "    --png FILE         also write the result screen as a PNG picture\n"
    "    --tables DIR       as above\n"
    "    --netlist FILE|-   also write the circuit as an ngspice netlist (- standard output)\n"
    "    --simulate         run the circuit in ngspice and print what it measured\n"
    "    --sim-timeout S    end ngspice or gnuplot after S seconds (30 unless given)\n"
    "    --plot FILE|-      draw the waveform with gnuplot as FILE.svg or FILE.png, or in\n"
    "                       this terminal; simulated with --simulate, else the ideal op-amp's\n"
    "    --spread           the frequency's spread over the parts' tolerances: the 16 corners\n"
    "                       and a Monte Carlo of boards (with --plot, their histogram)\n"
    "    --cap-tolerance PCT  C1's tolerance for --spread, 0 to 50 (10)\n"
    "    --samples N        the boards of the Monte Carlo, 1 to 10000000 (10000)\n"
    "    --seed S           the seed of the Monte Carlo (1)\n"
    "    --distribution normal|uniform  how the Monte Carlo draws each part: normal with a\n"
    "                       standard deviation of a third of its tolerance (normal), or\n"
    "                       uniform over its tolerance\n"
    "    --part NAME        build it with this op-amp of the parts library: its limits,\n"
    "                       its figures in the model and the warnings it calls for\n"
    "    --parts FILE       read the parts library from FILE instead of the installed one\n"
    "  batch                a design for each JSON line of FILE (or standard input), a JSON\n"
    "                       line out for each, in order:\n"
    "    --simulate         also simulate each design with ngspice\n"
    "    --sim-timeout S    the time limit of one simulation in seconds (30)\n"
    "    --jobs N           at most N simulations at once (the number of cores)\n"
    "    --spread, --cap-tolerance, --samples, --seed, --distribution, --part, --parts\n"
    "                       as for design\n"
    "  sweep                a design at each of N frequencies spaced on a log scale:\n"
    "    --from HZ, --to HZ the first and the last frequency\n"
    "    --points N         the number of frequencies, 2 to 10000 (25)\n"
    "    --output, --supply as for design (10 and 15), and --tolerance\n"
    "    --json, --csv      JSON lines or CSV rows instead of a table\n"
    "    --plot FILE        also draw the errors into FILE.svg or FILE.png\n"
    "    --simulate, --sim-timeout, --jobs, --tables   as for batch\n"
    "    --part, --parts    as for design\n"
    "  compare              the design with each part of the parts library, a row each by\n"
    "                       the size of its error, then the parts that refuse it:\n"
    "    --frequency, --output, --supply, --tolerance   as for design\n"
    "    --parts FILE       the parts library, as for design\n"
    "    --json, --csv      as for sweep\n"
    "    --simulate, --sim-timeout, --jobs, --tables   as for batch\n"
    "  parts                list the parts library (--json: as one JSON document)\n"
    "  solve                the stock values whose boards land nearest the frequency, ranked\n"
    "                       by the worst end of their 99.7% band (R1 1k to 1M, R2 + R3 at\n"
    "                       least 10k, beta 0.05 to 0.5, thresholds inside the inputs' range,\n"
    "                       a bias current x R1 at most 1% of the threshold):\n"
    "    --tolerance PCT    the resistors' table as for design, left out 5 (E24 values)\n"
    "    --cap VALUE        the one C1 you have (10n); --cap-series E6|E12|E24 (E6) otherwise\n"
    "    --r-range MIN..MAX every resistor within it (10k..470k)\n"
    "    --stock FILE|-     only the values of FILE, a line each (4.7k 3, R 10k, C 150n)\n"
    "    --top N            the candidates shown, 1 to 100 (5)\n"
    "    --within PCT       the cheapest tolerance classes that keep the band within PCT\n"
    "    --opamp-spread PCT the op-amp's figures drawn within PCT of typical (30)\n"
    "    --samples N, --seed S   the Monte Carlo of each candidate (4000, 1)\n"
    "    --bom FILE.csv|-   the best one's bill of materials; --netlist FILE|- its netlist\n"
    "    --simulate         simulate every candidate shown in ngspice\n"
    "  serve                the designer as a page in a browser, at http://127.0.0.1:8431/\n"
    "    --host ADDR        listen on ADDR (no authentication: keep it on loopback)\n"
    "    --port N           listen on port N (0: any free one)\n"
    "    --jobs N           ngspice processes at once (the number of cores)\n"
    "  --help, -h           show this text\n"
    "  --version            show the version\n"
    "\n"
    "exit status: 0 quit (or design done), 1 bad arguments or no usable terminal,\n"
    "             2 design refused a value (batch, sweep: some line or point), 3 input ended\n"
    "             before quit, 4 ngspice or gnuplot failed, is missing or took too long,\n"
    "             130 interrupted, 143 SIGTERM, 129 SIGHUP, 128+N killed by another signal N\n";

Result<Options> parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto path = [&](std::optional<std::string>& into) { return takePath(arguments, i, into); };
        Result<> taken;
        if (i == 0 && (argument == "design" || argument == "batch" || argument == "sweep" ||
                       argument == "compare" || argument == "parts" || argument == "solve" ||
                       argument == "serve")) {
            options.design = argument == "design";
            options.batch = argument == "batch";
            options.sweep = argument == "sweep";
            options.compare = argument == "compare";
            options.parts = argument == "parts";
            options.solve = argument == "solve";
            options.serve = argument == "serve";
            options.designArguments.assign(arguments.begin() + 1, arguments.end());
            return options;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--window") {
            taken = takeFlag(argument, options.window);
        } else if (argument == "--tables") {
            taken = path(options.tablesDir);
        } else if (argument == "--script") {
            taken = path(options.script);
        } else if (argument == "--snapshots") {
            taken = path(options.snapshotsDir);
        } else {
            taken = Failure{"unknown option " + argument};
        }
        if (const Failure* failure = failureOf(taken)) return *failure;
    }
    if (options.window && options.script) {
        return Failure{"--window and --script cannot be used together"};
    }
    return options;
}

Result<> takeValue(const std::vector<std::string>& arguments, std::size_t& i,
                   std::optional<std::string>& into) {
    const std::string& option = arguments[i];
    if (into) return Failure{option + " is given twice"};
    if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
        return Failure{option + " needs a value"};
    }
    into = arguments[++i];
    return {};
}

Result<> takePath(const std::vector<std::string>& arguments, std::size_t& i,
                  std::optional<std::string>& into) {
    if (i + 1 < arguments.size() && arguments[i + 1].empty()) {
        return Failure{arguments[i] + " needs a path, not an empty one"};
    }
    return takeValue(arguments, i, into);
}

Result<> takeDesignType(const std::string& command, const std::string& argument,
                        std::optional<std::string>& type) {
    if (type) return Failure{command + " takes one design, bipolar or bifet, not also " + argument};
    if (argument != "bipolar" && argument != "bifet") {
        return Failure{"unknown design " + argument + ": use bipolar or bifet"};
    }
    type = argument;
    return {};
}

Result<> takeFlag(const std::string& option, bool& into) {
    if (into) return Failure{option + " is given twice"};
    into = true;
    return {};
}

}  // namespace astable
