/*
 * Validates a model in two stages that share one error accumulator. ValidateNetwork first runs the
 * fixed checks over lists of nodes fetched by type, then calls Validate, which starts the suite's
 * tests and walks the model. The walk calls back into the Report methods, and each hands its
 * record through Dispatch to the tests registered under one key. No stage keeps a result of its
 * own: the verdict is the accumulator's count of errors, read once the tests have been undone, so
 * warnings alone do not fail a model.
 */
#include "modelaccess/NetworkValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/Composite.h"
#include "model/ConfigNode.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/VMError.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/AbstractZoModel.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::NetworkValidator;
namespace vtexts = texts::validation;

// The texts arrive as plain pointers, so fmt cannot check them at compile time: a text with more
// placeholders than values throws fmt::format_error when it is used.
std::string Format(const char* text, const auto&... values) {
    return fmt::format(fmt::runtime(text), values...);
}

// The address CheckAddress looks at.
std::uint32_t AddressOf(const ConfigNode& node) {
    // A virtual matrix falls to the default and gets 0, which CheckAddress reports as an error;
    // that is why CheckVirtualMatrix makes no address check.
    switch (node.GetNodeType()) {
        case ConfigNodeType_Enclosure: {
            const auto* target = dynamic_cast<const BindTarget*>(&node);
            return target ? target->GetQvNetID() : 0;
        }
        case ConfigNodeType_Bindable:
        case ConfigNodeType_Controller: {
            const auto* device = dynamic_cast<const BindableNode*>(&node);
            return device ? device->GetQvNetID() : 0;
        }
        default:
            return 0;
    }
}

// Null both for a node that is no bindable device and for a device bound to nothing; callers that
// must tell the two apart need their own cast.
const BindableNode* BoundDevice(const ConfigNode& node) {
    const auto* device = dynamic_cast<const BindableNode*>(&node);
    return device && device->IsBound() ? device : nullptr;
}

// The connectors that more than one channel of a list holds (a channel that
// holds one twice counts once), in the order they first appear.
class SharedConnectors {
public:
    SharedConnectors(const VirtualMatrix::Channels& channels, ChannelDirection direction) {
        std::vector<const ConnectorRef*> inChannel;
        for (const auto& channel : channels) {
            inChannel.clear();
            for (const auto& [signal, connector] : channel->GetConnectorMap()) {
                // A null connector, or one that channels of this direction do not take, is not
                // counted.
                if (!connector || !ChannelsTakeConnector(direction, connector->GetDirection()))
                    continue;
                if (std::find(inChannel.begin(), inChannel.end(), connector) != inChannel.end()) {
                    continue;
                }
                inChannel.push_back(connector);
                // Counts channels, not references: with A twice in channel 1 and once in channel
                // 2, the count goes to 1, then 2, and A is listed. A third channel makes it 3, and
                // the test for exactly 2 keeps A from being listed again.
                if (++holders_[connector] == 2) shared_.push_back(connector);
            }
        }
    }

    // The shared connectors of the enclosure, in order.
    std::vector<const ConnectorRef*> Of(const Enclosure& enclosure) const {
        std::vector<const ConnectorRef*> found;
        for (const ConnectorRef* connector : shared_) {
            const EnclosureRef* owner = connector->GetEnclosureRef();
            // Enclosures are matched by identity, not by name or address; a connector without an
            // owning enclosure belongs to none and is left out.
            if (owner && &owner->EnclosureNode() == &enclosure) found.push_back(connector);
        }
        return found;
    }

private:
    // Identity only, never iterated.
    std::unordered_map<const ConnectorRef*, int> holders_;
    std::vector<const ConnectorRef*> shared_;  // in the order they became shared
};

// Ends the run of the suite on every way out of a validation.
class SuiteUndo {
public:
    explicit SuiteUndo(ValidationTestSuite& suite) : suite_(suite) {}
    // UndoAll must not let an exception out: a destructor is noexcept by default, so the program
    // would terminate.
    ~SuiteUndo() { suite_.UndoAll(); }
    SuiteUndo(const SuiteUndo&) = delete;
    SuiteUndo& operator=(const SuiteUndo&) = delete;

private:
    ValidationTestSuite& suite_;
};

}  // namespace

