/*
 * Lets view logic that works on a tree control run without a window. Nodes are owned from the top
 * down, by their parent's list or by the top-level list, and callers hold raw node addresses as
 * item handles, good until the item or an ancestor is removed. A key index and the selection sit
 * beside this ownership, so adding and removing have to keep them in step with it. Selecting an
 * item can call a function, and the free function at the end installs one on two trees that passes
 * the selection to a document and its views.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/QvError.h"
#include "model/ConfigNode.h"
#include "ui/dialogs/logic/DialogState.h"
#include "ui/views/logic/TreeItems.h"
#include "ui/views/logic/TreeViewPorts.h"

namespace qv::test_support {

// A tree control in memory: items with label, image and key, a selection, a
// text mode, and an optional notification when an item gets selected (as a
// tree control tells the document).
class InMemoryTree : public ui::ITreeItems {
public:
    // Nodes live on the heap behind unique_ptr, so an address given out as a handle survives
    // growth or sorting of the list that holds the node.
    struct Node {
        std::string label;
        int image = -1;
        std::uint32_t key = 0;
        // Not owning, and null for a top-level item, whose owner is top_.
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };

    // Reported by Exists and read nowhere else in the class: the other methods work the same when
    // it is false.
    bool exists = true;
    ZoTreeLabelMode mode = ZoTreeLabelMode::Name;
    // Called after the selection moved to another item.
    std::function<void(ui::TreeItem)> onSelected;
    // Null until the first ScrollToTop; Remove and RemoveAll leave it as it was.
    ui::TreeItem scrolledToTop = nullptr;
    int sorts = 0;
    int focuses = 0;

    bool Exists() const override { return exists; }
    // A null parent adds at the top level. The item goes last among its siblings, unsorted, and a
    // key already in use is accepted.
    ui::TreeItem AddItem(ui::TreeItem parent, const std::string& label, int image,
                         std::uint32_t key) override {
        auto node = std::make_unique<Node>();
        node->label = label;
        node->image = image;
        node->key = key;
        node->parent = N(parent);
        // Taken before the move below empties the unique_ptr; the index and the returned handle
        // both need the address.
        Node* made = node.get();
        Children(N(parent)).push_back(std::move(node));
        byKey_[key].push_back(made);
        return T(made);
    }
    ui::TreeItem FindItemByKey(std::uint32_t key, ui::TreeItem start = nullptr) const override {
        // From the top, a key that one item holds needs no walk: a large
        // model's fill looks up every node it reports.
        if (start == nullptr) {
            const auto held = byKey_.find(key);
            // AddItem and Unindex keep the index complete, so a key missing from it is on no node.
            if (held == byKey_.end()) return nullptr;
            if (held->second.size() == 1) return T(held->second.front());
        }
        // With a shared key the walk decides, because the index lists items in the order of
        // adding. If key 7 was added first under the second top-level item and then under the
        // first, the later one is found.
        return Find(start, [&](const Node& n) { return n.key == key; });
    }
    ui::TreeItem FindItem(const std::string& label, ui::TreeItem start = nullptr) const override {
        // An empty label finds nothing, even when an item has an empty label.
        if (label.empty()) return nullptr;
        return Find(start, [&](const Node& n) { return n.label == label; });
    }
    ui::TreeItem Parent(ui::TreeItem item) const override { return T(N(item)->parent); }
    int ChildCount(ui::TreeItem item) const override {
        return static_cast<int>(Children(N(item)).size());
    }
    ui::TreeItem Child(ui::TreeItem item, int index) const override {
        // A bad index throws std::out_of_range; a negative one becomes a huge size_t and is caught
        // the same way.
        return T(Children(N(item)).at(static_cast<std::size_t>(index)).get());
    }
    std::string Label(ui::TreeItem item) const override { return N(item)->label; }
    void SetLabel(ui::TreeItem item, const std::string& label) override { N(item)->label = label; }
    std::uint32_t Key(ui::TreeItem item) const override { return N(item)->key; }
    ui::TreeItem Selected() const override { return T(selected_); }
    void Select(ui::TreeItem item) override {
        const bool changed = N(item) != selected_;
        // Set before the callback runs, so a listener that calls Selected gets the new item.
        // Selecting the same item again, or null, notifies nobody.
        selected_ = N(item);
        if (changed && item != nullptr && onSelected) onSelected(item);
    }
    void Remove(ui::TreeItem item) override {
        Node* node = N(item);
        // The selection may be the item itself or lie deeper in its branch; it is cleared without
        // calling onSelected.
        if (Contains(node, selected_)) selected_ = nullptr;
        // Has to come before the erase, which destroys the node and its whole branch, since it
        // reads their keys and children.
        Unindex(*node);
        auto& siblings = Children(node->parent);
        siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                    [&](const auto& child) { return child.get() == node; }));
    }
    void RemoveAll() override {
        top_.clear();
        byKey_.clear();
        selected_ = nullptr;
    }
    void SortTopLevel() override {
        ++sorts;
        // Moves the owning pointers, not the nodes, so handles stay good. Items that compare equal
        // keep their order, and lower levels are not sorted.
        std::stable_sort(top_.begin(), top_.end(),
                         [](const auto& a, const auto& b) { return ui::TreeLabelLess(a->label, b->label); });
    }
    ZoTreeLabelMode TextMode() const override { return mode; }
    void MakeVisible(ui::TreeItem) override {}
    void ScrollToTop(ui::TreeItem item) override { scrolledToTop = item; }
    void Focus() override { ++focuses; }

    // The labels as an outline: one line per item, two blanks per level.
    std::string Outline(ui::TreeItem from = nullptr) const {
        std::string text;
        // The start item itself is not written: its children begin without indent. Null gives the
        // whole tree.
        Write(text, Children(N(from)), 0);
        return text;
    }
    std::vector<std::string> TopLabels() const {
        std::vector<std::string> labels;
        for (const auto& node : top_) labels.push_back(node->label);
        return labels;
    }
    std::vector<std::string> ChildLabels(ui::TreeItem item) const {
        std::vector<std::string> labels;
        for (const auto& node : Children(N(item))) labels.push_back(node->label);
        return labels;
    }
    // An empty result means no selection or a selected item without a label.
    std::string SelectedLabel() const { return selected_ != nullptr ? selected_->label : std::string(); }
    int Image(ui::TreeItem item) const { return N(item)->image; }

private:
    // Null stays null in both conversions, and Children then reads it as the top level.
    static Node* N(ui::TreeItem item) { return reinterpret_cast<Node*>(item); }
    static ui::TreeItem T(const Node* node) {
        return reinterpret_cast<ui::TreeItem>(const_cast<Node*>(node));
    }
    std::vector<std::unique_ptr<Node>>& Children(Node* node) { return node ? node->children : top_; }
    const std::vector<std::unique_ptr<Node>>& Children(const Node* node) const {
        return node ? node->children : top_;
    }
    // Climbs the parent links from the item, so the cost is its depth. A node contains itself; a
    // null item is in nothing.
    static bool Contains(const Node* root, const Node* item) {
        for (; item != nullptr; item = item->parent) {
            if (item == root) return true;
        }
        return false;
    }
    // Takes out the branch by address, so other items with the same key stay indexed. Dropping an
    // emptied list lets FindItemByKey answer null at once rather than walk the tree.
    void Unindex(const Node& node) {
        for (const auto& child : node.children) Unindex(*child);
        const auto held = byKey_.find(node.key);
        if (held == byKey_.end()) return;
        auto& items = held->second;
        items.erase(std::remove(items.begin(), items.end(), &node), items.end());
        if (items.empty()) byKey_.erase(held);
    }
    // Depth first over the start item, its descendants and its following
    // siblings (from the first top-level item without one).
    ui::TreeItem Find(ui::TreeItem start, const std::function<bool(const Node&)>& match) const {
        if (start == nullptr) return FindFrom(top_, 0, match);
        const Node* node = N(start);
        const auto& siblings = Children(node->parent);
        const auto at = std::find_if(siblings.begin(), siblings.end(),
                                     [&](const auto& child) { return child.get() == node; });
        // The search does not climb: siblings of the start item's parent are not visited.
        return FindFrom(siblings, static_cast<std::size_t>(at - siblings.begin()), match);
    }
    static ui::TreeItem FindFrom(const std::vector<std::unique_ptr<Node>>& nodes, std::size_t first,
                                 const std::function<bool(const Node&)>& match) {
        for (std::size_t i = first; i < nodes.size(); ++i) {
            // A node is tried before its children, so the first match from top to bottom in the
            // outline wins.
            if (match(*nodes[i])) return T(nodes[i].get());
            if (ui::TreeItem found = FindFrom(nodes[i]->children, 0, match)) return found;
        }
        return nullptr;
    }
    static void Write(std::string& text, const std::vector<std::unique_ptr<Node>>& nodes, int depth) {
        for (const auto& node : nodes) {
            text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node->label + "\n";
            Write(text, node->children, depth + 1);
        }
    }

    std::vector<std::unique_ptr<Node>> top_;
    // The items of each key, to find a key's only item at once.
    std::unordered_map<std::uint32_t, std::vector<const Node*>> byKey_;
    Node* selected_ = nullptr;
};

// Has the two trees tell the document of a new selection as the tree control
// does, with the view as the hint's sender: only the tree of the document's
// tab, since the document holds the selection of the tab that shows.
inline void TellDocumentOfSelections(ui::ITreeDocument& document, const IDocumentListener* view,
                                     InMemoryTree& hardware, InMemoryTree& vms) {
    for (InMemoryTree* tree : {&hardware, &vms}) {
        // The tree pointer is copied because the loop variable ends with its pass; the document
        // and the VM tree are held by reference and must outlive the callback.
        tree->onSelected = [&document, view, tree, &vms](ui::TreeItem item) {
            // Tab 1 belongs to the VM tree. On tab 1 the hardware tree gives true against false
            // and stops here; on another tab the VM tree does.
            if ((document.GetCurrentTab() == 1) != (tree == &vms)) return;
            const std::uint32_t key = tree->Key(item);
            ConfigNodeType type = ConfigNodeType_Unclassified;
            try {
                // When the lookup throws a QvError the type stays Unclassified and the selection
                // is still reported.
                type = ConfigNode::Lookup(key).GetNodeType();
            } catch (const QvError&) {
            }
            // The document gets the selection before the views hear of it, so a view that reacts
            // to the hint comes after the change.
            document.SelectNode(tree->Label(item), type, key);
            document.UpdateAllViews(view, ZoViewHint(ZoViewHintKind::SelectionChanged, key));
        };
    }
}

}  // namespace qv::test_support
