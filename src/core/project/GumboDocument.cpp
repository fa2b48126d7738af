#include "project/GumboDocument.h"

#include <new>

namespace folivo {

namespace {
constexpr size_t kChunk = size_t(1) << 20;
constexpr size_t kAlign = alignof(std::max_align_t);
} // namespace

GumboDocument::GumboDocument(std::string_view html) : options_(kGumboDefaultOptions)
{
    options_.allocator = &GumboDocument::Allocate;
    options_.deallocator = &GumboDocument::Release;
    options_.userdata = this;
    // Parse errors are never read; recording them costs time and memory on
    // every malformed page.
    options_.max_errors = 0;
    output_ = gumbo_parse_with_options(&options_, html.data(), html.size());
}

// Every block lives in chunks_, which go with the object: Gumbo's own
// destroy call would only hand each block back to Release.
GumboDocument::~GumboDocument() = default;

void* GumboDocument::Allocate(void* arena, size_t size)
{
    auto* self = static_cast<GumboDocument*>(arena);
    size = (size + kAlign - 1) / kAlign * kAlign;
    if (size > self->left_) {
        // A block larger than a chunk gets a chunk of its own; the rest of the
        // current chunk stays in use for the small blocks that follow.
        if (size > kChunk / 4) {
            self->chunks_.emplace_back(new std::byte[size]);
            return self->chunks_.back().get();
        }
        self->chunks_.emplace_back(new std::byte[kChunk]);
        self->next_ = self->chunks_.back().get();
        self->left_ = kChunk;
    }
    void* block = self->next_;
    self->next_ += size;
    self->left_ -= size;
    return block;
}

} // namespace folivo
