#pragma once
// What the tree view's logic needs of the document and of its tab control,
// as interfaces: the desktop gives the document and the Qt tab bar, the
// tests a recording document and a plain tab index.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "app/ViewHint.h"
#include "model/Enumerations.h"

namespace qv {
class CommandRegistry;
class ConfigNode;
class Reporter;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

// The command ids of the tree's delete commands (their handlers belong to
// the VM, channel and local-preset commands of the tree).
namespace tree_command {
inline constexpr std::uint32_t kDeleteVirtualMatrix = 32871;
inline constexpr std::uint32_t kDeleteChannel = 32908;
inline constexpr std::uint32_t kDeleteLocalPreset = 32913;
inline constexpr std::uint32_t kDeleteDSRVM = 34055;
inline constexpr std::uint32_t kDeleteAPRVM = 34064;
}  // namespace tree_command

class ITreeDocument {
public:
    virtual ~ITreeDocument() = default;

    // The selection state of the two tabs.
    virtual int GetCurrentTab() const = 0;
    virtual bool SetCurrentTab(int tab) = 0;
    virtual void SelectNode(const std::string& name, ConfigNodeType type, std::uint32_t key) = 0;
    virtual void SetSelectedNode(const std::string& name, ConfigNodeType type) = 0;
    virtual std::string GetSelectedNodeName() const = 0;
    // The key of the current tab's selection (kNoNode: none).
    virtual std::uint32_t GetSelectedNodeKey() const = 0;

    // The model's walks and look-ups.
    virtual void AcceptReporter(ConfigNodeType type, Reporter& reporter) = 0;
    virtual void AcceptReporterByName(const std::string& name, Reporter& reporter) = 0;
    virtual ConfigNode* FindNodeByName(const std::string& name) = 0;
    virtual void GetNodesOfType(ConfigNodeType type, std::vector<ConfigNode*>& nodes) = 0;
    // "NestMeta_VMConstituents".
    virtual bool NestConstituents() const = 0;
    // A worker holds the model: no walk of the model now (the worker's end
    // rebuilds the views).
    virtual bool IsBusy() const { return false; }

    virtual void UpdateAllViews(const IDocumentListener* sender, const ZoViewHint& hint) = 0;
    virtual void Message(const std::string& text, PromptIcon icon, const std::string& caption = {}) = 0;

    // The command steps: an emptied accumulator, BeginCommand, wait cursor.
    virtual void ClearErrors() = 0;
    virtual void BeginCommand() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // How far a long fill under the wait cursor has come (IFrame).
    virtual void ShowBusyProgress(int /*percent*/) {}

    // The tree commands the delete dispatch leads to.
    virtual bool RunCommand(std::uint32_t id) = 0;
    // Asks, removes the node and announces it.
    virtual void DeleteNode(ConfigNode& node) = 0;
    // Removes the board of the IO slot.
    virtual void RemoveBoard(ConfigNode& slot) = 0;
    // The whole node into its device (configuration kind 0).
    virtual void ConfigureItem(ConfigNode& node) = 0;
    virtual void CloneNode(ConfigNode& node) = 0;
};

// The document as the tree view uses it. Tree commands run through the
// registry (none: not run).
class ZoTreeDocument : public ITreeDocument {
public:
    ZoTreeDocument(ZoDocument& document, const CommandRegistry* commands)
        : document_(document), commands_(commands) {}

    ZoDocument& Document() const { return document_; }
    // The board removal of the IO-slot delete; none until it is built.
    std::function<void(ConfigNode&)> removeBoard;

    int GetCurrentTab() const override;
    bool SetCurrentTab(int tab) override;
    void SelectNode(const std::string& name, ConfigNodeType type, std::uint32_t key) override;
    void SetSelectedNode(const std::string& name, ConfigNodeType type) override;
    std::string GetSelectedNodeName() const override;
    std::uint32_t GetSelectedNodeKey() const override;
    void AcceptReporter(ConfigNodeType type, Reporter& reporter) override;
    void AcceptReporterByName(const std::string& name, Reporter& reporter) override;
    ConfigNode* FindNodeByName(const std::string& name) override;
    void GetNodesOfType(ConfigNodeType type, std::vector<ConfigNode*>& nodes) override;
    bool NestConstituents() const override;
    bool IsBusy() const override;
    void UpdateAllViews(const IDocumentListener* sender, const ZoViewHint& hint) override;
    void Message(const std::string& text, PromptIcon icon, const std::string& caption = {}) override;
    void ClearErrors() override;
    void BeginCommand() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowBusyProgress(int percent) override;
    bool RunCommand(std::uint32_t id) override;
    void DeleteNode(ConfigNode& node) override;
    void RemoveBoard(ConfigNode& slot) override;
    void ConfigureItem(ConfigNode& node) override;
    void CloneNode(ConfigNode& node) override;

private:
    ZoDocument& document_;
    const CommandRegistry* commands_;
};

// The tab control of the view.
class ITreeTabs {
public:
    virtual ~ITreeTabs() = default;
    // False while the control's window does not exist.
    virtual bool Exists() const { return true; }
    virtual int CurrentIndex() const = 0;
    virtual void SetCurrentIndex(int index) = 0;
    // Shows the current tree and hides the other.
    virtual void ShowCurrentTree() {}
    virtual void Repaint() {}
    // The whole view (its frame in the current tab's colour).
    virtual void RepaintView() {}
};

}  // namespace qv::ui
