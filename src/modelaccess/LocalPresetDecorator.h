#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/ReportRecords.h"
#include "modelaccess/AbstractZoModelDecorator.h"

namespace qv {

class LocalPreset;
class VirtualMatrix;

// The editing context of the local presets of one virtual matrix, for the
// preset manager and the modify-preset dialog.
//
// It lists, creates, renames, renumbers and deletes the VM's presets, and it
// edits one preset at a time on a working copy: the dialogs change the copy's
// switches and disconnects freely, and nothing reaches the VM's presets until
// CommitPreset, RenamePreset, SetPresetNumber, CreatePreset or DeletePreset.
// Selecting another preset discards the copy; a copy left uncommitted is
// deleted with the decorator.
//
// Channels are named by channel labels: "I_Ch:" (an input, that is a source
// channel of the VM) or "O_Ch:" (an output, a destination channel) and the
// number with four digits. Operations that take a label read the number from
// it (ParseChannelNumber); a label that names no channel (no ":", no digits,
// number 0) changes nothing.
//
// Lookups by name and number read the VM's presets as they stand, so presets
// that another decorator created or deleted meanwhile are seen. Operations
// never raise on missing data: an unknown name gives number 0 or false, and
// every operation on the working copy answers false (or does nothing)
// without one. The VM must outlive the decorator.
class LocalPresetDecorator final : public AbstractZoModelDecorator {
public:
    // What ParseChannelNumber answers for a label without ":".
    static constexpr std::uint16_t kNoChannel = 0xFFFF;

    // No working copy.
    LocalPresetDecorator(AbstractZoModel& model, VirtualMatrix& vm);
    // Deletes the working copy; the VM's presets stay as last committed.
    ~LocalPresetDecorator();
    LocalPresetDecorator(const LocalPresetDecorator&) = delete;
    LocalPresetDecorator& operator=(const LocalPresetDecorator&) = delete;

    // The model operations stay reachable beside the overloads of the same
    // names below.
    using AbstractZoModelDecorator::GetDestinationChannelName;
    using AbstractZoModelDecorator::GetSourceChannelName;
    using AbstractZoModelDecorator::GetVMName;

    // --- Labels --------------------------------------------------------------
    // The decimal number formed by the digits that follow the label's first
    // ":" (0 when no digit follows; a number beyond 16 bits reads as
    // kNoChannel); kNoChannel when the label has no ":".
    static std::uint16_t ParseChannelNumber(const std::string& label);
    // "I_Ch:0012" / "O_Ch:0012".
    static std::string MakeInputLabel(std::uint16_t number);
    static std::string MakeOutputLabel(std::uint16_t number);

    // --- The VM --------------------------------------------------------------
    VirtualMatrix& GetVirtualMatrix() const { return vm_; }
    std::string GetVMName() const;
    // The VM number in decimal.
    std::string GetVMNumberText() const;
    std::string GetVMLabel() const;
    // The name of the VM's source (destination) channel of the label; empty
    // when there is none.
    std::string GetSourceChannelName(const std::string& inputLabel) const;
    std::string GetDestinationChannelName(const std::string& outputLabel) const;

    // --- Presets -------------------------------------------------------------
    // Appends the name of every preset that has one, in the VM's order.
    void GetPresetNames(NameList& names) const;
    // The number of the VM's first preset of the name; 0 when none.
    std::uint16_t FindPresetNumber(const std::string& name) const;
    // The smallest number from 1 that no preset of the VM uses.
    std::uint16_t NextFreePresetNumber() const;
    // Adds an empty preset; false when the number is 0 or taken.
    bool CreatePreset(std::uint16_t number, const std::string& name, const std::string& label);
    // Deletes the VM's first preset of the name (nothing for the empty name
    // or an unknown one). When it is the preset being edited, the working
    // copy goes too.
    void DeletePreset(const std::string& name);

    // --- Working copy ----------------------------------------------------------
    // The VM's first preset of the name becomes the working copy, replacing
    // the previous one. False for a name that no preset has: the previous
    // working copy then stays as it was.
    bool SelectPreset(const std::string& name);
    // The working copy, or null.
    const LocalPreset* GetWorkingCopy() const { return working_.get(); }
    // The working copy loses every switch (disconnected outputs included);
    // its input disconnects stay.
    void ClearWorkingState();
    // The VM's preset of the working copy's number takes the copy's
    // contents. False without a working copy or when the VM no longer has
    // that preset.
    bool CommitPreset();
    // True when the name differs from the working copy's, which takes it.
    // The copy is committed in both cases (CommitPreset). False without a
    // working copy.
    bool RenamePreset(const std::string& name);
    // The working copy and the VM's preset take the new number (committing
    // the copy). False, and nothing changed, without a working copy, for
    // number 0, when another preset of the VM has the number, or when the VM
    // no longer has the copy's preset.
    bool SetPresetNumber(std::uint16_t number);
    // True without a working copy, or when it has neither switches nor
    // input disconnects.
    bool IsPresetEmpty() const;

    // --- Switches and disconnects of the working copy --------------------------
    // Switches the input to the output. False when the output has a switch
    // already (which stays) or the input is disconnected by the preset.
    bool AddSwitch(const std::string& outputLabel, const std::string& inputLabel);
    bool HasSwitch(const std::string& outputLabel) const;
    // The input label of the output's switch ("I_Ch:0000" for a
    // disconnected output); empty when the output has no switch.
    std::string GetSwitchInputLabel(const std::string& outputLabel) const;
    void RemoveSwitch(const std::string& outputLabel);
    // The output's switch, or a new one, takes input 0.
    bool DisconnectOutput(const std::string& outputLabel);
    // Removes every switch from the input.
    bool RemoveSwitchesFromInput(const std::string& inputLabel);
    // Removes every switch from the input and lists it as disconnected; an
    // input is listed once however often it is disconnected.
    bool DisconnectInput(const std::string& inputLabel);
    // The input leaves the disconnect list.
    void ReconnectInput(const std::string& inputLabel);
    // Adds every switch (output to input), disconnected outputs included.
    void GetSwitches(PresetSwitchMap& switches) const;
    // Append input labels in disconnect-list order; output labels in output
    // order.
    void GetInputDisconnects(NameList& labels) const;
    void GetOutputDisconnects(NameList& labels) const;
    // Append the labels of the VM's source (destination) channels, in
    // channel-list order, that the working copy does not disconnect.
    void GetConnectedInputLabels(NameList& labels) const;
    void GetConnectedOutputLabels(NameList& labels) const;

private:
    // The VM's first preset of the name, or null.
    const LocalPreset* FindPreset(const std::string& name) const;

    VirtualMatrix& vm_;
    std::unique_ptr<LocalPreset> working_;
};

}  // namespace qv
