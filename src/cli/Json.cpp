/*
 * Writes JSON straight to a stream, keeping no document in memory. Values, keys and opening
 * brackets all pass through BeforeValue, which adds the comma and line break that are due. It
 * relies on first_, with one flag per open container, and on afterKey_, which keeps a value on its
 * key's line. Nothing checks the nesting: callers must pair each Begin with its End and call Key
 * before each value in an object.
 */
#include "Json.h"

#include "io/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace folivo::cli {

std::string JsonQuote(std::string_view text)
{
    const std::string valid = Utf16ToUtf8(Utf8ToUtf16(text));
    std::string out = "\"";
    for (const char c : valid) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Without the cast, bytes from 0x80 up could be negative and be escaped as control
            // characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

void JsonWriter::NewLine() { out_ << '\n' << std::string(2 * first_.size(), ' '); }

void JsonWriter::BeforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A value outside any container gets neither comma nor line break.
    if (!first_.empty()) {
        if (!first_.back())
            out_ << ',';
        first_.back() = false;
        NewLine();
    }
}

void JsonWriter::Open(char bracket)
{
    BeforeValue();
    out_ << bracket;
    first_.push_back(true);
}

void JsonWriter::Close(char bracket)
{
    // The flag is popped before NewLine so the bracket lands at the parent's indent; an empty
    // container stays "[]" or "{}".
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty)
        NewLine();
    out_ << bracket;
    if (first_.empty())
        out_ << '\n';
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view key)
{
    BeforeValue();
    out_ << JsonQuote(key) << ": ";
    afterKey_ = true;
}

void JsonWriter::String(std::string_view text)
{
    BeforeValue();
    out_ << JsonQuote(text);
}

void JsonWriter::Number(int64_t value)
{
    BeforeValue();
    out_ << value;
}

void JsonWriter::Number(double value)
{
    BeforeValue();
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(value)) {
        out_ << "null";
        return;
    }
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value); // shortest form that reads back the same
    out_ << std::string_view(text, size_t(result.ptr - text));
}

void JsonWriter::Bool(bool value)
{
    BeforeValue();
    out_ << (value ? "true" : "false");
}

void JsonWriter::Null()
{
    BeforeValue();
    out_ << "null";
}

} // namespace folivo::cli
