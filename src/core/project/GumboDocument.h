#pragma once

// Include only from code that links Gumbo.
#include <gumbo.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace folivo {

// One parsed HTML page. Gumbo makes and frees a great many small blocks while
// it parses (every token, string and vector), and the whole tree goes at once
// when the page is done; so the blocks come from an arena of large chunks and
// are given back together. On a folder of documentation this takes about a
// third off the parse.
class GumboDocument {
public:
    explicit GumboDocument(std::string_view html);
    ~GumboDocument();
    GumboDocument(const GumboDocument&) = delete;
    GumboDocument& operator=(const GumboDocument&) = delete;

    // nullptr when Gumbo gave no tree.
    const GumboNode* Root() const { return output_ ? output_->root : nullptr; }

private:
    static void* Allocate(void* arena, size_t size);
    static void Release(void*, void*) {}

    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
    GumboOptions options_;
    GumboOutput* output_ = nullptr;
};

} // namespace folivo
