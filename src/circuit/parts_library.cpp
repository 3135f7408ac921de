#include "circuit/parts_library.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "common/decimal.h"
#include "common/json_writer.h"
#include "common/spelling.h"

namespace astable {
namespace {

using Json = nlohmann::json;

constexpr double perMicro = 1e6;  // MHz to Hz, V/us to V/s

// A parts file nests five levels deep (the file, its list, a part, a group, a figure); the
// reader refuses a deeper one before it builds it, so that no value of unbounded depth is kept.
constexpr int deepestNesting = 8;

// The figures a real op-amp can have, in the file's units, both ends included. A figure beyond
// them is a typing error, and one such as 1e300 or 1e-300 would give the model no number.
struct Range {
    double least;
    double most;

    bool holds(double x) const { return x >= least && x <= most; }
    std::string rule() const {
        return "must be from " + shortestDecimal(least) + " to " + shortestDecimal(most);
    }
};

constexpr Range gainBandwidthMHz{1e-3, 1e4};  // 1 kHz to 10 GHz
constexpr Range slewRateVoltsPerMicrosecond{1e-3, 1e4};
constexpr Range headroomVolts{0, 10};
constexpr Range railVolts{0, 100};  // the supply and the common-mode margins

// A part's name reaches netlists, plot scripts and spreadsheets: it may hold only letters,
// digits and "_-+.", and starts with a letter or a digit so that no spreadsheet takes it for a
// formula.
constexpr std::size_t longestName = 32;

bool isLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isSafeName(std::string_view name) {
    if (name.empty() || name.size() > longestName || !isLetterOrDigit(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return isLetterOrDigit(c) || c == '_' || c == '-' || c == '+' || c == '.';
    });
}

// Reads the members of one part; after the first fault every read gives a default value and
// the fault stays the first one.
class PartReader {
public:
    PartReader(const Json& entry, std::string where) : entry_(entry), where_(std::move(where)) {}

    const std::optional<std::string>& fault() const { return fault_; }

    // The text member `name` of the part itself, not empty.
    std::string text(const char* name) {
        const Json* value = member(entry_, name, name);
        if (!value) return {};
        if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
            return failed(name, "must be a text, not an empty one"), std::string();
        }
        return value->get<std::string>();
    }

    // The object member `name` of the part, for the figures inside it; none when it is null
    // and `nullAllowed`.
    const Json* group(const char* name, bool nullAllowed = false) {
        const Json* value = member(entry_, name, name);
        if (!value || (nullAllowed && value->is_null())) return nullptr;
        if (!objectWithOnly(*value, name, groupMembers(name))) return nullptr;
        return value;
    }

    // The part's name, one that isSafeName accepts.
    std::string name() {
        std::string read = text("name");
        if (!fault_ && !isSafeName(read)) {
            failed("name", "must be 1 to " + std::to_string(longestName) +
                               " letters, digits, _, -, + or ., the first a letter or a digit");
        }
        return read;
    }

    // A number figure in `object` (the part or a group) at `path`, in the file's unit, within
    // `range`, times `scale`.
    Sourced<double> number(const Json* object, const std::string& path, const Range& range,
                           double scale = 1) {
        Sourced<double> figure{0, {}, Confidence::unconfirmed};
        const Json* value = figureValue(object, path, figure);
        if (!value) return figure;
        if (!value->is_number()) return failed(path + ".value", "must be a number"), figure;
        figure.value = value->get<double>() * scale;
        if (!range.holds(value->get<double>())) failed(path + ".value", range.rule());
        return figure;
    }

    // A number figure of the part that may be left out or null.
    std::optional<Sourced<double>> optionalNumber(const std::string& path, const Range& range,
                                                  double scale) {
        if (fault_) return std::nullopt;
        auto found = entry_.find(path);
        if (found == entry_.end() || found->is_null()) return std::nullopt;
        return number(&entry_, path, range, scale);
    }

    Sourced<bool> flag(const std::string& path) {
        Sourced<bool> figure{false, {}, Confidence::unconfirmed};
        const Json* value = figureValue(&entry_, path, figure);
        if (!value) return figure;
        if (!value->is_boolean()) return failed(path + ".value", "must be true or false"), figure;
        figure.value = value->get<bool>();
        return figure;
    }

    Sourced<int> sections(const std::string& path) {
        Sourced<int> figure{1, {}, Confidence::unconfirmed};
        const Json* value = figureValue(&entry_, path, figure);
        if (!value) return figure;
        if (!value->is_number_unsigned() || value->get<unsigned long>() < 1 ||
            value->get<unsigned long>() > 2) {
            return failed(path + ".value", "must be 1 or 2"), figure;
        }
        figure.value = value->get<int>();
        return figure;
    }

