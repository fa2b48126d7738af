/*
 * Walks message trees: SayMessage turns one into a finished string, CollectMessageKeys lists the
 * keys it would look up. Both stop at a literal, so a path or title is never taken for a key.
 */
#include "check/FindingText.h"

#include "io/Text.h"

namespace folivo {

std::string SayMessage(const MessageText& text, const TranslateText& translate)
{
    if (text.Literal)
        return text.Key;
    // Arguments are said first, innermost outward, so FillMessage gets plain strings.
    std::vector<std::string> args;
    args.reserve(text.Args.size());
    for (const MessageText& arg : text.Args)
        args.push_back(SayMessage(arg, translate));
    // An empty translate leaves the key itself, which is the English text.
    return FillMessage(translate ? translate(text.Key) : text.Key, args);
}

// How a message names a reference: its kind and the reference as written.
MessageText ReferenceText(ReferenceRole role, const std::string& text)
{
    switch (role) {
    case ReferenceRole::Link: return {"link \"%1\"", {MessageText::Of(text)}};
    case ReferenceRole::Picture: return {"picture \"%1\"", {MessageText::Of(text)}};
    case ReferenceRole::Script: return {"script \"%1\"", {MessageText::Of(text)}};
    case ReferenceRole::StyleSheet: return {"style sheet \"%1\"", {MessageText::Of(text)}};
    case ReferenceRole::Frame: return {"frame \"%1\"", {MessageText::Of(text)}};
    case ReferenceRole::Url: return {"url() \"%1\"", {MessageText::Of(text)}};
    }
    // Reached only by a role the switch does not name.
    return {"reference \"%1\"", {MessageText::Of(text)}};
}

void CollectMessageKeys(const MessageText& text, std::vector<std::string>& keys)
{
    if (text.Literal)
        return;
    // A key used twice in the tree is listed twice.
    keys.push_back(text.Key);
    for (const MessageText& arg : text.Args)
        CollectMessageKeys(arg, keys);
}

} // namespace folivo
