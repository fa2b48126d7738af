#include "check/FindingText.h"

#include "io/Text.h"

namespace folivo {

std::string SayMessage(const MessageText& text, const TranslateText& translate)
{
    if (text.Literal)
        return text.Key;
    std::vector<std::string> args;
    args.reserve(text.Args.size());
    for (const MessageText& arg : text.Args)
        args.push_back(SayMessage(arg, translate));
    return FillMessage(translate ? translate(text.Key) : text.Key, args);
}

void CollectMessageKeys(const MessageText& text, std::vector<std::string>& keys)
{
    if (text.Literal)
        return;
    keys.push_back(text.Key);
    for (const MessageText& arg : text.Args)
        CollectMessageKeys(arg, keys);
}

} // namespace folivo
