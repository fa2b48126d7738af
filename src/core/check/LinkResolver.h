#pragma once

#include "check/CheckInputs.h"
#include "check/PageScan.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace folivo {

// Where one reference leads, worked out the way the reader's web view would
// work it out from the page that holds it.
struct Resolution {
    enum class Outcome {
        Ignored, // nothing to follow ("", javascript:, data:, about:)
        External, // another site or program (http:, mailto:, //host/)
        Local, // file: or a disk path
        Missing, // no such file in the book
        NotIncluded, // in the folder, not in the book
        Found,
    } Result = Outcome::Ignored;
    size_t File = 0; // index into CheckInputs::Files when found or not included
    bool CaseDiffers = false; // found, but written in another letter case
    bool HasFragment = false;
    std::string Fragment; // as written (HasPlace decodes it when it must)
    std::string Target; // the book path meant (lower case: findings of one target group by it)
    std::string Shown; // the same for the author: as written, or as the file is named on disk
};

// Whether a page with these ids and <a name>s has the place `fragment`
// (the text after '#', as written), found as browsers find it: as written,
// then percent-decoded; an empty place and "top" (any case) are the top of
// the page. Links and contents entries go by this one rule.
bool HasPlace(const std::unordered_set<std::string>& anchors, std::string_view fragment);

class LinkResolver {
public:
    explicit LinkResolver(const CheckInputs& inputs);

    // `from` is the index of the file holding the reference; `base` its
    // <base href> (empty when none).
    Resolution Resolve(size_t from, const std::string& base, const std::string& reference) const;

    // The file with this book path ('/' or '\', any letter case), or -1.
    long Find(const std::string& bookPath) const;

private:
    // The folder (in the writer's letter case, '/' between names, ending
    // with '/' unless it is the book's root) that relative references of
    // this file start from; false when <base> leads out of the book.
    bool StartFolder(size_t from, const std::string& base, std::string& folder, bool& external) const;

    const CheckInputs& inputs_;
    std::unordered_map<std::string, size_t> byPath_;
};

} // namespace folivo
