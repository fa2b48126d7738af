#pragma once

#include "io/Stream.h"
#include "project/ProjectFile.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// What an undo step brings back: the file tree, the table of contents and
// the source record, whole. The trees are kept serialised; a step that left
// a tree as it was shares its bytes with the step before.
struct ProjectState {
    std::shared_ptr<const Bytes> Files;
    std::shared_ptr<const Bytes> Toc;
    SourceInfo Source;
};

// The undo and redo stacks of the source page's edits: every tick of the
// file tree, every edit of the table of contents and of the source record.
// Each step is a snapshot of the state before the edit, restored as a
// whole, so an undo is exact whatever the edit did.
//
// An edit counts only when it runs through Record. Anything else that
// replaces the project (New, Open, another folder) empties both stacks, so
// an undo never brings back a state of another project. For the same
// reason every change of the snapshot's parts must go through Record.
class EditHistory : private ProjectObserver {
public:
    // Steps past this many, or past this many bytes of snapshots, are
    // forgotten, oldest first.
    static constexpr size_t kMaxSteps = 500;
    static constexpr size_t kMaxBytes = size_t(256) << 20;

    explicit EditHistory(ProjectFile& project, size_t maxSteps = kMaxSteps, size_t maxBytes = kMaxBytes);
    ~EditHistory() override;
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // Runs an edit as one step named `label` (a text for the Edit menu). The
    // step is kept when the edit answers true; an edit that raises is kept
    // when it changed something before it raised, and the error goes on.
    // Answers what the edit answered. Steps do not nest: an edit recorded
    // inside another belongs to the outer one.
    bool Record(std::string_view label, const std::function<bool()>& edit);

    // Inside Record, Undo or Redo: a notice of the project now is one of ours.
    bool Busy() const { return busy_ > 0; }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The label of the step Undo or Redo would take back; empty when none.
    std::string UndoLabel() const;
    std::string RedoLabel() const;
    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }
    // Each answers false, changing nothing, when its stack is empty.
    bool Undo();
    bool Redo();
    void Clear();

    // The bytes the stacks hold (a bytes object shared by steps counts once
    // per step that holds it: an upper bound).
    size_t HeldBytes() const { return heldBytes_; }
    // Called after every change of the stacks, to update menus.
    void OnChanged(std::function<void()> callback) { changed_ = std::move(callback); }

    // The state now; `like` lends its bytes where a tree has not changed.
    ProjectState Capture(const ProjectState* like = nullptr) const;
    // Puts a captured state back, telling the project's observers. A tree
    // whose nodes stand as they stood takes the values in place (views keep
    // their rows); otherwise it is replaced as one reset.
    void Restore(const ProjectState& state);

private:
    struct Step {
        std::string Label;
        ProjectState State;
    };

    void ProjectChanged() override;
    void Push(std::vector<Step>& stack, Step step);
    void Trim();
    void Changed();
    // Restore, with `now` captured alike (its bytes shared where equal).
    void Apply(const ProjectState& state, const ProjectState& now);

    ProjectFile& project_;
    size_t maxSteps_;
    size_t maxBytes_;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    size_t heldBytes_ = 0;
    int busy_ = 0; // inside Record or Restore: the project's notices are ours
    std::function<void()> changed_;
};

} // namespace folivo
