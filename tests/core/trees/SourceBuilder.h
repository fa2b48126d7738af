#pragma once

#include "io/Paths.h"
#include "project/SourceTree.h"

#include <string>

namespace folivo::test {

// Builds a source tree the way a scan does, without listing a disk, so that
// the order of entries is under the test's control. Paths are base + the
// relative path given.
struct SourceBuilder {
    SourceTree tree;
    std::string base;
    TreeNode* root = nullptr;

    explicit SourceBuilder(std::string baseFolder = "/src/", const std::string& bookText = "eBook")
        : base(std::move(baseFolder))
    {
        std::vector<TreeValue> v(SourceColumn::Count);
        v[SourceColumn::Source] = bookText;
        v[SourceColumn::IsDir] = true;
        root = tree.Nodes().Append(nullptr, v);
    }
    TreeNode* File(TreeNode* parent, const std::string& relative, bool include = true, bool search = false)
    {
        std::vector<TreeValue> v(SourceColumn::Count);
        v[SourceColumn::Source] = ExtractFileName(relative);
        v[SourceColumn::RealPath] = base + relative;
        v[SourceColumn::Include] = include;
        v[SourceColumn::StartPage] = false;
        v[SourceColumn::IsDir] = false;
        if (search)
            v[SourceColumn::Search] = true;
        return tree.Nodes().Append(parent, v);
    }
    // Like a scan, a new folder goes to the front of the root.
    TreeNode* Folder(const std::string& relative)
    {
        std::vector<TreeValue> v(SourceColumn::Count);
        v[SourceColumn::Source] = ExtractFileName(relative);
        v[SourceColumn::RealPath] = base + relative;
        v[SourceColumn::IsDir] = true;
        TreeNode* node = tree.Nodes().Append(root, v);
        tree.Nodes().Move(node, root, 0);
        return node;
    }
};

} // namespace folivo::test