    Sourced<std::string> words(const std::string& path) {
        Sourced<std::string> figure{{}, {}, Confidence::unconfirmed};
        const Json* value = figureValue(&entry_, path, figure);
        if (!value) return figure;
        if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
            return failed(path + ".value", "must be a text, not an empty one"), figure;
        }
        figure.value = value->get<std::string>();
        return figure;
    }

    // Checks that the part has no member beyond those it may have.
    void noOtherMembers() { objectWithOnly(entry_, "", partMembers); }

    void failed(const std::string& path, const std::string& reason) {
        if (!fault_) fault_ = where_ + (path.empty() ? "" : ", " + path) + ": " + reason;
    }

    static const std::vector<std::string> partMembers;

private:
    static std::vector<std::string> groupMembers(const std::string& name) {
        if (name == "headroomVolts") return {"high", "low"};
        if (name == "supplyVoltsPerRail") return {"min", "max"};
        return {"aboveNegative", "belowPositive"};
    }

    // The member `name` of `object`, or none (a fault: it is missing).
    const Json* member(const Json& object, const std::string& name, const std::string& path) {
        if (fault_) return nullptr;
        auto found = object.find(name);
        if (found == object.end()) return failed(path, "missing"), nullptr;
        return &*found;
    }

    bool objectWithOnly(const Json& value, const std::string& path,
                        const std::vector<std::string>& allowed) {
        if (fault_) return false;
        if (!value.is_object()) return failed(path, "must be an object"), false;
        for (const auto& [name, inner] : value.items()) {
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                failed(path.empty() ? name : path + "." + name, "unknown member");
                return false;
            }
        }
        return true;
    }

    // The "value" of the figure at `path` (its last name a member of `object`), with its
    // source and confidence read into `figure`; none after a fault.
    template <class T>
    const Json* figureValue(const Json* object, const std::string& path, Sourced<T>& figure) {
        if (fault_ || !object) return nullptr;
        const std::string name = path.substr(path.rfind('.') + 1);
        const Json* value = member(*object, name, path);
        if (!value || !objectWithOnly(*value, path, {"value", "source", "confidence"})) {
            return nullptr;
        }
        const Json* source = member(*value, "source", path + ".source");
        const Json* confidence = member(*value, "confidence", path + ".confidence");
        const Json* inner = member(*value, "value", path + ".value");
        if (!inner) return nullptr;
        if (!source->is_string() || source->get_ref<const std::string&>().empty()) {
            return failed(path + ".source", "must be a text, not an empty one"), nullptr;
        }
        figure.source = source->get<std::string>();
        const std::string mark = confidence->is_string() ? confidence->get<std::string>() : "";
        if (mark == "R") {
            figure.confidence = Confidence::read;
        } else if (mark == "Q") {
            figure.confidence = Confidence::quoted;
        } else if (mark == "?") {
            figure.confidence = Confidence::unconfirmed;
        } else {
            failed(path + ".confidence", "must be \"R\", \"Q\" or \"?\"");
            return nullptr;
        }
        return inner;
    }

    const Json& entry_;
    std::string where_;
    std::optional<std::string> fault_;
};

const std::vector<std::string> PartReader::partMembers = {"name",
                                                          "input",
                                                          "gainBandwidthMHz",
                                                          "slewRateVoltsPerMicrosecond",
                                                          "gainBandwidthMinMHz",
                                                          "slewRateMinVoltsPerMicrosecond",
                                                          "slewRateFallingVoltsPerMicrosecond",
                                                          "headroomVolts",
                                                          "supplyVoltsPerRail",
                                                          "railToRailOutput",
                                                          "standardPinout",
                                                          "sections",
                                                          "pins",
                                                          "commonModeVolts",
                                                          "clampedInputs",
                                                          "unityGainStable"};

