#pragma once

// Walking a Gumbo parse tree without recursion, so that a hostile page
// nested thousands deep cannot overflow the stack. Include only from code
// that links Gumbo.

#include <gumbo.h>

#include <vector>

namespace folivo {

inline bool IsElement(const GumboNode* node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

inline const GumboVector* Children(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    return nullptr;
}

template <class F>
void ForChildren(const GumboNode* node, F&& f)
{
    if (const GumboVector* c = Children(node))
        for (unsigned i = 0; i < c->length; ++i)
            f(static_cast<const GumboNode*>(c->data[i]));
}

// Every node below `node` in document order; `enter` says whether to look
// inside a node.
template <class F, class Enter>
void Walk(const GumboNode* node, F&& f, Enter&& enter)
{
    std::vector<const GumboNode*> pending {node};
    while (!pending.empty()) {
        const GumboNode* n = pending.back();
        pending.pop_back();
        f(n);
        if (n != node && !enter(n))
            continue;
        if (const GumboVector* c = Children(n))
            for (unsigned i = c->length; i-- > 0;)
                pending.push_back(static_cast<const GumboNode*>(c->data[i]));
    }
}

} // namespace folivo
