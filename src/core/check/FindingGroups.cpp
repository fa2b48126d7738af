#include "check/FindingGroups.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace folivo {

namespace {

std::string Counted(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "1451 references on 3 pages, first contents.html:1586 (1440 there), …"
std::string PlacesText(const Finding& f)
{
    std::string text = Counted(f.Count, "reference", "references") + " on " + Counted(f.Pages, "page", "pages");
    for (size_t i = 0; i < f.Places.size(); ++i) {
        const FindingPlace& p = f.Places[i];
        text += (i == 0 ? ", first " : ", ") + p.PageName + ":" + std::to_string(p.Line);
        if (p.Count > 1)
            text += " (" + std::to_string(p.Count) + " there)";
    }
    if (f.Pages > f.Places.size())
        text += " and " + Counted(f.Pages - f.Places.size(), "other page", "other pages");
    return text;
}

} // namespace

std::vector<Finding> SortAndGroup(std::vector<RawFinding> found)
{
    std::stable_sort(found.begin(), found.end(), [](const RawFinding& a, const RawFinding& b) {
        return std::tie(a.Item.Kind, a.Item.Page, a.Item.Line, a.Item.Reference) <
               std::tie(b.Item.Kind, b.Item.Page, b.Item.Line, b.Item.Reference);
    });
    struct Group {
        size_t Index;
        const std::string* Head;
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
            if (head.Places.back().Page == item.Page)
                ++head.Places.back().Count;
            continue;
        }
        group.LastPage = item.Page;
        ++head.Pages;
        if (head.Places.size() < kFindingPlaces)
            head.Places.push_back({item.Page, item.PageName, item.Line, 1});
    }
    for (const Group& group : groups) {
        Finding& f = out[group.Index];
        if (f.Count > 1)
            f.Message = *group.Head + ": " + PlacesText(f);
    }
    return out;
}

} // namespace folivo
