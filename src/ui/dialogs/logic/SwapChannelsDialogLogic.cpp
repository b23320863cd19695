/*
 * Offers the channels of one direction of a VM in two lists and answers with the two channel
 * numbers picked. Fill is the centre: it rebuilds entries_ and gives both lists the same rows, so
 * a selection in either one is an index into entries_. The constructor and both direction buttons
 * go through it, and OnOk turns the indexes back into numbers. The VM is held by reference and
 * must outlive the object.
 */
#include "ui/dialogs/logic/SwapChannelsDialogLogic.h"

#include <algorithm>
#include <map>

#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"

namespace qv::ui {

std::vector<SwapChannelsDialogLogic::Entry> SwapChannelsDialogLogic::ListEntries(
    const VirtualMatrix& vm, std::int32_t direction) {
    const auto& channels = vm.GetChannels(direction == 1 ? ChannelDirection::Destination
                                                         : ChannelDirection::Source);
    // Names are counted in a first pass, since the first of two equal names must already get its
    // number. Channels "Cam" 3, "Cam" 5 and "Mic" 6 give "Cam (3)", "Cam (5)" and "Mic".
    std::map<std::string, int> uses;
    for (const auto& channel : channels) ++uses[channel->GetName()];
    std::vector<Entry> entries;
    for (const auto& channel : channels) {
        const std::string name = channel->GetName();
        std::string number(1, '(');
        number.append(std::to_string(channel->GetNumber())).push_back(')');
        std::string text = name;
        if (name.empty()) {
            text = number;
        } else if (uses[name] > 1) {
            text = name + " " + number;
        }
        entries.push_back({text, channel->GetNumber()});
    }
    // Sorted as the lists sort; equal texts (never two of one name) by number.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return LabelLess(a.text, b.text);
    });
    return entries;
}

SwapChannelsDialogLogic::SwapChannelsDialogLogic(const VirtualMatrix& vm, std::int32_t direction,
                                                 std::int32_t firstChannel)
    : vm_(vm) {
    state_[kNumber].text = std::to_string(vm.GetNumber());
    state_[kNumber].enabled = false;
    state_[kName].text = vm.GetName();
    state_[kName].enabled = false;
    // Any direction other than 0 or 1 leaves the controls enabled and starts on the sources.
    const bool fixed = direction == 0 || direction == 1;
    for (const int id : {kSources, kDestinations, kFirst}) state_[id].enabled = !fixed;
    Fill(fixed ? direction : 0);
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.number == firstChannel;
    });
    // Must follow Fill, which resets the selection. An unknown channel leaves the first entry
    // selected, or -1 in an empty list.
    if (it != entries_.end()) state_[kFirst].selection = static_cast<int>(it - entries_.begin());
}

// Changing the direction discards both picks, because the old indexes mean nothing in the new
// entries.
void SwapChannelsDialogLogic::Fill(std::int32_t direction) {
    direction_ = direction;
    state_[kSources].checked = direction == 0;
    state_[kDestinations].checked = direction == 1;
    entries_ = ListEntries(vm_, direction);
    std::vector<std::string> texts;
    for (const Entry& entry : entries_) texts.push_back(entry.text);
    for (const int id : {kFirst, kSecond}) {
        state_[id].rows = texts;
        state_[id].selection = entries_.empty() ? -1 : 0;
    }
}

void SwapChannelsDialogLogic::OnSourceChannels() { Fill(0); }

void SwapChannelsDialogLogic::OnDestinationChannels() { Fill(1); }

// Stored unchecked; OnOk tests the range.
void SwapChannelsDialogLogic::OnSelectFirst(int entry) { state_[kFirst].selection = entry; }

void SwapChannelsDialogLogic::OnSelectSecond(int entry) { state_[kSecond].selection = entry; }

SwapChannelsAnswer SwapChannelsDialogLogic::OnOk() const {
    const auto numberOf = [&](int id) -> std::int32_t {
        const int entry = state_.Find(id)->selection;
        // No selection, or an index past the end, counts as channel 0.
        if (entry < 0 || static_cast<std::size_t>(entry) >= entries_.size()) return 0;
        return entries_[static_cast<std::size_t>(entry)].number;
    };
    SwapChannelsAnswer answer;
    answer.direction = direction_;
    answer.first = numberOf(kFirst);
    const std::int32_t second = numberOf(kSecond);
    // Picks 3 and 3 answer 3 and 0; picks 3 and 5 stay as they are.
    answer.second = second == answer.first ? 0 : second;
    return answer;
}

}  // namespace qv::ui
