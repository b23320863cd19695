#pragma once
// The local-preset dialogs: "Manage Local Presets" lists a VM's presets and
// opens the other two, "Name New Preset" creates an empty preset, and
// "Modify Preset" edits one preset's number, name, switches and disconnects.
// Every change goes through the caller's LocalPresetDecorator; the VM changes
// only when a preset is created, deleted or written back after a checked OK.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/TypedText.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class IPrompt;
class LocalPresetDecorator;
}  // namespace qv

namespace qv::ui {

// A report list as the form shows it: rows of cells (left to right), the
// selected rows (ascending positions) and the row to scroll into view.
struct ReportListState {
    std::vector<std::vector<std::string>> rows;
    std::vector<int> selected;
    int scrollTo = -1;

    bool HasSelection() const { return !selected.empty(); }
    // The first cell of the row.
    const std::string& Label(int row) const { return rows.at(static_cast<std::size_t>(row)).at(0); }
};

// The help topic of both the manager and the modify dialog.
inline constexpr int kPresetHelpTopic = 225;
// The longest preset name.
inline constexpr std::size_t kPresetNameLimit = kNameBytes;

// "Name New Preset": proposes the lowest free number and creates an empty
// preset of the number and name entered.
class AddPresetLogic {
public:
    static constexpr int kNumber = 1223;
    static constexpr int kName = 1224;

    enum class Outcome { Stay, Ok, Cancel };

    AddPresetLogic(LocalPresetDecorator& decorator, IPrompt& prompt);
    const DialogState& State() const { return state_; }
    // Checks the number's range, the name's length, its characters, that no
    // preset has it and that it is not empty (the last two ask, and Cancel
    // ends the dialog), then creates the preset. Stay after every refusal.
    Outcome OnOk(const std::string& numberText, const std::string& nameText);
    // After Ok: the new preset's name.
    const std::string& PresetName() const { return presetName_; }

private:
    LocalPresetDecorator& decorator_;
    IPrompt& prompt_;
    DialogState state_;
    std::string presetName_;
};

// "Modify Preset" over the decorator's working copy, which the caller has
// selected (the preset of the name given).
class ModifyPresetLogic {
public:
    static constexpr int kAvailableSources = 1011;
    static constexpr int kDisconnectedSources = 1012;
    static constexpr int kDisconnectedDestinations = 1015;
    static constexpr int kAvailableDestinations = 1222;
    static constexpr int kNumber = 1229;
    static constexpr int kName = 1230;
    static constexpr int kAssignSwitch = 1231;
    static constexpr int kClearSource = 1232;
    static constexpr int kClearDestination = 1233;
    static constexpr int kDisconnect = 1234;
    static constexpr int kReconnect = 1069;
    // The four lists, in the order the form lays them out.
    static constexpr int kLists[] = {kAvailableSources, kDisconnectedSources,
                                     kAvailableDestinations, kDisconnectedDestinations};

    ModifyPresetLogic(LocalPresetDecorator& decorator, std::string presetName, IPrompt& prompt);
    const DialogState& State() const { return state_; }
    const ReportListState& List(int id) const { return lists_.at(id); }
    // The person selected these rows of the list (only the first counts in
    // the single-selection lists).
    void Select(int listId, std::vector<int> rows);

    void OnAssignSwitch();
    void OnClearSource();
    void OnClearDestination();
    void OnDisconnect();
    void OnReconnect();
    // Checks everything first (the number's range and that it is free; a new
    // name's emptiness, characters and uniqueness; that the preset is not
    // empty), then writes the preset into the VM once. False, with nothing
    // written, after a refusal: the dialog stays open.
    bool OnOk(const std::string& numberText, const std::string& nameText);
    // Drops the unsaved edits: the working copy is the VM's preset again.
    void OnCancel();

private:
    // Refills the four lists from the working copy; no row stays selected.
    void FillChannelLists(int sourceRow, int destinationRow);
    void Tip(const std::string& text) const;
    bool Refuse(const std::string& text, const std::string& caption = {}) const;
    int SelectedSource() const;
    int LastDestination() const;

    LocalPresetDecorator& decorator_;
    std::string presetName_;
    IPrompt& prompt_;
    DialogState state_;
    std::map<int, ReportListState> lists_;
};

// How the manager opens its two sub-dialogs; the form shows the dialogs,
// tests script them.
class IPresetSubDialogs {
public:
    virtual ~IPresetSubDialogs() = default;
    // "Name New Preset": the created preset's name, none for Cancel.
    virtual std::optional<std::string> AddPreset(LocalPresetDecorator& decorator) = 0;
    // "Modify Preset" over the working copy of the named preset: true for OK.
    virtual bool ModifyPreset(LocalPresetDecorator& decorator, const std::string& presetName) = 0;
};

// "Manage Local Presets".
class PresetManagerLogic {
public:
    static constexpr int kVMName = 1237;
    static constexpr int kVMNumber = 1236;
    static constexpr int kPresets = 1220;
    static constexpr int kSwitches = 1212;
    static constexpr int kNameNew = 1210;
    static constexpr int kModifyPreset = 1214;
    static constexpr int kDeletePreset = 1213;
    static constexpr int kClose = 1;

    PresetManagerLogic(LocalPresetDecorator& decorator, IPresetSubDialogs& subDialogs,
                       IPrompt& prompt);
    const DialogState& State() const { return state_; }
    const ReportListState& List(int id) const { return lists_.at(id); }

    // A click on a preset row (-1: none).
    void OnSelectPreset(int row);
    // A double click: the row shown, then modified.
    void OnDoubleClickPreset(int row);
    void OnNameNew();
    void OnModifyPreset();
    void OnDeletePreset();
    // Every way of closing ("&Close", Escape, the close box): false, with the
    // empty preset named, while a preset has neither switches nor
    // disconnects.
    bool OnClose();
    // A preset was created, modified or deleted (or a sub-dialog failed and
    // may have written).
    bool Changed() const { return changed_; }

private:
    void RefreshPresetList();
    void ShowSelectedPreset();
    void SelectRow(int row);
    // Runs the sub-dialog; an error it raises ends it as a failure, shown
    // in the "Application Error" box.
    bool Guarded(const std::function<void()>& body);

    LocalPresetDecorator& decorator_;
    IPresetSubDialogs& subDialogs_;
    IPrompt& prompt_;
    DialogState state_;
    std::map<int, ReportListState> lists_;
    bool changed_ = false;
};

}  // namespace qv::ui
