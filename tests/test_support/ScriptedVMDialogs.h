/*
 * Lets a test drive the virtual-matrix, meta-VM and preset commands without a screen: the test
 * fills the answer queues, runs a command, then reads the record lists. Each dialog override
 * writes its record before it looks at its queue, so a call that ends in Cancel is recorded too.
 * Queues are independent of one another and are consumed from the front, so the order of answers
 * matters only within one dialog. Modeless windows have no queue; they share a log with this
 * object, and the log keeps reporting after the window is gone. Overloads that also take the
 * numbers in use record those and then hand over to the shorter overload.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/AppPorts.h"
#include "app/VirtualMatrixDialogs.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/FlagTarget.h"
#include "model/Matrix.h"
#include "model/VirtualMatrix.h"
#include "model/ZoMonitor.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/LocalPresetDecorator.h"
#include "modelaccess/VMConfigDecorator.h"
#include "test_support/ScriptedHardwareDialogs.h"

namespace qv::test_support {

// The hardware dialogs and those of the virtual-matrix, meta-VM and
// local-preset commands. Each dialog records what it was given and takes the
// next answer of its script (nothing left: Cancel). An answer is a function
// that makes the dialog's edit - the same edit the real dialog makes through
// the decorator or on the nodes it is given - and says how the dialog ended;
// an answer that throws is a failing dialog.
class ScriptedVMDialogs : public ScriptedHardwareDialogs {
public:
    // What a modeless window went through: open until its handle goes, the
    // availability it was told, how often it was raised.
    struct WindowLog {
        std::uint32_t vmId = 0;
        bool open = true;
        std::vector<bool> availability;
        int raised = 0;
        // Not owned, and null for a named-signals window. It may be used only while the access
        // object that was passed to OpenConnectorGroupings still exists.
        ConnectorGroupingsAccess* access = nullptr;
    };

    // The fields are copied before the answer edits them, so assignShown holds what the dialog was
    // opened with, not its result. matrixCounts grows in step: entry i of both lists belongs to
    // the same call.
    bool AssignSignals(BuildDecorator& /*builder*/, const std::vector<Matrix*>& matrices,
                       AssignSignalsFields& fields) override {
        assignShown.push_back(fields);
        matrixCounts.push_back(matrices.size());
        return Run(assignAnswers, fields);
    }
    // Name and strictness are read before the answer runs, so a change the answer makes through
    // the decorator does not show in this call's records.
    bool SpecifySignalMatrices(VMConfigDecorator& decorator) override {
        associationsShown.push_back(decorator.GetVirtualMatrix().GetName());
        strictShown.push_back(decorator.IsStrictSignalMatching());
        return Run(associationAnswers, decorator);
    }
    // There are two ways to cancel: an empty queue, or a queued nullopt. The second allows a later
    // call to succeed: with {nullopt, "A"} the first call cancels and the second returns "A".
    std::optional<std::string> Pick422System(const std::string& current) override {
        picks422Shown.push_back(current);
        if (picks422.empty()) return std::nullopt;
        std::optional<std::string> answer = picks422.front();
        picks422.pop_front();
        return answer;
    }
    // The log is owned jointly by groupingsWindows and the window. The caller may therefore
    // destroy the window at any time, and the test can still read the log and find open set to
    // false.
    std::unique_ptr<IModelessWindow> OpenConnectorGroupings(
        ConnectorGroupingsAccess& access) override {
        auto log = std::make_shared<WindowLog>();
        log->vmId = access.GetVMId();
        log->access = &access;
        groupingsWindows.push_back(log);
        return std::make_unique<Window<IModelessWindow>>(log);
    }
    // One queued word goes to every VM of the list: with the word 3 and two VMs, SetFlags(3) runs
    // twice. A queued nullopt is used up as a Cancel and leaves the VMs untouched. Only the size
    // of the list is recorded.
    bool SetVirtualMatrixFlags(const std::vector<VirtualMatrix*>& vms) override {
        flagListsShown.push_back(vms.size());
        if (flagWords.empty()) return false;
        const std::optional<std::uint16_t> word = flagWords.front();
        flagWords.pop_front();
        if (!word) return false;
        for (VirtualMatrix* vm : vms) vm->SetFlags(*word);
        return true;
    }
    // Also the end point of the overload with the numbers in use, so both ways of asking draw from
    // the same joins queue.
    std::optional<JoinVMAnswer> JoinVirtualMatrices(std::uint16_t freeNumber,
                                                    ZoDocument& /*document*/) override {
        joinNumbersShown.push_back(freeNumber);
        if (joins.empty()) return std::nullopt;
        std::optional<JoinVMAnswer> answer = joins.front();
        joins.pop_front();
        return answer;
    }
    // The VM is read only for its name; the swap itself is not made here, and the scripted answer
    // simply goes back to the caller.
    std::optional<SwapChannelsAnswer> SwapChannelDefinitions(VirtualMatrix& vm,
                                                             std::int32_t direction,
                                                             std::int32_t first) override {
        swapsShown.emplace_back(vm.GetName(), direction, first);
        if (swaps.empty()) return std::nullopt;
        std::optional<SwapChannelsAnswer> answer = swaps.front();
        swaps.pop_front();
        return answer;
    }
    // "Finish" stores (VM number, destination) in the device; a device that
    // refuses them leaves the person only Cancel.
    bool SelectMonitorDestination(AbstractZoModel& /*model*/, ConfigNode& device) override {
        monitorDevices.push_back(device.GetName());
        if (monitorChoices.empty()) return false;
        const std::optional<std::pair<std::int32_t, std::int32_t>> choice = monitorChoices.front();
        monitorChoices.pop_front();
        if (!choice) return false;
        // Only a ZoMonitor has a destination to store; for another kind of node the choice is used
        // up and the dialog ends with OK.
        if (auto* monitor = dynamic_cast<ZoMonitor*>(&device)) {
            // The scripted pair is (VM number, destination), but the setter takes the destination
            // first: a choice of {3, 7} calls SetMonitorDestination(7, 3). Its result becomes the
            // dialog's, so a refusal reads as Cancel.
            return monitor->SetMonitorDestination(choice->second, choice->first);
        }
        return true;
    }
    using MetaVMAnswer = std::function<std::optional<std::uint32_t>(const std::vector<ConfigNode*>&,
                                                                    BuildDecorator&)>;
    std::optional<std::uint32_t> CreateDSRVM(const std::vector<ConfigNode*>& vms,
                                             BuildDecorator& builder) override {
        return RunMeta(dsrAnswers, dsrListsShown, vms, builder);
    }
    std::optional<std::uint32_t> CreateAPRVM(const std::vector<ConfigNode*>& vms,
                                             BuildDecorator& builder) override {
        return RunMeta(aprAnswers, aprListsShown, vms, builder);
    }
    // The answer appends the VMs it creates to made, whose unique_ptrs leave their ownership with
    // the caller. The VM pointer is recorded and passed on without being dereferenced, so an
    // answer has to cope with null itself if the command can pass it. The numbers in use are
    // recorded but not given to the answer.
    bool DefineBreakaways(AbstractZoModel& /*model*/, VirtualMatrix* vm,
                          const std::set<std::uint16_t>& usedNumbers,
                          std::vector<std::unique_ptr<VirtualMatrix>>& made) override {
        breakawayVMs.push_back(vm);
        breakawayNumbers.push_back(usedNumbers);
        if (breakawayAnswers.empty()) return false;
        auto answer = std::move(breakawayAnswers.front());
        breakawayAnswers.pop_front();
        return answer(vm, made);
    }
    // With no answer left, the result is a value-initialised PresetManagerResult, which stands for
    // Cancel here.
    PresetManagerResult ManageLocalPresets(LocalPresetDecorator& decorator) override {
        presetManagersShown.push_back(decorator.GetVMName());
        if (presetManagerAnswers.empty()) return {};
        auto answer = std::move(presetManagerAnswers.front());
        presetManagerAnswers.pop_front();
        return answer(decorator);
    }
    // The answer gets only the decorator. One that depends on the preset's name can look at
    // presetsModified.back(), which already holds this call's name when the answer runs.
    bool ModifyLocalPreset(LocalPresetDecorator& decorator,
                           const std::string& presetName) override {
        presetsModified.push_back(presetName);
        if (modifyPresetAnswers.empty()) return false;
        auto answer = std::move(modifyPresetAnswers.front());
        modifyPresetAnswers.pop_front();
        return answer(decorator);
    }
    std::unique_ptr<INamedSignalWindow> OpenNamedSignals() override {
        auto log = std::make_shared<WindowLog>();
        signalWindows.push_back(log);
        // All named-signal windows append to the same signalTabs list, so it shows the tabs in
        // order across windows, not per window.
        return std::make_unique<SignalWindow>(log, signalTabs);
    }

    // --- Ready-made edits --------------------------------------------------------------------
    // Associates every signal of the decorator's VM with the first matrix of
    // the enclosure, as a person would in "Assign Signals to Matrices".
    static std::function<bool(VMConfigDecorator&)> AssociateAllWith(std::string enclosure) {
        // The enclosure name is captured by value because the edit usually waits in
        // associationAnswers long after this function has returned.
        return [enclosure](VMConfigDecorator& decorator) {
            decorator.SelectEnclosure(enclosure);
            // Without a matrix number 1 to select, the edit ends as Cancel before any signal is
            // associated.
            if (!decorator.SelectMatrixByNumber(1)) return false;
            NameList names;
            decorator.GetSignalNames(names);
            for (const std::string& name : names) {
                // AssociateSignal takes no argument and works on the current selection, so the
                // signal must be selected first on every pass.
                decorator.SelectSignal(name);
                decorator.AssociateSignal();
            }
            return true;
        };
    }

    std::deque<std::function<bool(AssignSignalsFields&)>> assignAnswers;
    std::vector<AssignSignalsFields> assignShown;
    std::vector<std::size_t> matrixCounts;
    std::deque<std::function<bool(VMConfigDecorator&)>> associationAnswers;
    std::vector<std::string> associationsShown;
    std::vector<bool> strictShown;
    std::deque<std::optional<std::string>> picks422;
    std::vector<std::string> picks422Shown;
    std::vector<std::shared_ptr<WindowLog>> groupingsWindows;
    std::vector<std::shared_ptr<WindowLog>> signalWindows;
    std::deque<std::optional<std::uint16_t>> flagWords;
    std::vector<std::size_t> flagListsShown;
    std::deque<std::optional<JoinVMAnswer>> joins;
    std::vector<std::uint16_t> joinNumbersShown;
    std::deque<std::optional<SwapChannelsAnswer>> swaps;
    std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> swapsShown;
    // Pairs of (VM number, destination); nullopt is a Cancel.
    std::deque<std::optional<std::pair<std::int32_t, std::int32_t>>> monitorChoices;
    std::vector<std::string> monitorDevices;
    std::deque<MetaVMAnswer> dsrAnswers;
    std::deque<MetaVMAnswer> aprAnswers;
    std::vector<std::vector<std::string>> dsrListsShown;
    std::vector<std::vector<std::string>> aprListsShown;
    std::deque<std::function<bool(VirtualMatrix*, std::vector<std::unique_ptr<VirtualMatrix>>&)>>
        breakawayAnswers;
    // Borrowed pointers, good for comparing identity; dereference one only while its VM is known
    // to be alive.
    std::vector<VirtualMatrix*> breakawayVMs;
    std::vector<std::set<std::uint16_t>> breakawayNumbers;
    std::deque<std::function<PresetManagerResult(LocalPresetDecorator&)>> presetManagerAnswers;
    std::vector<std::string> presetManagersShown;
    std::deque<std::function<bool(LocalPresetDecorator&)>> modifyPresetAnswers;
    std::vector<std::string> presetsModified;

    // --- Join VMs and breakaways: the numbers in use the join dialog was told -----------
    std::optional<JoinVMAnswer> JoinVirtualMatrices(
        std::uint16_t freeNumber, ZoDocument& document,
        const std::set<std::uint16_t>& usedNumbers) override {
        // Recorded here because the shorter overload does not receive the set. A direct call of
        // that overload adds to joinNumbersShown alone, so the two lists match by index only if
        // every call comes this way.
        joinUsedNumbersShown.push_back(usedNumbers);
        return JoinVirtualMatrices(freeNumber, document);
    }
    std::vector<std::set<std::uint16_t>> joinUsedNumbersShown;

    // --- Dual-stage and looping meta VMs: the numbers in use the dialogs were told -------
    std::optional<std::uint32_t> CreateDSRVM(const std::vector<ConfigNode*>& vms,
                                             BuildDecorator& builder,
                                             const std::set<std::uint16_t>& usedNumbers) override {
        dsrUsedNumbersShown.push_back(usedNumbers);
        return CreateDSRVM(vms, builder);
    }
    std::optional<std::uint32_t> CreateAPRVM(const std::vector<ConfigNode*>& vms,
                                             BuildDecorator& builder,
                                             const std::set<std::uint16_t>& usedNumbers) override {
        aprUsedNumbersShown.push_back(usedNumbers);
        return CreateAPRVM(vms, builder);
    }
    std::vector<std::set<std::uint16_t>> dsrUsedNumbersShown;
    std::vector<std::set<std::uint16_t>> aprUsedNumbersShown;