// Both arguments are kept as references and must outlive the validator.
NetworkValidator::NetworkValidator(ExceptionAccumulator& errors, AbstractZoModel& model)
    : errors_(errors), model_(model), suite_(vtexts::kSuiteName) {}

NetworkValidator::~NetworkValidator() = default;

// --- Tests -------------------------------------------------------------------------

void NetworkValidator::RegisterTest(ValidationTest* test, VisitKey key) {
    const auto index = static_cast<std::int32_t>(key);
    // The range is tested on the signed value, before the cast to an index, so a negative key is
    // refused too. Registering a test twice for a key is not refused: it is then visited twice for
    // each record.
    if (!test || test->IsRunning() || index < 0 || index >= kVisitKeyCount) return;
    registrations_[static_cast<std::size_t>(index)].push_back(test);
}

void NetworkValidator::UnregisterTest(const ValidationTest* test) {
    // A test may stand under several keys, so all lists are searched. The pointer is only
    // compared, never followed, which lets a test call this from its destructor; the order of the
    // remaining tests is kept.
    for (Registrations& tests : registrations_) {
        tests.erase(std::remove(tests.begin(), tests.end(), test), tests.end());
    }
}

std::unique_ptr<ValidationTest> NetworkValidator::AddTest(std::unique_ptr<ValidationTest> test) {
    return suite_.AddTest(std::move(test));
}

// --- Validation runs ---------------------------------------------------------------

bool NetworkValidator::Validate() {
    {
        // Declared outside the try, so that a caught error is stored before the tests are undone,
        // and inside the inner block, so that the undo is over before the errors are counted.
        SuiteUndo undo(suite_);
        try {
            suite_.RunAll(errors_, model_);
            model_.AcceptByType(ConfigNodeType_Unclassified, *this);
        } catch (QvError& e) {
            // Only the QvError family is caught; any other exception passes on to the caller, with
            // the undo still run on the way.
            errors_.Add(std::move(e));
        }
    }
    return errors_.Count(ErrorRating_Error) == 0;
}

bool NetworkValidator::ValidateNode(ConfigNode& node) {
    {
        SuiteUndo undo(suite_);
        try {
            suite_.RunAll(errors_, model_);
            // Takes the place of the walk in Validate: only this node reports, though the tests
            // were started with the whole model.
            node.Accept(*this);
        } catch (QvError& e) {
            errors_.Add(std::move(e));
        }
    }
    return errors_.Count(ErrorRating_Error) == 0;
}

bool NetworkValidator::ValidateNetwork() {
    {
        // Only for the checks of this run: the model may change after it.
        struct OrderScope {
            // The assignment in the initializer yields the optional itself, so this refers to the
            // member that was just filled.
            std::optional<EnclosureOrder>& order;
            // Runs before Validate starts, and also when a check throws. A later CheckBindable or
            // CheckController then builds a fresh map instead of meeting pointers to nodes that
            // may be gone.
            ~OrderScope() { order.reset(); }
        } scope{enclosureOrder_ = MakeEnclosureOrder()};
        CheckDevices();
    }
    return Validate();
}

void NetworkValidator::CheckDevices() {
    NodeList nodes;
    model_.GetNodesByType(ConfigNodeType_Bindable, nodes);
    for (const ConfigNode* node : nodes) CheckBindable(*node);

    nodes.clear();
    model_.GetNodesByType(ConfigNodeType_Enclosure, nodes);
    for (const ConfigNode* node : nodes) CheckEnclosure(*node);

    nodes.clear();
    model_.GetNodesByType(ConfigNodeType_VirtualMatrix, nodes);
    for (const ConfigNode* node : nodes) CheckVirtualMatrix(*node);
    // Must stay ahead of the next clear, while the list still holds the virtual matrices.
    if (nodes.empty()) AddWarning(vtexts::kNoVirtualMatrices);

    nodes.clear();
    model_.GetNodesByType(ConfigNodeType_Controller, nodes);
    for (const ConfigNode* node : nodes) CheckController(*node);
}

