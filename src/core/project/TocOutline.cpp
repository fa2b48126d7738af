/*
 * Writes a table of contents as indented text, one entry to a line and two spaces per level, reads
 * such text back into a tree, and measures a table's size and depth. Writing and reading mirror
 * each other: what EscapeTitle and WritePath escape, ParseEntry and ReadPath undo, so a change on
 * one side needs its match on the other. The reader goes line by line and finds each entry's
 * parent from its indentation. It builds a separate tree and swaps it in after the last line, so
 * text that raises FormatError leaves the table as it was.
 */
#include "project/TocOutline.h"

#include "io/Error.h"

#include <algorithm>
#include <vector>

namespace folivo {

namespace {

// EscapeTitle puts a backslash before every '|' of a title, so the first unescaped match in a
// written line is the real mark.
constexpr std::string_view kPathMark = " | ";

std::string EscapeTitle(const std::string& title)
{
    std::string out;
    // Leading blanks would read as indentation.
    const size_t blanks = std::min(title.find_first_not_of(' '), title.size());
    for (size_t i = 0; i < blanks; ++i)
        out += "\\ ";
    for (char c : std::string_view(title).substr(blanks)) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// A path is written as it is, '\' and all, unless that would not read back
// the same: one with a line break, a leading quote or blanks at either end
// is written in quotes, with '\' as "\\", '"' as "\"", line breaks as "\n"
// and "\r".
std::string WritePath(const std::string& path)
{
    // front() and back() need a non-empty path; TocToOutline calls this only for one.
    const bool plain = path.find_first_of("\r\n") == std::string::npos && path.front() != '"' && path.front() != ' ' &&
                       path.back() != ' ' && path.back() != '\t';
    if (plain)
        return path;
    std::string out = "\"";
    for (char c : path) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + '"';
}

[[noreturn]] void Fail(const std::string& name, size_t line, const std::string& what)
{
    throw FormatError("\"" + name + "\" line " + std::to_string(line) + ": " + what);
}

std::string ReadPath(std::string_view text, const std::string& name, size_t number)
{
    if (text.empty() || text.front() != '"')
        return std::string(text);
    std::string path;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        // An inner quote is written as \", so a bare one closes the path and must be the line's
        // last character.
        if (c == '"') {
            if (i + 1 != text.size())
                Fail(name, number, "text after a quoted path");
            return path;
        }
        if (c != '\\') {
            path += c;
            continue;
        }
        // A backslash at the very end leaves the loop and is reported as a missing closing quote.
        if (++i == text.size())
            break;
        const char next = text[i];
        if (next == '\\' || next == '"')
            path += next;
        else if (next == 'n')
            path += '\n';
        else if (next == 'r')
            path += '\r';
        else
            Fail(name, number, std::string("unknown escape \\") + next + " in a quoted path");
    }
    Fail(name, number, "a quoted path needs its closing quote");
}

struct OutlineLine {
    size_t Level = 0;
    std::string Title;
    // Tells a mark with nothing after it from no mark at all; Path is empty in both cases.
    bool HasPath = false;
    std::string Path;
};

// The title up to an unescaped " | "; what follows is the path, taken as it
// is unless it is quoted.
OutlineLine ParseEntry(std::string_view text, const std::string& name, size_t number)
{
    OutlineLine entry;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 == text.size())
                Fail(name, number, "a title ends in a lone \\");
            const char next = text[++i];
            if (next == '\\' || next == '|' || next == ' ')
                entry.Title += next;
            else if (next == 'n')
                entry.Title += '\n';
            else if (next == 'r')
                entry.Title += '\r';
            else if (next == 't')
                entry.Title += '\t';
            else
                Fail(name, number, std::string("unknown escape \\") + next + " in a title");
        } else if (text.substr(i).starts_with(kPathMark)) {
            // The mark is matched from its leading blank, before the lone '|' case can see the
            // bar. With two blanks before the bar, the first joins the title and the second
            // belongs to the mark, so a title's trailing blank survives.
            entry.HasPath = true;
            const std::string_view written = text.substr(i + kPathMark.size());
            if (written.find('\r') != std::string_view::npos && !written.starts_with('"'))
                Fail(name, number, "a path cannot hold a carriage return but in quotes, as \\r");
            entry.Path = ReadPath(written, name, number);
            break;
        } else if (c == '|') {
            Fail(name, number, "a '|' in a title must be written \\|");
        } else {
            entry.Title += c;
        }
    }
    if (entry.Title.empty())
        Fail(name, number, "an entry needs a title");
    return entry;
}

} // namespace