private:
    // Base is the window interface to implement, so plain modeless windows and named-signal
    // windows share the same logging. The log must not be null, since each method dereferences it.
    template <class Base>
    class Window : public Base {
    public:
        explicit Window(std::shared_ptr<WindowLog> log) : log_(std::move(log)) {}
        // Destroying the handle is what counts as closing the window.
        ~Window() override { log_->open = false; }
        void Raise() override { ++log_->raised; }
        void SetModelAvailable(bool available) override { log_->availability.push_back(available); }

    protected:
        std::shared_ptr<WindowLog> log_;
    };
    class SignalWindow : public Window<INamedSignalWindow> {
    public:
        SignalWindow(std::shared_ptr<WindowLog> log, std::vector<int>& tabs)
            : Window<INamedSignalWindow>(std::move(log)), tabs_(tabs) {}
        void SelectTab(int tab) override { tabs_.push_back(tab); }

    private:
        // A reference to a list kept by the dialogs object, which must therefore outlive the
        // window.
        std::vector<int>& tabs_;
    };

    // The answer is moved out and popped before it is called. An answer that throws is thus used
    // up, and one that queues further answers does not disturb the element being run. An empty
    // std::function in the queue throws std::bad_function_call.
    template <class Value>
    static bool Run(std::deque<std::function<bool(Value&)>>& script, Value& value) {
        if (script.empty()) return false;
        auto answer = std::move(script.front());
        script.pop_front();
        return answer(value);
    }
    // Shared by both meta-VM dialogs, each with its own queue and list. Names are copied rather
    // than node pointers, so the record stays readable after the nodes are deleted. An empty list
    // of VMs is recorded as an empty entry; a null node is not allowed.
    static std::optional<std::uint32_t> RunMeta(std::deque<MetaVMAnswer>& script,
                                                std::vector<std::vector<std::string>>& shown,
                                                const std::vector<ConfigNode*>& vms,
                                                BuildDecorator& builder) {
        std::vector<std::string> names;
        for (const ConfigNode* node : vms) names.push_back(node->GetName());
        shown.push_back(names);
        if (script.empty()) return std::nullopt;
        auto answer = std::move(script.front());
        script.pop_front();
        return answer(vms, builder);
    }

    // --- Matrix flags, participant priorities and sync participants ----------------------
    // Each records the VM's name and runs the next answer on the VM (nothing
    // left: Cancel); the answer makes the dialog's edit and says whether it
    // ended with OK.
