#pragma once
// "Swap Virtual Channel Definitions": picks two source or two destination
// channels of one VM, whose definitions the command then exchanges. Every
// entry of the two lists carries its channel number, so the channel picked
// is the channel swapped, whatever the names.

#include <cstdint>
#include <string>
#include <vector>

#include "app/VirtualMatrixDialogs.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class VirtualMatrix;
}  // namespace qv

namespace qv::ui {

class SwapChannelsDialogLogic {
public:
    static constexpr int kNumber = 1099;
    static constexpr int kName = 1098;
    static constexpr int kSources = 1409;
    static constexpr int kDestinations = 1410;
    static constexpr int kFirst = 1411;
    static constexpr int kSecond = 1412;

    // One list entry: the text shown and the channel it stands for.
    struct Entry {
        std::string text;
        std::uint16_t number = 0;
    };

    // direction 0 or 1 fixes the direction and the first channel; any other
    // value lets the user choose both, starting on the sources.
    SwapChannelsDialogLogic(const VirtualMatrix& vm, std::int32_t direction,
                            std::int32_t firstChannel);

    const DialogState& State() const { return state_; }
    // The entries of both lists, sorted by text.
    const std::vector<Entry>& Entries() const { return entries_; }

    void OnSourceChannels();
    void OnDestinationChannels();
    void OnSelectFirst(int entry);
    void OnSelectSecond(int entry);
    // The direction and the two channels. The same channel twice answers no
    // second channel (0), which the command refuses.
    SwapChannelsAnswer OnOk() const;

    // The channels of a direction as the lists show them: the name, and for
    // an empty name or one that two channels share, the number in brackets
    // ("Cam (3)", "(4)").
    static std::vector<Entry> ListEntries(const VirtualMatrix& vm, std::int32_t direction);

private:
    void Fill(std::int32_t direction);

    const VirtualMatrix& vm_;
    std::int32_t direction_ = 0;
    std::vector<Entry> entries_;
    DialogState state_;
};

}  // namespace qv::ui
