#include "common/json_writer.h"

#include <array>
#include <cmath>

#include "common/decimal.h"
#include "common/utf8_text.h"

namespace astable {
namespace {

// The escape of a character below U+0020, the quote or the backslash; none for another.
std::string_view namedEscape(char32_t c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return {};
    }
}

// Whether each byte goes into a JSON string as it is: printable ASCII but the quote and the
// backslash. A table, as every byte of the program's JSON texts is looked up in it.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
    return plain;
}();

bool plain(char c) { return plainBytes[static_cast<unsigned char>(c)]; }

// `text` as a JSON string, quoted. Runs of plain ASCII, most of any text, go in whole; each
// other character is decoded and escaped or replaced.
void appendJsonString(std::string& out, std::string_view text) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && plain(text[end])) ++end;
        out.append(text, at, end - at);
        if (end == text.size()) break;
        const Utf8Step step = decodeUtf8(text, end);
        const std::string_view character = text.substr(end, step.length);
        at = end + step.length;
        if (!step.codePoint) {
            out += replacement;
        } else if (const std::string_view escape = namedEscape(*step.codePoint); !escape.empty()) {
            out += escape;
        } else if (*step.codePoint < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[*step.codePoint >> 4];
            out += "0123456789abcdef"[*step.codePoint & 15];
        } else {
            out += character;
        }
    }
    out += '"';
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string json;
    appendJsonString(json, text);
    return json;
}

JsonWriter::JsonWriter(std::string& out, JsonLayout layout) : out_(out), layout_(layout) {
    empty_.reserve(8);
}

JsonWriter& JsonWriter::openObject() {
    open('{');
    return *this;
}

JsonWriter& JsonWriter::closeObject() {
    close('}');
    return *this;
}

JsonWriter& JsonWriter::closeDocument() { return member("format", jsonFormat).closeObject(); }

JsonWriter& JsonWriter::openArray() {
    open('[');
    return *this;
}

JsonWriter& JsonWriter::closeArray() {
    close(']');
    return *this;
}

JsonWriter& JsonWriter::name(std::string_view memberName) {
    beforeValue();
    appendJsonString(out_, memberName);
    out_ += layout_.spaceAfterColon ? std::string_view(": ") : std::string_view(":");
    afterName_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    appendJsonString(out_, text);
    return *this;
}

JsonWriter& JsonWriter::value(bool truth) {
    beforeValue();
    out_ += truth ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(double real) {
    if (!std::isfinite(real)) return value(std::isnan(real) ? "nan" : real > 0 ? "inf" : "-inf");
    if (layout_.pointInReals) return number(shortestRealDecimal(real));
    return shortest(real);
}

JsonWriter& JsonWriter::value(float real) {
    if (!std::isfinite(real)) return value(static_cast<double>(real));
    return shortest(real);
}

template <class Real>
JsonWriter& JsonWriter::shortest(Real real) {
    // A whole number other than 0 (which may be -0) and below 10^5, as many of a design's are, is
    // its integer's digits: they are its shortest decimal, and no exponent form ("1e+04") is
    // shorter than five characters. Writing an integer takes a fraction of the time.
    if (real != 0 && std::abs(real) < 100000 && std::trunc(real) == real) {
        return value(static_cast<long>(real));
    }
    // shortestDecimal's digits, std::to_chars's, written from a buffer on the stack: a string for
    // each number was a good part of the time a batch line took.
    char digits[32];  // holds any double
    return number({digits, std::to_chars(digits, digits + sizeof digits, real).ptr});
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::number(std::string_view digits) {
    beforeValue();
    out_ += digits;
    return *this;
}

void JsonWriter::beforeValue() {
    if (afterName_) {
        afterName_ = false;
        return;
    }
    if (empty_.empty()) return;  // the document's one value
    if (!empty_.back()) {
        out_ += layout_.indent == 0 && layout_.spaceAfterComma ? std::string_view(", ")
                                                               : std::string_view(",");
    }
    empty_.back() = false;
    lineBreak(empty_.size());
}

void JsonWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    empty_.push_back(true);
}

void JsonWriter::close(char bracket) {
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty) lineBreak(empty_.size());
    out_ += bracket;
}

void JsonWriter::lineBreak(std::size_t depth) {
    if (layout_.indent == 0) return;
    out_ += '\n';
    out_.append(depth * static_cast<std::size_t>(layout_.indent), ' ');
}

}  // namespace astable