public:
    using VMAnswer = std::function<bool(VirtualMatrix&)>;
    bool SetPhysicalMatrixFlags(VirtualMatrix& vm) override {
        return RunOnVM(physicalFlagAnswers, physicalFlagsShown, vm);
    }
    bool EditParticipantPriorities(VirtualMatrix& vm) override {
        return RunOnVM(priorityAnswers, prioritiesShown, vm);
    }
    bool SelectSyncParticipants(VirtualMatrix& vm) override {
        return RunOnVM(syncAnswers, syncShown, vm);
    }
    std::deque<VMAnswer> physicalFlagAnswers;
    std::vector<std::string> physicalFlagsShown;
    std::deque<VMAnswer> priorityAnswers;
    std::vector<std::string> prioritiesShown;
    std::deque<VMAnswer> syncAnswers;
    std::vector<std::string> syncShown;

private:
    // The name is taken before the answer runs, so an answer that renames the VM leaves the old
    // name in the record.
    static bool RunOnVM(std::deque<VMAnswer>& script, std::vector<std::string>& shown,
                        VirtualMatrix& vm) {
        shown.push_back(vm.GetName());
        if (script.empty()) return false;
        auto answer = std::move(script.front());
        script.pop_front();
        return answer(vm);
    }
};

}  // namespace qv::test_support