// The part of `entry`, the `index`th of the list (from 1), or the first fault.
Result<LibraryPart> partOf(const Json& entry, std::size_t index) {
    std::string where = "part " + std::to_string(index);
    if (!entry.is_object()) return Failure{where + ": must be an object"};
    // Only a name that may be shown names the entry in a fault.
    auto name = entry.find("name");
    if (name != entry.end() && name->is_string() &&
        isSafeName(name->get_ref<const std::string&>())) {
        where += " (" + name->get<std::string>() + ")";
    }
    PartReader read(entry, where);
    LibraryPart part;
    part.name = read.name();
    part.input = read.text("input");
    part.gainBandwidthHz = read.number(&entry, "gainBandwidthMHz", gainBandwidthMHz, perMicro);
    part.slewRateVoltsPerSecond =
        read.number(&entry, "slewRateVoltsPerMicrosecond", slewRateVoltsPerMicrosecond, perMicro);
    part.gainBandwidthMinHz =
        read.optionalNumber("gainBandwidthMinMHz", gainBandwidthMHz, perMicro);
    part.slewRateMinVoltsPerSecond = read.optionalNumber("slewRateMinVoltsPerMicrosecond",
                                                         slewRateVoltsPerMicrosecond, perMicro);
    part.slewRateFallingVoltsPerSecond = read.optionalNumber("slewRateFallingVoltsPerMicrosecond",
                                                             slewRateVoltsPerMicrosecond, perMicro);
    const auto aboveTypical = [&](const std::optional<Sourced<double>>& least,
                                  const Sourced<double>& typical, const char* path) {
        if (!read.fault() && least && least->value > typical.value) {
            read.failed(std::string(path) + ".value", "must not be above the typical figure");
        }
    };
    aboveTypical(part.gainBandwidthMinHz, part.gainBandwidthHz, "gainBandwidthMinMHz");
    aboveTypical(part.slewRateMinVoltsPerSecond, part.slewRateVoltsPerSecond,
                 "slewRateMinVoltsPerMicrosecond");
    const Json* headroom = read.group("headroomVolts");
    part.headroomHighVolts = read.number(headroom, "headroomVolts.high", headroomVolts);
    part.headroomLowVolts = read.number(headroom, "headroomVolts.low", headroomVolts);
    const Json* supply = read.group("supplyVoltsPerRail");
    part.supplyMinVolts = read.number(supply, "supplyVoltsPerRail.min", railVolts);
    part.supplyMaxVolts = read.number(supply, "supplyVoltsPerRail.max", railVolts);
    if (!read.fault() && part.supplyMaxVolts.value < part.supplyMinVolts.value) {
        read.failed("supplyVoltsPerRail.max", "must not be below min");
    }
    // The output swings from rail to rail less the headroom: at the highest supply it must
    // still swing.
    if (!read.fault() && !(part.supplyMaxVolts.value >
                           std::max(part.headroomHighVolts.value, part.headroomLowVolts.value))) {
        read.failed("supplyVoltsPerRail.max", "must be above the headroom");
    }
    part.railToRailOutput = read.flag("railToRailOutput");
    part.standardPinout = read.flag("standardPinout");
    part.sections = read.sections("sections");
    part.pins = read.words("pins");
    if (const Json* range = read.group("commonModeVolts", true)) {
        part.commonMode =
            CommonModeRange{read.number(range, "commonModeVolts.aboveNegative", railVolts),
                            read.number(range, "commonModeVolts.belowPositive", railVolts)};
    }
    part.clampedInputs = read.flag("clampedInputs");
    part.unityGainStable = read.flag("unityGainStable");
    read.noOtherMembers();
    if (read.fault()) return Failure{*read.fault()};
    return part;
}

template <class T>
void writeFigure(JsonWriter& json, std::string_view name, const Sourced<T>& figure,
                 double scale = 1) {
    json.name(name).openObject();
    if constexpr (std::is_same_v<T, double>) {
        json.member("value", figure.value / scale);
    } else {
        json.member("value", figure.value);
    }
    json.member("source", figure.source)
        .member("confidence", confidenceMark(figure.confidence))
        .closeObject();
}

void writePart(JsonWriter& json, const LibraryPart& part) {
    json.openObject().member("name", part.name).member("input", part.input);
    writeFigure(json, "gainBandwidthMHz", part.gainBandwidthHz, perMicro);
    writeFigure(json, "slewRateVoltsPerMicrosecond", part.slewRateVoltsPerSecond, perMicro);
    if (part.gainBandwidthMinHz) {
        writeFigure(json, "gainBandwidthMinMHz", *part.gainBandwidthMinHz, perMicro);
    }
    if (part.slewRateMinVoltsPerSecond) {
        writeFigure(json, "slewRateMinVoltsPerMicrosecond", *part.slewRateMinVoltsPerSecond,
                    perMicro);
    }
    if (part.slewRateFallingVoltsPerSecond) {
        writeFigure(json, "slewRateFallingVoltsPerMicrosecond", *part.slewRateFallingVoltsPerSecond,
                    perMicro);
    }
    json.name("headroomVolts").openObject();
    writeFigure(json, "high", part.headroomHighVolts);
    writeFigure(json, "low", part.headroomLowVolts);
    json.closeObject().name("supplyVoltsPerRail").openObject();
    writeFigure(json, "min", part.supplyMinVolts);
    writeFigure(json, "max", part.supplyMaxVolts);
    json.closeObject();
    writeFigure(json, "railToRailOutput", part.railToRailOutput);
    writeFigure(json, "standardPinout", part.standardPinout);
    writeFigure(json, "sections", part.sections);
    writeFigure(json, "pins", part.pins);
    json.name("commonModeVolts");
    if (part.commonMode) {
        json.openObject();
        writeFigure(json, "aboveNegative", part.commonMode->aboveNegativeVolts);
        writeFigure(json, "belowPositive", part.commonMode->belowPositiveVolts);
        json.closeObject();
    } else {
        json.null();
    }
    writeFigure(json, "clampedInputs", part.clampedInputs);
    writeFigure(json, "unityGainStable", part.unityGainStable);
    json.closeObject();
}

}  // namespace