std::string TocToOutline(const TocTree& toc)
{
    std::string out;
    struct Item {
        const TreeNode* node;
        size_t level;
    };
    // A stack in which siblings are pushed last to first, so they pop in order: for A with
    // children B and C, C goes in before B, and B's whole subtree is written before C.
    std::vector<Item> pending;
    const Tree& tree = toc.Nodes();
    for (size_t row = tree.TopLevelCount(); row-- > 0;)
        pending.push_back({tree.TopLevel(row), 0});
    while (!pending.empty()) {
        const Item item = pending.back();
        pending.pop_back();
        out.append(item.level * 2, ' ');
        out += EscapeTitle(item.node->Value(TocColumn::Toc).Text());
        const std::string& path = item.node->Value(TocColumn::ResPath).Text();
        if (!path.empty())
            out += std::string(kPathMark) + WritePath(path);
        out += '\n';
        for (size_t row = item.node->ChildCount(); row-- > 0;)
            pending.push_back({item.node->Child(row), item.level + 1});
    }
    return out;
}

void TocFromOutline(TocTree& toc, std::string_view text, const std::string& name)
{
    Tree fresh(TocColumn::Count);
    std::vector<TreeNode*> open; // the last entry of each level so far
    size_t number = 0;
    while (!text.empty()) {
        // Blank lines count too, so the number in a message matches the text.
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string_view::npos)
            continue;
        // EscapeTitle writes a tab as \t, so a raw one here can only be indentation.
        if (line[indent] == '\t')
            Fail(name, number, "indent with spaces, not tabs");
        if (indent % 2 != 0)
            Fail(name, number, "indentation of " + std::to_string(indent) + " spaces is not two per level");
        const size_t level = indent / 2;
        if (level == 0 && fresh.TopLevelCount() > 0)
            Fail(name, number,
                 "a second top-level entry: the table has one root, and every other entry is indented below it");
        // open holds one entry per level down to the line before: after a level 1 entry its size
        // is 2, so level 2 passes and level 3 fails. This also forces the first entry to level 0
        // and keeps open[level - 1] in range.
        if (level > open.size())
            Fail(name, number, "indented more than one level below the line before");
        // The indentation has swallowed the mark's leading blank, so only its rest is compared.
        if (line.substr(indent).starts_with(kPathMark.substr(1)))
            Fail(name, number, "an entry needs a title");
        OutlineLine entry = ParseEntry(line.substr(indent), name, number);
        TreeNode* parent = level == 0 ? nullptr : open[level - 1];
        std::vector<TreeValue> values {entry.Title};
        // A root without a mark gets a title value alone; deeper entries get a path value even
        // when it is empty.
        if (entry.HasPath || level > 0)
            values.emplace_back(entry.Path);
        // Drops the previous entry of this level and everything deeper: with R, A, B open, a level
        // 1 entry C leaves R, C.
        open.resize(level);
        open.push_back(fresh.Append(parent, std::move(values)));
    }
    toc.Nodes().ReplaceWith(std::move(fresh));
}

TocShape MeasureToc(const TocTree& toc)
{
    TocShape shape;
    const Tree& tree = toc.Nodes();
    shape.Entries = tree.Count();
    // Depth first without recursion: a table may be deep.
    std::vector<std::pair<const TreeNode*, size_t>> pending;
    // Depth counts from 1 here, not from 0 as in TocToOutline: a root with one child has depth 2.
    // Visiting order does not affect the maximum, so rows are pushed forwards.
    for (size_t row = 0; row < tree.TopLevelCount(); ++row)
        pending.emplace_back(tree.TopLevel(row), 1);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        shape.Depth = std::max(shape.Depth, depth);
        for (size_t row = 0; row < node->ChildCount(); ++row)
            pending.emplace_back(node->Child(row), depth + 1);
    }
    return shape;
}

} // namespace folivo