// --- The validator's own checks ------------------------------------------------------

void NetworkValidator::AddError(const std::string& text) const {
    // This rating is the one the verdicts count. The method can be const because the accumulator
    // is held by reference.
    errors_.Add(
        QvError(text.c_str(), ErrorClass_UnknownQvError, 0, 0, QV_LOC(kFile), ErrorRating_Error));
}

void NetworkValidator::AddWarning(const std::string& text) const {
    errors_.Add(QvError(text.c_str(), ErrorRating_Warning));
}

bool NetworkValidator::CheckAddress(const ConfigNode& node) {
    const std::uint32_t address = AddressOf(node);
    bool valid = true;
    if (address == 0) {
        AddError(Format(vtexts::kZeroAddress, node.GetName()));
        valid = false;
    }
    // Both ends belong to the range: 0xFFDFFA and 0xFFE3F9 are refused, 0xFFDFF9 and 0xFFE3FA
    // pass.
    if (address >= ZoModel::kFirstTemporaryAddress && address <= ZoModel::kLastTemporaryAddress) {
        AddError(Format(vtexts::kReservedAddress, node.GetName()));
        valid = false;
    }
    return valid;
}

bool NetworkValidator::CheckNodeValid(const ConfigNode& node) {
    if (node.AssertValid()) return true;
    AddError(Format(vtexts::kNodeNotValid, node.GetName()));
    return false;
}

NetworkValidator::EnclosureOrder NetworkValidator::MakeEnclosureOrder() const {
    NodeList enclosures;
    model_.GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    EnclosureOrder order;
    // The size is read before the insertion, so the places run 0, 1, 2; an enclosure listed twice
    // keeps its first place and uses up no number.
    for (const ConfigNode* enclosure : enclosures) order.try_emplace(enclosure, order.size());
    return order;
}

void NetworkValidator::CheckBindTargets(const ConfigNode& device) {
    const auto* bindable = dynamic_cast<const BindableNode*>(&device);
    if (!bindable) return;
    std::optional<EnclosureOrder> made;
    // Both branches name an existing map, so nothing is copied; the local optional has to live as
    // long as this reference.
    const EnclosureOrder& order =
        enclosureOrder_ ? *enclosureOrder_ : made.emplace(MakeEnclosureOrder());
    // The model's enclosures the device is bound to, in the model's order,
    // each once.
    std::vector<std::pair<std::size_t, const ConfigNode*>> bound;
    for (const BindTarget* target : bindable->GetBoundTargets()) {
        // Bind targets missing from the map, such as virtual matrices, are passed over here.
        const auto it = order.find(static_cast<const ConfigNode*>(target));
        if (it != order.end()) bound.emplace_back(it->second, it->first);
    }
    // Sorting puts repeats side by side, as unique needs: places 2, 0, 2 become 0, 2, 2 and then
    // 0, 2. Findings thus come in the model's order, whatever the order of the bindings.
    std::sort(bound.begin(), bound.end());
    bound.erase(std::unique(bound.begin(), bound.end()), bound.end());
    for (const auto& entry : bound) {
        const ConfigNode* enclosure = entry.second;
        // CheckAddress has already added its own error, so a failing enclosure gives two: one for
        // its address and one that names the device bound to it.
        if (!CheckAddress(*enclosure)) {
            AddError(
                Format(vtexts::kBindTargetWithoutAddress, enclosure->GetName(), device.GetName()));
        }
    }
}

void NetworkValidator::CheckBindable(const ConfigNode& node) {
    // The results of both checks are dropped on purpose: each runs whatever the other found, and
    // the findings are in the accumulator.
    CheckAddress(node);
    CheckNodeValid(node);
    if (BoundDevice(node)) {
        CheckBindTargets(node);
    } else {
        AddWarning(Format(vtexts::kNotBound, node.GetName()));
    }
}

