#pragma once
// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"
#include "foundation/QvError.h"
#include "model/VirtualMatrix.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/InMemoryTree.h"
#include "ui/views/logic/TabTreeLogic.h"
#include "ui/views/logic/TreeCommands.h"

namespace qv::test_support {

// The tree view without Qt: its logic over two in-memory trees that tell the
// document of a new selection as the tree control does, following the
// document's hints; the tree commands work over its current tree.
class TreeLogicView : public IDocumentListener, public ui::ITreeCommandView {
public:
    class Tabs : public ui::ITreeTabs {
    public:
        int CurrentIndex() const override { return index; }
        void SetCurrentIndex(int value) override { index = value; }
        int index = -1;
    };

    explicit TreeLogicView(ui::ITreeDocument& document)
        : logic(document, hardware, vms, tabs, this, icons) {
        TellDocumentOfSelections(document, this, hardware, vms);
    }
    void OnDocumentUpdate(const ZoViewHint* hint) override { logic.OnUpdate(hint); }
    ui::ITreeItems* CurrentTree() override { return &logic.CurrentTree(); }

    InMemoryTree hardware;
    InMemoryTree vms;
    Tabs tabs;
    ui::DatabaseTreeIcons icons;
    ui::TabTreeLogic logic;
};

// The document commands with the VM dialogs scripted, the tree view's logic
// listening, and the tree commands registered.
class TreeCommandsTest : public VMCommandsTest {
protected:
    void SetUp() override {
        VMCommandsTest::SetUp();
        treeDocument_.emplace(Doc(), &registry_);
        view_.emplace(*treeDocument_);
        Doc().AddListener(*view_);
        commands_.emplace(Doc(), *view_);
        commands_->Register(registry_);
    }
    void TearDown() override {
        if (view_) Doc().RemoveListener(*view_);
        commands_.reset();
        view_.reset();
        treeDocument_.reset();
        VMCommandsTest::TearDown();
    }
    void Open(const std::string& sample = "studio-torvane.zcf") {
        OpenSample(sample);
        view_->logic.OnInitialUpdate();
        ClearRecords();
    }
    // The tab of the tree the person works in.
    void ShowTab(int tab) {
        view_->tabs.index = tab;
        view_->logic.OnSelChange();
    }
    InMemoryTree& VMTree() { return view_->vms; }
    InMemoryTree& HardwareTree() { return view_->hardware; }
    // The item of the node's key in the virtual-matrix tree.
    ui::TreeItem ItemOf(const ConfigNode& node) { return VMTree().FindItemByKey(node.GetId()); }
    // Selects as the person would, on the virtual-matrix tab.
    void Pick(ui::TreeItem item) {
        ShowTab(1);
        ASSERT_NE(item, nullptr);
        VMTree().Select(item);
        ClearRecords();
    }
    void Pick(const ConfigNode& node) { Pick(ItemOf(node)); }
    // The labels of the folder item's children ("Sources", ...) below the VM's item.
    std::vector<std::string> FolderLabels(const VirtualMatrix& vm, const std::string& folder) {
        std::vector<std::string> labels;
        const ui::TreeItem vmItem = ItemOf(vm);
        if (vmItem == nullptr) return labels;
        for (int i = 0; i < VMTree().ChildCount(vmItem); ++i) {
            const ui::TreeItem child = VMTree().Child(vmItem, i);
            if (VMTree().Label(child) != folder) continue;
            for (int j = 0; j < VMTree().ChildCount(child); ++j) {
                labels.push_back(VMTree().Label(VMTree().Child(child, j)));
            }
        }
        return labels;
    }
    bool HasFolder(const VirtualMatrix& vm, const std::string& folder) {
        const ui::TreeItem vmItem = ItemOf(vm);
        for (int i = 0; vmItem != nullptr && i < VMTree().ChildCount(vmItem); ++i) {
            if (VMTree().Label(VMTree().Child(vmItem, i)) == folder) return true;
        }
        return false;
    }
    // The hints posted, less the selection changes the tree itself tells.
    std::vector<ZoViewHint> Posted() const {
        std::vector<ZoViewHint> posted;
        for (const ZoViewHint& hint : hints_->hints) {
            if (hint.kind != ZoViewHintKind::SelectionChanged) posted.push_back(hint);
        }
        return posted;
    }
    std::vector<ZoViewHintKind> PostedKinds() const {
        std::vector<ZoViewHintKind> kinds;
        for (const ZoViewHint& hint : Posted()) kinds.push_back(hint.kind);
        return kinds;
    }
    bool Invoke(std::uint32_t id) { return registry_.Invoke(id); }
    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const Question& question : ports_.prompt.questions) texts.push_back(question.text);
        return texts;
    }

    std::optional<ui::ZoTreeDocument> treeDocument_;
    std::optional<TreeLogicView> view_;
    std::optional<ui::TreeCommands> commands_;
};

}  // namespace qv::test_support
