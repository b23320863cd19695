#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/ReportRecords.h"
#include "modelaccess/Validation.h"

namespace qv {

class ConnectorRef;
class Enclosure;
class ExceptionAccumulator;
class Matrix;
class RemapButton;
class VirtualMatrix;

// The validation tests. Each registers with its validator for the reports it
// needs, in the order listed with it, and adds its findings to the accumulator
// of the run as ZoModelErrors (the combined-signal test as plain warnings).
//
// The running rule: every visit of the tests other than RemapKeyValidation and
// CombinedSignalValidation first refuses to work while the test is not running
// (ZoModelError BadState, rating warning), which ends the walk. The errors
// that a test throws (BadState, BadData, UnexpectedNodeType) end the walk;
// every other finding is added and the walk goes on.

// Pushbutton controllers of the LM-15 (kinds 24-26), LM-32 (28) and JW (29-31)
// kinds: their VM-level keys must name virtual matrices of the model, their
// source and destination keys channels that exist. Only the virtual matrices
// visited before the controller count, so a controller bound to an enclosure
// (reported with it, before any VM) is not examined, and an unbound one (last)
// meets every VM. Registers for VirtualMatrix and PushbuttonController.
class RemapKeyValidation : public ValidationTest {
public:
    // The three maps of a controller's keys, from key number: VM-level keys
    // to their virtual-matrix number, source and destination keys to their
    // 0-based channel index. Only valid keys (RemapButton::IsValid) take part:
    // VirtualMatrix keys make the VM-level map, Source and SourceIndex keys
    // the source map, Destination and DestinationIndex keys the destination
    // map.
    struct KeyMaps {
        std::map<std::uint16_t, std::uint16_t> vmKeys;
        std::map<std::uint16_t, std::uint16_t> sourceKeys;
        std::map<std::uint16_t, std::uint16_t> destinationKeys;
    };
    static KeyMaps MapKeys(const std::vector<RemapButton>& keys);

    // rating: of the findings (warning or error).
    RemapKeyValidation(std::string name, NetworkValidator* validator, std::int32_t rating);

    void VisitVirtualMatrix(const VirtualMatrixReport& report) override;
    // Keys in ascending key order: VM-level keys, then source keys, then
    // destination keys.
    void VisitPushbuttonController(const PushbuttonReport& report) override;

private:
    std::int32_t rating_;
    std::set<std::uint16_t> vmNumbers_;
    std::uint16_t maxSources_ = 0;
    std::uint16_t maxDestinations_ = 0;
};

// What the tests of names, addresses and numbers read of the record of a node
// of the model itself: a virtual matrix, meta VM, enclosure, controller,
// bindable device, pushbutton controller or signal.
struct NodeFacts {
    VisitKey key;  // the kind of record
    const std::string& name;
    const std::string& label;
    std::uint32_t address = 0;  // QvNet address; a VM's is 0x80000000 | its number
    std::uint16_t number = 0;   // of a virtual matrix or meta VM
    bool bound = false;         // a device bound to some target
};

// Base of the tests that look at the nodes of the model and none of their
// parts: every visit of such a record is passed on as its facts. The test
// registers for the kinds it wants.
class NodeFactsTest : public ValidationTest {
public:
    static constexpr std::uint32_t kVMAddressBase = 0x80000000u;

    using ValidationTest::ValidationTest;

    void VisitLoopingVM(const LoopingVMReport& report) override;
    void VisitMSRVM(const MSRVMReport& report) override;
    void VisitVirtualMatrix(const VirtualMatrixReport& report) override;
    void VisitSignal(const SignalReport& report) override;
    void VisitPushbuttonController(const PushbuttonReport& report) override;
    void VisitEnclosure(const EnclosureReport& report) override;
    void VisitController(const ControllerReport& report) override;
    void VisitBindable(const BindableReport& report) override;

protected:
    virtual void CheckNode(const NodeFacts& facts) = 0;

private:
    void CheckDevice(VisitKey key, const BindableReport& report);
};

// No name or label of a node holds a forbidden character (HasForbiddenNameChar).
// With a candidate text it checks the candidate instead, once, when the run
// starts, whatever the model holds. Registers for VirtualMatrix, MSRVM,
// LoopingVM, Enclosure, Controller, Bindable, Signal and PushbuttonController.
class ValidAbbreviation : public NodeFactsTest {
public:
    // An empty candidate checks the model.
    ValidAbbreviation(std::string name, NetworkValidator* validator, std::string candidate = {});

    void Run(AbstractZoModel& model) override;

protected:
    // The name first, then the label.
    void CheckNode(const NodeFacts& facts) override;

private:
    void CheckText(const std::string& text) const;

    std::string candidate_;
};

// Breakaways of combined video signals: a virtual matrix holds all or none of
// the signals of each family (the four lanes of DVI, Fiber, HD-15 and SDI, and
// R, G, B). Each family held in part adds a warning; the message keeps the
// advice of the last. Does not check the running flag. Registers for
// VirtualMatrix.
class CombinedSignalValidation : public ValidationTest {
public:
    CombinedSignalValidation(std::string name, NetworkValidator* validator);

