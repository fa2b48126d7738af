#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace folivo::cli {

// Writes indented JSON. Text that is not valid UTF-8 is written with U+FFFD
// in place of the bad bytes, so the output always parses.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);

    void String(std::string_view text);
    void Number(int64_t value);
    void Number(double value);
    void Bool(bool value);
    void Null();

    template <class T>
    void Field(std::string_view key, const T& value)
    {
        Key(key);
        Value(value);
    }

private:
    void Value(std::string_view text) { String(text); }
    void Value(const std::string& text) { String(text); }
    void Value(const char* text) { String(text); }
    void Value(bool value) { Bool(value); }
    void Value(double value) { Number(value); }
    template <class I>
    void Value(I value) requires std::is_integral_v<I>
    {
        Number(int64_t(value));
    }

    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void NewLine();

    std::ostream& out_;
    std::vector<bool> first_; // per open container: nothing written in it yet
    bool afterKey_ = false;
};

// The JSON form of a text, quotes included.
std::string JsonQuote(std::string_view text);

} // namespace folivo::cli
