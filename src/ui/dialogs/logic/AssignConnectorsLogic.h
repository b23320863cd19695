#pragma once
// "Manage Virtual Matrix Groupings": the modeless hub from which the
// connectors of a VM are grouped into source and destination channels. It
// shows the VM's signals and, per channel, the connector each signal uses;
// it owns at most one method window ("Group by Pattern" or "Assign
// Individually"); "Accept Assignments" checks the channels and tells the
// views, Cancel puts the VM back as it was when the hub opened.
//
// The hub holds the VM by node id (ConnectorGroupingsAccess) and looks it up
// on every action: while the VM is gone or a worker holds the model, every
// handler does nothing. The editing decorator is built anew over the VM as it
// is at the start of each action (Edit), its selection carried over by
// names, so no pointer into the model is kept between actions.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ChannelDirection.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class AbstractZoModel;
class ConnectorGroupingsAccess;
class ExceptionAccumulator;
class IPrompt;
class ConfigNode;
class VMConfigDecorator;
class VirtualMatrix;
}  // namespace qv

namespace qv::ui {

class AssignConnectorsLogic;

// A method window the hub owns ("Group by Pattern", "Assign Individually").
class IGroupingMethod {
public:
    virtual ~IGroupingMethod() = default;
    // Runs the window's initialisation again (the hub asks for a window that
    // already exists).
    virtual void Initialise() {}
    virtual void Show() = 0;
    // False while a worker holds the model.
    virtual void SetModelAvailable(bool /*available*/) {}
};

// Makes the hub's method windows; null when the form has no such window.
class IGroupingMethodMaker {
public:
    virtual ~IGroupingMethodMaker() = default;
    virtual std::unique_ptr<IGroupingMethod> MakePattern(AssignConnectorsLogic& hub) = 0;
    virtual std::unique_ptr<IGroupingMethod> MakeIndividual(AssignConnectorsLogic& hub) = 0;
};

class AssignConnectorsLogic {
public:
    static constexpr int kGroupByPattern = 1067;
    static constexpr int kAssignIndividually = 1070;
    static constexpr int kAssignFromSignalDevices = 1086;
    static constexpr int kKindTab = 1087;
    static constexpr int kVMName = 1098;
    static constexpr int kSignals = 1102;
    static constexpr int kAccept = 1;
    static constexpr int kCancel = 2;
    // The width of the signal list's two columns.
    static constexpr int kColumnWidth = 100;

    enum class Method { None, Pattern, Individual };

    // One channel view: a tab per channel number and the rows of the
    // selected channel ("Signal", "Connector").
    struct ChannelView {
        std::vector<std::uint16_t> channels;
        int tab = -1;
        std::vector<std::array<std::string, 2>> rows;
    };

    // One action over the VM: while it lives, the hub's decorator stands over
    // the VM as it is now (null while the VM is not available). Actions nest;
    // the outermost one builds the decorator and, at its end, keeps the
    // selection by names for the next action.
    class Edit {
    public:
        explicit Edit(AssignConnectorsLogic& hub);
        ~Edit();
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;
        VMConfigDecorator* operator->() const { return decorator_; }
        VMConfigDecorator& operator*() const { return *decorator_; }
        explicit operator bool() const { return decorator_ != nullptr; }

    private:
        AssignConnectorsLogic& hub_;
        VMConfigDecorator* decorator_;
    };

    // Takes the clone for Cancel and reads the preferences
    // "EnableDuplicateConnectors" (the decorator's duplicate check is its
    // inverse) and "StrictSignalMatchingPreference".
    AssignConnectorsLogic(ConnectorGroupingsAccess& access, IGroupingMethodMaker& maker);
    ~AssignConnectorsLogic();
    AssignConnectorsLogic(const AssignConnectorsLogic&) = delete;
    AssignConnectorsLogic& operator=(const AssignConnectorsLogic&) = delete;

    // The VM's name and signals, the two channel views on their first tabs.
    void OnInitDialog();
    const DialogState& State() const { return state_; }
    const std::vector<std::array<std::string, 2>>& SignalRows() const { return signalRows_; }
    const ChannelView& View(ChannelDirection direction) const {
        return direction == ChannelDirection::Source ? sources_ : destinations_;
    }
    // 0 shows the source channels, 1 the destination channels.
    int KindTab() const { return kindTab_; }

    void OnKindTabChanged(int tab);
    // A channel tab of a view was chosen: its rows show that channel.
    void OnChannelTabChosen(ChannelDirection direction, int tab);
    // Rebuilds both views from the VM, each ending on its last channel.
    void RefreshChannelTabs();

    // "Group by Pattern": an existing pattern window is shown as it was left;
    // otherwise a new one replaces the individual window.
    void OnGroupByPattern();
    // "Assign Individually": an existing individual window is initialised
    // again and shown; otherwise a new one replaces the pattern window.
    void OnAssignIndividually();
    Method CurrentMethod() const { return method_; }
    IGroupingMethod* MethodWindow() const { return methodWindow_.get(); }

    // "Accept Assignments": tells the views, marks the document modified
    // when the VM was changed since the hub opened, reports the channels
    // that lack a connector and ends the hub. False (nothing done) while the
    // VM is not available.
    bool OnAccept();
    // Cancel: the VM takes back what it held when the hub opened; no hint.
    // Matrices and connectors that left the model since then stay out. False
    // (nothing done) while the VM is not available.
    bool OnCancel();
    // Passed on to the method window.
    void SetModelAvailable(bool available);

    // --- What the method windows use --------------------------------------------------
    // Every successful edit of the VM through the hub or a method window.
    void NoteChanged() { changed_ = true; }
    bool HasChanged() const { return changed_; }
    // The VM and the model while the hub may edit them; null otherwise.
    VirtualMatrix* GetVirtualMatrix() const;
    AbstractZoModel* GetModel() const;
    bool DuplicatesAllowed() const { return duplicatesAllowed_; }
    bool StrictMatching() const { return strict_; }
    // "MatrixNormalizedNumbering", read when asked.
    bool NormalizedNumbering() const;
    IPrompt& Prompt() const;
    ExceptionAccumulator& Errors() const;

private:
    struct Selection {
        std::string enclosure;
        std::string matrix;
        std::string signal;
        std::int32_t channel = 0;
    };

    VMConfigDecorator* BeginEdit();
    void EndEdit();
    void FillChannel(VMConfigDecorator& decorator, ChannelDirection direction,
                     std::uint16_t number);
    void FillView(VMConfigDecorator& decorator, ChannelDirection direction, bool endOnLast);
    ChannelView& ViewOf(ChannelDirection direction) {
        return direction == ChannelDirection::Source ? sources_ : destinations_;
    }
    void ShowKind();

    ConnectorGroupingsAccess& access_;
    IGroupingMethodMaker& maker_;
    bool duplicatesAllowed_ = false;
    bool strict_ = false;
    std::unique_ptr<ConfigNode> clone_;
    std::unique_ptr<VMConfigDecorator> decorator_;
    int editDepth_ = 0;
    Selection selection_;
    bool changed_ = false;
    DialogState state_;
    std::vector<std::array<std::string, 2>> signalRows_;
    ChannelView sources_;
    ChannelView destinations_;
    int kindTab_ = 0;
    Method method_ = Method::None;
    std::unique_ptr<IGroupingMethod> methodWindow_;
};

}  // namespace qv::ui
