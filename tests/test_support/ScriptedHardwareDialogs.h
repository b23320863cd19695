/*
 * Stands in for the user in tests of the hardware-editing commands: answers are queued beforehand,
 * and what the dialogs were given is kept for checking afterwards. Most methods first append their
 * input to a record, then take the front of their script, so a request is on record even when the
 * answer is Cancel. Simple answers go through Next, while the board, serial port and bound node
 * dialogs also act on the model or builder passed in. The scripts are independent queues, so order
 * matters within one dialog but not between different ones.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/AppPorts.h"
#include "app/HardwareDialogs.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/SerialPort.h"
#include "modelaccess/BuildDecorator.h"
#include "test_support/ScriptedPorts.h"

namespace qv::test_support {

// The file dialogs of ScriptedDialogs and the dialogs of the hardware-editing
// commands, each answering from its script in order; an empty script answers
// Cancel. The dialogs that edit the model make their edit as the real ones do.
class ScriptedHardwareDialogs : public ScriptedDialogs {
public:
    // OK names the enclosure (unless the name is empty) and inserts the boards
    // through the decorator; Cancel changes nothing unless modelChanged. A
    // failing dialog throws what a broken form would.
    struct Population {
        bool ok = true;
        std::string name;
        std::vector<std::pair<std::int32_t, std::uint16_t>> boards;  // slot, board id
        // Returned as given, next to ok; nothing here works it out from the edits made.
        bool modelChanged = false;
        // Checked before ok, so a failing entry makes no edit even when ok is true.
        bool fails = false;
    };
    // Anything but Cancel sets the baud of the port of the first enclosure.
    struct SerialEdit {
        SerialPortDialogResult result = SerialPortDialogResult::Changed;
        std::int32_t port = 1;
        ZoCoreSerialBaud baud = ZoCoreSerialBaud_9600;
    };
    using BoundNodes = std::function<std::vector<BoundNodeRequest>(BuildDecorator&, ConfigNode*)>;

    // The entry is copied and popped before it can throw, so a failure uses it up and the next
    // call gets the following one. The name is set first, then the boards are inserted in the
    // order listed.
    BoardPopulationResult EditBoardPopulation(Enclosure& enclosure,
                                              BuildDecorator& builder) override {
        populationsShown.push_back(enclosure.GetId());
        if (populations.empty()) return {};
        const Population edit = populations.front();
        populations.pop_front();
        if (edit.fails) throw std::runtime_error("the board population dialog failed");
        if (edit.ok) {
            if (!edit.name.empty()) enclosure.SetAbbreviation(edit.name);
            for (const auto& [slot, board] : edit.boards) builder.InsertIOBoard(enclosure, slot, board);
        }
        return {edit.ok, edit.modelChanged};
    }
    std::optional<int> ChooseSaberinType() override { return Next(saberinTypes); }
    // Names are copied, so they can still be compared after the enclosures change. The scripted
    // port number picks the port to edit, not the port argument, which is only recorded. If the
    // first enclosure has no such port, nothing is set but the scripted result is still returned.
    SerialPortDialogResult EditSerialPorts(const std::vector<Enclosure*>& enclosures,
                                           ZoDocument& /*document*/, SerialPort* port) override {
        std::vector<std::string> names;
        for (const Enclosure* enclosure : enclosures) names.push_back(enclosure->GetName());
        serialListsShown.push_back(names);
        serialPortsShown.push_back(port);
        if (serialEdits.empty()) return SerialPortDialogResult::Cancel;
        const SerialEdit edit = serialEdits.front();
        serialEdits.pop_front();
        if (edit.result != SerialPortDialogResult::Cancel && !enclosures.empty()) {
            if (SerialPort* target = enclosures.front()->GetSerialPort(edit.port)) {
                target->SetBaud(edit.baud);
            }
        }
        return edit.result;
    }
    std::optional<std::string> InputText(const std::string& prompt,
                                         const std::string& /*initial*/) override {
        inputPrompts.push_back(prompt);
        return Next(texts);
    }
    std::optional<std::uint32_t> EnterQvNetID(std::uint32_t current) override {
        idsShown.push_back(current);
        return Next(qvNetIds);
    }
    // The impact is recorded even when the answer is no, so a test can check what the user would
    // have been warned about.
    bool ConfirmNodeDeletion(const DeleteImpact& impact) override {
        impacts.push_back(impact);
        if (deletions.empty()) return false;
        const bool answer = deletions.front();
        deletions.pop_front();
        return answer;
    }
    std::optional<KeyPanelDimensions> AskKeyPanelDimensions(const std::string& caption,
                                                            int keyCount) override {
        dimensionRequests.emplace_back(caption, keyCount);
        return Next(dimensions);
    }
    // The callable is moved out and popped before it runs, so a nested call would find the next
    // entry. An empty list from it still counts as an answer, unlike the nullopt of an empty
    // script.
    std::optional<std::vector<BoundNodeRequest>> AddBoundNodes(BuildDecorator& builder,
                                                               ConfigNode* initialTarget) override {
        boundNodeTargets.push_back(initialTarget);
        if (boundNodes.empty()) return std::nullopt;
        BoundNodes make = std::move(boundNodes.front());
        boundNodes.pop_front();
        return make(builder, initialTarget);
    }
    std::optional<std::uint32_t> ChooseBindTarget(BuildDecorator& /*builder*/,
                                                  const ConfigNode& device) override {
        bindDevices.push_back(device.GetName());
        return Next(bindTargets);
    }
    // The signal-names window records the tabs it is asked to select.
    std::unique_ptr<INamedSignalWindow> OpenNamedSignals() override {
        class Window : public INamedSignalWindow {
        public:
            // Keeps a reference to signalTabs, so the window must not outlive the dialogs object.
            // Windows opened from the same object append to the same list.
            explicit Window(std::vector<int>& tabs) : tabs_(tabs) {}
            void SelectTab(int tab) override { tabs_.push_back(tab); }

        private:
            std::vector<int>& tabs_;
        };
        return std::make_unique<Window>(signalTabs);
    }

    std::deque<Population> populations;
    std::vector<std::uint32_t> populationsShown;
    std::deque<std::optional<int>> saberinTypes;
    std::deque<SerialEdit> serialEdits;
    std::vector<std::vector<std::string>> serialListsShown;
    // Pointers as received, not owned; compare them, but do not dereference one after its port is
    // gone.
    std::vector<SerialPort*> serialPortsShown;
    std::deque<std::optional<std::string>> texts;
    std::vector<std::string> inputPrompts;
    std::deque<std::optional<std::uint32_t>> qvNetIds;
    std::vector<std::uint32_t> idsShown;
    std::deque<bool> deletions;
    std::vector<DeleteImpact> impacts;
    std::deque<std::optional<KeyPanelDimensions>> dimensions;
    std::vector<std::pair<std::string, int>> dimensionRequests;
    std::deque<BoundNodes> boundNodes;
    std::vector<ConfigNode*> boundNodeTargets;
    std::deque<std::optional<std::uint32_t>> bindTargets;
    std::vector<std::string> bindDevices;
    std::vector<int> signalTabs;

private:
    // A nullopt entry is used up like any other, which places a Cancel between answers: "a",
    // nullopt, "b" gives "a", Cancel, "b", and Cancel from then on.
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& script) {
        if (script.empty()) return std::nullopt;
        std::optional<T> answer = script.front();
        script.pop_front();
        return answer;
    }
};

}  // namespace qv::test_support