bool NetworkValidator::CheckEnclosure(const ConfigNode& node) {
    bool valid = CheckAddress(node);
    // The call stands left of the && so that it runs even after a failed address check; swapped,
    // the short circuit would lose its finding.
    valid = CheckNodeValid(node) && valid;
    std::vector<ConfigNode*> children;
    if (const auto* composite = dynamic_cast<const Composite*>(&node)) {
        composite->GetChildren(children);
    }
    for (const ConfigNode* child : children) {
        if (CheckAddress(*child)) continue;
        AddError(Format(vtexts::kBoundDeviceWithoutAddress, child->GetName(), node.GetName()));
        valid = false;
    }
    return valid;
}

void NetworkValidator::CheckController(const ConfigNode& node) {
    CheckNodeValid(node);
    CheckAddress(node);
    if (BoundDevice(node)) CheckBindTargets(node);
}

void NetworkValidator::CheckVirtualMatrix(const ConfigNode& node) {
    const bool valid = CheckNodeValid(node);
    const auto* vm = dynamic_cast<const VirtualMatrix*>(&node);
    if (!vm) return;
    const std::string name = vm->GetName();

    // Which parts fail their own checks, when the VM failed its own.
    if (!valid) {
        // CheckNodeValid has already added an error for the matrix as a whole; these loops only
        // narrow it down, and add nothing when each part passes by itself.
        for (const auto& channel : vm->GetSourceChannels()) {
            if (!channel->AssertValid()) {
                AddError(Format(vtexts::kInvalidSourceChannel, channel->GetName(), name));
            }
        }
        for (const auto& channel : vm->GetDestinationChannels()) {
            if (!channel->AssertValid()) {
                AddError(Format(vtexts::kInvalidDestinationChannel, channel->GetName(), name));
            }
        }
        for (const auto& preset : vm->GetLocalPresets()) {
            if (!preset->AssertValid()) {
                AddError(Format(vtexts::kInvalidLocalPreset, preset->GetName(), name));
            }
        }
    }

    // Channel numbers 1 to the channel count, without gaps.
    const auto missing = [&](const VirtualMatrix::Channels& channels, const char* text) {
        // Looks for gaps only: three channels numbered 1, 2 and 4 give an error for 3 and none for
        // 4. A repeated number shows through the one it displaces: 1, 1, 3 reports 2. An empty
        // list reports nothing.
        std::set<std::uint32_t> numbers;
        for (const auto& channel : channels) numbers.insert(channel->GetNumber());
        for (std::uint32_t i = 1; i <= channels.size(); ++i) {
            if (numbers.count(i) == 0) AddError(Format(text, i, name));
        }
    };
    missing(vm->GetSourceChannels(), vtexts::kMissingSourceChannel);
    missing(vm->GetDestinationChannels(), vtexts::kMissingDestinationChannel);

    // Connectors that two channels of a direction hold.
    if (!vm->ChecksDuplicateConnectors()) return;
    // Each direction has its own count, so a connector held by one source channel and one
    // destination channel is not shared.
    const SharedConnectors inputs(vm->GetSourceChannels(), ChannelDirection::Source);
    const SharedConnectors outputs(vm->GetDestinationChannels(), ChannelDirection::Destination);
    ParticipantSet participants;
    vm->GetParticipants(participants);
    // Findings are grouped by participating enclosure, inputs before outputs. A connector gives
    // one error however many channels hold it, and none when its enclosure does not participate.
    for (const Enclosure* enclosure : participants) {
        for (const SharedConnectors* shared : {&inputs, &outputs}) {
            for (const ConnectorRef* connector : shared->Of(*enclosure)) {
                const auto* named = dynamic_cast<const ConfigNode*>(connector);
                errors_.Add(VMError(vm, VMError::ErrorType_MultipleConnectorReference,
                                    QV_LOC(kFile), ErrorDetail{named}));
            }
        }
    }
}

