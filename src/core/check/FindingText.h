#pragma once

#include "check/PageScan.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// A finding's words as the window says them in the author's language: a
// message key (its English text, %1 … %9 its places) and what fills each
// place. A place holds either a literal text (a path, a title, a count),
// or words of their own that are said in the author's language too (the
// kind of a reference, why a file is missing, how many pages hold it).
struct MessageText {
    std::string Key;
    std::vector<MessageText> Args;
    bool Literal = false; // Key is the text itself, never looked up

    MessageText() = default;
    MessageText(std::string key, std::vector<MessageText> args = {}) : Key(std::move(key)), Args(std::move(args)) {}
    // Texts of the book or the disk, said as they are.
    static MessageText Of(std::string text)
    {
        MessageText m(std::move(text));
        m.Literal = true;
        return m;
    }
    static MessageText Of(size_t number) { return Of(std::to_string(number)); }
};

// Gives a message key's text in the author's language; the key itself when
// the language has none.
using TranslateText = std::function<std::string(std::string_view key)>;

// The words filled in: each key looked up with `translate` (none: in
// English, the text the command line prints), its places filled with its
// arguments said the same way.
std::string SayMessage(const MessageText& text, const TranslateText& translate = nullptr);

// How a finding names a reference: its kind ("link", "picture" …) and the
// reference as written.
MessageText ReferenceText(ReferenceRole role, const std::string& text);

// Every key a text looks up, its own first, for checking language files.
void CollectMessageKeys(const MessageText& text, std::vector<std::string>& keys);

} // namespace folivo
