#pragma once

#include "project/Tree.h"

#include <string>

namespace folivo::test {

// The display shape of a tree as text, one column's texts:
// "root(a(a1,a2),b)"; an unset value shows as "~".
inline std::string Shape(const TreeNode* node, size_t column)
{
    const TreeValue& v = node->Value(column);
    std::string s = v.IsText() ? v.Text() : v.IsUnset() ? "~" : v.IsTrue() ? "T" : "F";
    if (node->HasChildren()) {
        s += "(";
        for (size_t i = 0; i < node->ChildCount(); ++i)
            s += (i ? "," : "") + Shape(node->Child(i), column);
        s += ")";
    }
    return s;
}

inline std::string Shape(const Tree& tree, size_t column = 0)
{
    std::string s;
    for (size_t i = 0; i < tree.TopLevelCount(); ++i)
        s += (i ? " " : "") + Shape(tree.TopLevel(i), column);
    return s;
}

// The texts of one column in creation order, separated by blanks.
inline std::string CreationOrder(const Tree& tree, size_t column = 0)
{
    std::string s;
    for (size_t i = 0; i < tree.Count(); ++i)
        s += (i ? " " : "") + tree.NodeAt(i)->Value(column).Text();
    return s;
}

} // namespace folivo::test