bool NetworkValidator::CheckSerialPort(const ConfigNode& node, std::int32_t portNumber) {
    bool valid = CheckAddress(node);
    valid = CheckNodeValid(node) && valid;
    const auto* enclosure = dynamic_cast<const Enclosure*>(&node);
    const std::int32_t ports = enclosure ? enclosure->GetSerialPortCount() : 0;
    // With two ports, 0, 1 and 2 pass while -1 and 3 do not; a node that is no enclosure has no
    // ports, so only 0 can pass. A port number out of range only makes the answer false and adds
    // no error.
    return valid && portNumber >= 0 && portNumber <= ports;
}

// --- Dispatch ------------------------------------------------------------------------

template <class Record>
void NetworkValidator::Dispatch(VisitKey key, void (ValidationTest::*visit)(const Record&),
                                const Record& record) const {
    const Registrations& tests = registrations_[static_cast<std::size_t>(key)];
    // The size is read again at each step and tests are reached by index, so the loop survives a
    // visit that registers another test for the same key, and reaches that test too.
    for (std::size_t i = 0; i < tests.size(); ++i) (tests[i]->*visit)(record);
}

void NetworkValidator::ReportBindable(BindableReport& report) {
    // The compiler matches the record with the visit method but not with the key: a wrong key here
    // would compile and send the record to other tests.
    Dispatch(VisitKey::Bindable, &ValidationTest::VisitBindable, report);
}

void NetworkValidator::ReportConnector(ConnectorReport& report) {
    Dispatch(VisitKey::Connector, &ValidationTest::VisitConnector, report);
}

void NetworkValidator::ReportController(ControllerReport& report) {
    Dispatch(VisitKey::Controller, &ValidationTest::VisitController, report);
}

void NetworkValidator::ReportPushbuttonController(PushbuttonReport& report) {
    Dispatch(VisitKey::PushbuttonController, &ValidationTest::VisitPushbuttonController, report);
}

void NetworkValidator::ReportEnclosure(EnclosureReport& report) {
    Dispatch(VisitKey::Enclosure, &ValidationTest::VisitEnclosure, report);
}

void NetworkValidator::ReportMatrixFrame(MatrixFrameReport& report) { ReportEnclosure(report); }

void NetworkValidator::ReportIOSlot(SlotReport& report) {
    Dispatch(VisitKey::Slot, &ValidationTest::VisitSlot, report);
}

// Shares key and visit method with ReportIOSlot, so a test for slots gets both kinds and the call
// does not tell it which one it has.
void NetworkValidator::ReportCenterSlot(SlotReport& report) {
    Dispatch(VisitKey::Slot, &ValidationTest::VisitSlot, report);
}

void NetworkValidator::ReportSerialPort(SerialPortReport& report) {
    Dispatch(VisitKey::SerialPort, &ValidationTest::VisitSerialPort, report);
}

void NetworkValidator::ReportSignal(SignalReport& report) {
    Dispatch(VisitKey::Signal, &ValidationTest::VisitSignal, report);
}

void NetworkValidator::ReportVirtualChannel(VirtualChannelReport& report) {
    Dispatch(VisitKey::VirtualChannel, &ValidationTest::VisitVirtualChannel, report);
}

void NetworkValidator::ReportVirtualMatrix(VirtualMatrixReport& report) {
    Dispatch(VisitKey::VirtualMatrix, &ValidationTest::VisitVirtualMatrix, report);
}

void NetworkValidator::ReportMSRVM(MSRVMReport& report) {
    Dispatch(VisitKey::MSRVM, &ValidationTest::VisitMSRVM, report);
}

void NetworkValidator::ReportLoopingVM(LoopingVMReport& report) {
    Dispatch(VisitKey::LoopingVM, &ValidationTest::VisitLoopingVM, report);
}

bool NetworkValidator::WantsNodeParts() const {
    // A new key for a part of a node has to join this list, or a test registered for it alone
    // would not cause the parts to be walked.
    for (VisitKey key :
         {VisitKey::Connector, VisitKey::SerialPort, VisitKey::Slot, VisitKey::VirtualChannel}) {
        if (!registrations_[static_cast<std::size_t>(key)].empty()) return true;
    }
    return false;
}

}  // namespace qv