    void VisitVirtualMatrix(const VirtualMatrixReport& report) override;
    // Checks one VM outside a validation run (the breakaway dialog), adding
    // the warnings to the accumulator; the caller then reads the message.
    void CheckVirtualMatrix(const VirtualMatrix& vm, ExceptionAccumulator& accumulator);

private:
    void Check(const SignalMatrixMap& signals);
};

// Every physical matrix carries signals of one 422 mode (bits 0 and 1 of the
// signal's flag word) across all virtual matrices of the run. Signals without
// a matrix pass through none and are left out. Registers for VirtualMatrix.
class Consistent422Signals : public ValidationTest {
public:
    Consistent422Signals(std::string name, NetworkValidator* validator);

    void VisitVirtualMatrix(const VirtualMatrixReport& report) override;

private:
    // The mode first seen per matrix and the VM it was seen in; identity
    // only, never iterated.
    struct FirstMode {
        std::uint32_t mode = 0;
        std::string vm;
    };
    std::unordered_map<const Matrix*, FirstMode> modes_;
};

// No connector serves two entries of one virtual matrix's channels (a
// warning per repeat). Relies on a VM reporting itself before its channels.
// Registers for VirtualChannel and VirtualMatrix.
class ConnectorGrouped : public ValidationTest {
public:
    ConnectorGrouped(std::string name, NetworkValidator* validator);

    void VisitVirtualChannel(const VirtualChannelReport& report) override;
    void VisitVirtualMatrix(const VirtualMatrixReport& report) override;

private:
    std::uint16_t vmNumber_ = 0;
    std::unordered_set<const ConnectorRef*> seen_;  // identity only, never iterated
};

// Every connector of every enclosure is used by some virtual matrix (a
// warning per unused one); on an enclosure with a replicated matrix the
// connectors outside every matrix are left out. The connectors in use are
// gathered once, when the run starts. Registers for Connector.
class ConnectorUsed : public ValidationTest {
public:
    ConnectorUsed(std::string name, NetworkValidator* validator);

    // Gathers the model's virtual matrices, its enclosures by name and the
    // connectors the VMs use. Throws BadState when the test is running.
    void Run(AbstractZoModel& model) override;
    void VisitConnector(const ConnectorReport& report) override;

private:
    struct EnclosureEntry {
        Enclosure* enclosure = nullptr;
        bool replicated = false;  // has a matrix with replication level above 0
    };

    // The first enclosure of each name, in model order.
    std::map<std::string, EnclosureEntry> enclosures_;
    // The text of the first gathered node that is no VirtualMatrix, if any.
    std::string unexpectedType_;
    // The connectors a VM uses (VirtualMatrix::UsesConnector); identity only.
    std::unordered_set<const ConnectorRef*> used_;
};

// No two nodes share an abbreviation (their name, compared exactly). Bound
// controllers and bindable devices are left out; pushbutton controllers are
// not visited. With a candidate text: no node bears the candidate, bound
// devices and pushbutton controllers included. Registers for VirtualMatrix,
// MSRVM, LoopingVM, Enclosure, Controller, Bindable and Signal, and with a
// candidate PushbuttonController too.
class UniqueAbbreviation : public NodeFactsTest {
public:
    // An empty candidate checks the model.
    UniqueAbbreviation(std::string name, NetworkValidator* validator, std::string candidate = {});

protected:
    void CheckNode(const NodeFacts& facts) override;

private:
    std::string candidate_;
    std::set<std::string> seen_;
};

// No two nodes share a QvNet address (devices without one, 0, are left
// out); a virtual matrix's address is 0x80000000 | its number. With a
// candidate address: no node bears the candidate. Registers for
// VirtualMatrix, MSRVM, LoopingVM, Enclosure, Controller, Bindable and
// PushbuttonController.
class UniqueAddress : public NodeFactsTest {
public:
    // Candidate 0 checks the model.
    UniqueAddress(std::string name, NetworkValidator* validator, std::uint32_t candidate = 0);

protected:
    void CheckNode(const NodeFacts& facts) override;

private:
    std::uint32_t candidate_;
    std::unordered_map<std::uint32_t, std::string> seen_;  // never iterated
};

// No two virtual matrices or meta VMs share a number, and none has the
// reserved numbers 0xFFFE and 0xFFFF (which are not entered). A candidate
// number (not 0) counts as taken from the start. Registers for VirtualMatrix,
// MSRVM and LoopingVM.
class UniqueVMNumbers : public NodeFactsTest {
public:
    // Candidate 0: none.
    UniqueVMNumbers(std::string name, NetworkValidator* validator, std::uint16_t candidate = 0);

protected:
    void CheckNode(const NodeFacts& facts) override;

private:
    std::unordered_map<std::uint16_t, std::string> owners_;  // never iterated
};

}  // namespace qv
