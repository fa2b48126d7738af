/*
 * Implements undo and redo with whole snapshots of the project: its two trees in serialized form
 * and its source record. A recorded edit stores the state from before it; undo and redo swap the
 * current state with a stored one and move the step to the other stack. Snapshots share the buffer
 * of a tree that did not differ, which makes comparing cheap and saves memory. While busy_ is
 * above 0, change notices leave the history alone.
 */
#include "edit/EditHistory.h"

#include "project/TreeStream.h"

#include <set>

namespace folivo {

namespace {

// Past this many changed cells a reset is quicker for the views than one
// notice per row.
constexpr size_t kInPlaceCells = 2000;

// Answers the older buffer when the bytes are equal, so equal pointers then stand for equal trees.
std::shared_ptr<const Bytes> Shared(Bytes bytes, const std::shared_ptr<const Bytes>& like)
{
    if (like && *like == bytes)
        return like;
    return std::make_shared<const Bytes>(std::move(bytes));
}

bool SameShape(const Tree& a, const Tree& b)
{
    if (a.Count() != b.Count())
        return false;
    for (size_t i = 0; i < a.Count(); ++i) {
        const TreeNode* x = a.NodeAt(i);
        const TreeNode* y = b.NodeAt(i);
        if (x->Row() != y->Row() || x->IsTopLevel() != y->IsTopLevel())
            return false;
        // The parents belong to different trees, so they are matched by creation index and not by
        // pointer.
        if (!x->IsTopLevel() && a.CreationIndex(x->Parent()) != b.CreationIndex(y->Parent()))
            return false;
    }
    return true;
}

// The tree takes the stored one: values in place when only values differ
// (and not too many), otherwise as one reset.
void Assign(Tree& tree, const Bytes& bytes)
{
    if (bytes.empty()) {
        tree.Clear();
        return;
    }
    Tree stored = DeserializeTree(bytes, tree.ColumnCount());
    // Changed cells are counted before any is written: 2000 are still set in place, 2001 lead to a
    // reset.
    if (SameShape(tree, stored)) {
        size_t cells = 0;
        for (size_t i = 0; i < tree.Count(); ++i)
            for (size_t c = 0; c < tree.ColumnCount(); ++c)
                cells += tree.NodeAt(i)->Value(c) == stored.NodeAt(i)->Value(c) ? 0 : 1;
        if (cells <= kInPlaceCells) {
            for (size_t i = 0; i < tree.Count(); ++i)
                for (size_t c = 0; c < tree.ColumnCount(); ++c)
                    tree.SetValue(tree.NodeAt(i), c, stored.NodeAt(i)->Value(c)); // notifies only a change
            return;
        }
    }
    tree.ReplaceWith(std::move(stored));
}

// Compares the trees by pointer, so one state must have been captured with the other as `like`;
// equal bytes in separate buffers would count as different.
bool SameState(const ProjectState& a, const ProjectState& b)
{
    return a.Files == b.Files && a.Toc == b.Toc && a.Source == b.Source;
}

} // namespace

EditHistory::EditHistory(ProjectFile& project, size_t maxSteps, size_t maxBytes)
    : project_(project), maxSteps_(maxSteps), maxBytes_(maxBytes)
{
    // The project keeps a pointer to this object until the destructor removes it, so the project
    // must outlive the history.
    project_.AddObserver(this);
}

EditHistory::~EditHistory() { project_.RemoveObserver(this); }

ProjectState EditHistory::Capture(const ProjectState* like) const
{
    ProjectState state;
    state.Files = Shared(project_.Files.Serialize(), like ? like->Files : nullptr);
    state.Toc = Shared(project_.Toc.Serialize(), like ? like->Toc : nullptr);
    state.Source = project_.Records.Source;
    return state;
}

// Puts a state back without adding a step to either stack.
void EditHistory::Restore(const ProjectState& state) { Apply(state, Capture(&state)); }

// `now` must be captured with `state` as its `like`: a tree is left untouched only when both share
// its buffer.
void EditHistory::Apply(const ProjectState& state, const ProjectState& now)
{
    ++busy_;
    try {
        if (now.Files != state.Files)
            Assign(project_.Files.Nodes(), *state.Files);
        if (now.Toc != state.Toc)
            Assign(project_.Toc.Nodes(), *state.Toc);
        project_.Records.Source = state.Source;
        // Sent while busy_ is still raised, or a resulting ProjectChanged would clear the history.
        project_.NotifyChanged();
    } catch (...) {
        --busy_;
        throw;
    }
    --busy_;
}

bool EditHistory::Record(std::string_view label, const std::function<bool()>& edit)
{
    // An edit recorded inside another one becomes part of the outer step, and its own label is
    // dropped.
    if (busy_)
        return edit();
    // Measured against the newest undo step, so a tree that has not changed since then is not
    // stored twice.
    ProjectState before = Capture(undo_.empty() ? nullptr : &undo_.back().State);
    bool changed = false;
    ++busy_;
    try {
        changed = edit();
    } catch (...) {
        --busy_;
        // An edit that failed half-way (a page that could not be read) may
        // have changed the project: that much can be taken back.
        if (!SameState(before, Capture(&before))) {
            redo_.clear();
            Push(undo_, {std::string(label), std::move(before)});
            Changed();
        }
        throw;
    }
    --busy_;
    if (changed) {
        // The redo steps lead on from a state that this edit has just replaced.
        redo_.clear();
        Push(undo_, {std::string(label), std::move(before)});
        Changed();
    }
    return changed;
}

std::string EditHistory::UndoLabel() const { return undo_.empty() ? std::string() : undo_.back().Label; }
std::string EditHistory::RedoLabel() const { return redo_.empty() ? std::string() : redo_.back().Label; }

// If an edit took the project from A to B, its undo step holds A. Undoing restores A and pushes B
// under the same label to the redo stack, from which Redo swaps them back.
bool EditHistory::Undo()
{
    if (undo_.empty())
        return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    ProjectState now = Capture(&step.State);
    Apply(step.State, now);
    Push(redo_, {std::move(step.Label), std::move(now)});
    Changed();
    return true;
}

bool EditHistory::Redo()
{
    if (redo_.empty())
        return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    ProjectState now = Capture(&step.State);
    Apply(step.State, now);
    Push(undo_, {std::move(step.Label), std::move(now)});
    Changed();
    return true;
}

void EditHistory::Clear()
{
    const bool had = !undo_.empty() || !redo_.empty();
    undo_.clear();
    redo_.clear();
    heldBytes_ = 0;
    if (had)
        Changed();
}

void EditHistory::ProjectChanged()
{
    // Ours (a recorded edit, an undo) or another project altogether.
    if (!busy_)
        Clear();
}

// Trimming follows at once, so a step that alone passes the byte limit is dropped again.
void EditHistory::Push(std::vector<Step>& stack, Step step)
{
    stack.push_back(std::move(step));
    Trim();
}

void EditHistory::Trim()
{
    const auto held = [this] {
        std::set<const Bytes*> seen;
        size_t bytes = 0;
        for (const std::vector<Step>* stack : {&undo_, &redo_})
            for (const Step& step : *stack) {
                bytes += sizeof(SourceInfo);
                // A buffer shared by several steps is counted once.
                for (const auto& tree : {step.State.Files, step.State.Toc})
                    if (seen.insert(tree.get()).second)
                        bytes += tree->size();
            }
        return bytes;
    };
    heldBytes_ = held();
    // The oldest undo steps go first, then the redo steps farthest away.
    while ((undo_.size() + redo_.size() > maxSteps_ || heldBytes_ > maxBytes_) && !(undo_.empty() && redo_.empty())) {
        if (!undo_.empty())
            undo_.erase(undo_.begin());
        else
            redo_.erase(redo_.begin());
        // Counted afresh, because dropping a step frees only the buffers no other step shares.
        heldBytes_ = held();
    }
}

void EditHistory::Changed()
{
    if (changed_)
        changed_();
}

} // namespace folivo
