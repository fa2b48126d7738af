/*
 * Turns the raw findings of a check into the report's list. SortAndGroup sorts them, folds those
 * of one kind and key into the first of them while counting references and pages, and last
 * rewrites the text of every group that grew beyond one. PlacesText words the counts and places
 * for that text.
 */
#include "check/FindingGroups.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace folivo {

namespace {

// "1451 references on 3 pages, first contents.html:1586 (1440 there), …"
// (a grouped finding has two references at least).
MessageText PlacesText(const Finding& f)
{
    MessageText places;
    for (size_t i = 0; i < f.Places.size(); ++i) {
        const FindingPlace& p = f.Places[i];
        const std::string at = p.PageName + ":" + std::to_string(p.Line);
        MessageText place = p.Count > 1 ? MessageText("%1 (%2 there)", {MessageText::Of(at), MessageText::Of(p.Count)})
                                        : MessageText::Of(at);
        // Each step wraps the list so far as %1 of a new message, so any number of places needs
        // just one key.
        places = i == 0 ? std::move(place) : MessageText("%1, %2", {std::move(places), std::move(place)});
    }
    // Pages counts every page while Places stops at kFindingPlaces: 5 pages with 3 places kept
    // gives "and 2 other pages".
    if (f.Pages > f.Places.size()) {
        const size_t more = f.Pages - f.Places.size();
        places = more == 1 ? MessageText("%1 and 1 other page", {std::move(places)})
                           : MessageText("%1 and %2 other pages", {std::move(places), MessageText::Of(more)});
    }
    if (f.Pages == 1)
        return {"%1 references on 1 page, first %2", {MessageText::Of(f.Count), std::move(places)}};
    return {"%1 references on %2 pages, first %3",
            {MessageText::Of(f.Count), MessageText::Of(f.Pages), std::move(places)}};
}

} // namespace

std::vector<Finding> SortAndGroup(std::vector<RawFinding> found)
{
    // Being stable, the sort leaves findings that tie on all four fields in the order they were
    // made.
    std::stable_sort(found.begin(), found.end(), [](const RawFinding& a, const RawFinding& b) {
        return std::tie(a.Item.Kind, a.Item.Page, a.Item.Line, a.Item.Reference) <
               std::tie(b.Item.Kind, b.Item.Page, b.Item.Line, b.Item.Reference);
    });
    // Index is a position because out may move its items as it grows. Head may be a pointer
    // because found is not resized while groups are in use.
    struct Group {
        size_t Index;
        const MessageText* Head;
        std::string LastPage;
    };
    std::vector<Finding> out;
    std::vector<Group> groups;
    std::map<std::pair<FindingKind, std::string>, size_t> byKey;
    for (RawFinding& raw : found) {
        Finding& item = raw.Item;
        if (raw.Key.empty()) {
            out.push_back(std::move(item));
            continue;
        }
        // The key keeps groups.size() only when it is new; otherwise at leads to the group made
        // earlier, which need not be the neighbour in sort order.
        const auto [at, isNew] = byKey.try_emplace({item.Kind, raw.Key}, groups.size());
        if (isNew) {
            item.Pages = 1;
            item.Places = {{item.Page, item.PageName, item.Line, 1}};
            groups.push_back({out.size(), &raw.Grouped, item.Page});
            out.push_back(std::move(item));
            continue;
        }
        Group& group = groups[at->second];
        Finding& head = out[group.Index];
        ++head.Count;
        // Sorted by page: a page's references of one group come together.
        if (group.LastPage == item.Page) {
            // Once Places is full, its last item may belong to an earlier page; then only the
            // total count rises.
            if (head.Places.back().Page == item.Page)
                ++head.Places.back().Count;
            continue;
        }
        group.LastPage = item.Page;
        ++head.Pages;
        if (head.Places.size() < kFindingPlaces)
            head.Places.push_back({item.Page, item.PageName, item.Line, 1});
    }
    // Waits until all findings are folded in, as the counts are final only now. A group of one
    // keeps its own text.
    for (const Group& group : groups) {
        Finding& f = out[group.Index];
        if (f.Count > 1) {
            f.Text = MessageText("%1: %2", {*group.Head, PlacesText(f)});
            // Message is the English form of Text, so it has to be made again whenever Text
            // changes.
            f.Message = SayMessage(f.Text);
        }
    }
    return out;
}

} // namespace folivo