std::string partsLibraryJson(const PartsLibrary& library) {
    std::string text;
    JsonWriter json(text, partsFileJson);
    json.openObject().name("parts").openArray();
    for (const LibraryPart& part : library.parts) writePart(json, part);
    json.closeArray().closeDocument();
    return text + "\n";
}

Result<PartsLibrary> parsePartsLibrary(std::string_view text) {
    Json document;
    bool tooDeep = false;
    try {
        document = Json::parse(text, [&](int depth, Json::parse_event_t event, Json&) {
            const bool opens = event == Json::parse_event_t::object_start ||
                               event == Json::parse_event_t::array_start;
            tooDeep = tooDeep || (opens && depth >= deepestNesting);
            return !tooDeep;  // a value not kept is not built
        });
    } catch (const Json::exception& error) {
        // nlohmann's message after its "[json.exception.parse_error.101] " tag.
        const std::string message = error.what();
        return Failure{"not JSON: " + message.substr(message.find(']') + 2)};
    }
    if (tooDeep) {
        return Failure{"the file nests lists and objects deeper than " +
                       std::to_string(deepestNesting) + " levels"};
    }
    if (!document.is_object() || !document.contains("parts")) {
        return Failure{"the file must be an object with the member \"parts\""};
    }
    const auto format = document.find("format");
    if (format != document.end() && *format != jsonFormat) {
        return Failure{"format: must be " + jsonString(jsonFormat)};
    }
    if (document.size() != 1u + (format != document.end())) {
        return Failure{"the file must have no member but \"parts\" and \"format\""};
    }
    const Json& list = document["parts"];
    if (!list.is_array() || list.empty()) return Failure{"parts: must be a list of parts"};
    PartsLibrary library;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Result<LibraryPart> part = partOf(list[i], i + 1);
        if (auto* failure = std::get_if<Failure>(&part)) return *failure;
        LibraryPart& read = std::get<LibraryPart>(part);
        if (const LibraryPart* same = findPart(library, read.name)) {
            return Failure{"part " + std::to_string(i + 1) + " (" + read.name +
                           "), name: the name of part " +
                           std::to_string(same - library.parts.data() + 1) + " too"};
        }
        library.parts.push_back(std::move(read));
    }
    return library;
}

const LibraryPart* findPart(const PartsLibrary& library, std::string_view name) {
    for (const LibraryPart& part : library.parts) {
        if (part.name == name) return &part;
    }
    return nullptr;
}

std::vector<std::string> nearestNames(const PartsLibrary& library, std::string_view name) {
    std::vector<std::string> names;
    for (const LibraryPart& part : library.parts) names.push_back(part.name);
    return nearestNames(names, name);
}

PartFigures figuresOf(const LibraryPart& part) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const double rising = part.slewRateVoltsPerSecond.value;
    return {part.name,
            part.gainBandwidthHz.value,
            rising,
            part.headroomHighVolts.value,
            part.headroomLowVolts.value,
            part.gainBandwidthMinHz ? part.gainBandwidthMinHz->value : none,
            part.slewRateMinVoltsPerSecond ? part.slewRateMinVoltsPerSecond->value : none,
            part.slewRateFallingVoltsPerSecond ? part.slewRateFallingVoltsPerSecond->value / rising
                                               : 1};
}

std::string_view confidenceMark(Confidence confidence) {
    switch (confidence) {
        case Confidence::read:
            return "R";
        case Confidence::quoted:
            return "Q";
        case Confidence::unconfirmed:
            return "?";
    }
    return "?";
}

}  // namespace astable
