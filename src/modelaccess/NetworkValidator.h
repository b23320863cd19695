#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Reporter.h"
#include "modelaccess/Validation.h"

namespace qv {

class AbstractZoModel;
class ConfigNode;
class ExceptionAccumulator;

// Validates a model before it is downloaded, and whenever the user asks. It
// makes fixed structural checks of its own (addresses, the nodes' own checks,
// bindings, virtual-matrix channels) and, as the visitor of one walk over the
// model, hands every report to the tests registered for its kind, in the
// order they registered. The tests live in its suite.
//
// A validation run: construct the validator; construct the tests against it
// (each registers itself) and add them; call ValidateNetwork (or Validate for
// the tests alone); read the answer and the accumulator; destroy the
// validator, and with it the tests.
//
// A validator serves one validation run: its tests keep what they saw. The
// verdict counts every error of the accumulator, also those that were there
// before the run: callers clear it when a command starts.
class NetworkValidator : public Reporter {
public:
    NetworkValidator(ExceptionAccumulator& errors, AbstractZoModel& model);
    ~NetworkValidator() override;
    NetworkValidator(const NetworkValidator&) = delete;
    NetworkValidator& operator=(const NetworkValidator&) = delete;

    // Adds the test after the tests registered for the key. A null test, a
    // running test and an unknown key register nothing.
    void RegisterTest(ValidationTest* test, VisitKey key);
    // Takes back every registration of the test (its destructor calls it).
    void UnregisterTest(const ValidationTest* test);
    // The suite takes the test (a null test is ignored). A running test is
    // handed back.
    [[nodiscard]] std::unique_ptr<ValidationTest> AddTest(std::unique_ptr<ValidationTest> test);
    // Constructs a test against this validator (name, validator, then the
    // extra arguments) and adds it; the suite owns it.
    template <class Test, class... Args>
    Test& Add(std::string name, Args&&... args) {
        auto test = std::make_unique<Test>(std::move(name), this, std::forward<Args>(args)...);
        Test& added = *test;
        static_cast<void>(AddTest(std::move(test)));  // a new test is never running
        return added;
    }

    // Runs the suite over one walk of the model: the tests' runs, the walk,
    // their undos. An error of the QvError family thrown by a test or a node
    // ends the walk and goes to the accumulator. True when the accumulator
    // then holds no error of rating 2.
    bool Validate();
    // The full validation: every bindable device (CheckBindable), enclosure
    // (CheckEnclosure), virtual matrix (CheckVirtualMatrix; a warning when
    // there is none) and controller (CheckController), then Validate.
    bool ValidateNetwork();
    // The suite over one node alone: the tests' runs, the node's reports,
    // their undos; as Validate, for a node about to be made (a command asks
    // before it makes the node whether the validation would refuse it).
    bool ValidateNode(ConfigNode& node);

    // The checks of one node of the model; each adds its findings to the
    // accumulator.
    //
    // The node's QvNet ID (an enclosure's, a bindable device's or a
    // controller's; any other node has 0) is neither 0 nor in the reserved
    // range 0xFFDFFA-0xFFE3F9. False when a finding was made.
    bool CheckAddress(const ConfigNode& node);
    // The node's own AssertValid.
    bool CheckNodeValid(const ConfigNode& node);
    // Address and own check; then the address of every enclosure of the model
    // the device is bound to, or a warning when it is bound to nothing.
    void CheckBindable(const ConfigNode& node);
    // Address and own check, then the address of every device bound to it.
    // True when nothing was found.
    bool CheckEnclosure(const ConfigNode& node);
    // Own check (and then which channels and presets fail theirs), channel
    // numbers without gaps, and, while the VM checks duplicate connectors,
    // connectors that two channels of a direction hold.
    void CheckVirtualMatrix(const ConfigNode& node);
    // Own check and address; then the address of every enclosure of the model
    // the controller is bound to. An unbound controller is no finding.
    void CheckController(const ConfigNode& node);
    // Address and own check of the enclosure; true when both pass and the
    // port number is 0 (every port) or one of the enclosure's ports.
    bool CheckSerialPort(const ConfigNode& node, std::int32_t portNumber);

    ExceptionAccumulator& GetAccumulator() const { return errors_; }
    AbstractZoModel& GetModel() const { return model_; }
    const ValidationTestSuite& GetSuite() const { return suite_; }

    // --- Reporter: the dispatch ------------------------------------------------
    void ReportBindable(BindableReport& report) override;
    void ReportConnector(ConnectorReport& report) override;
    void ReportController(ControllerReport& report) override;
    void ReportPushbuttonController(PushbuttonReport& report) override;
    void ReportEnclosure(EnclosureReport& report) override;
    // Passed on to ReportEnclosure with the enclosure part of the record.
    void ReportMatrixFrame(MatrixFrameReport& report) override;
    void ReportIOSlot(SlotReport& report) override;
    void ReportCenterSlot(SlotReport& report) override;
    void ReportSerialPort(SerialPortReport& report) override;
    void ReportSignal(SignalReport& report) override;
    void ReportVirtualChannel(VirtualChannelReport& report) override;
    void ReportVirtualMatrix(VirtualMatrixReport& report) override;
    void ReportMSRVM(MSRVMReport& report) override;
    void ReportLoopingVM(LoopingVMReport& report) override;
    // The parts of nodes (slots, connectors, serial ports, channels) only
    // when a test registered for one of them: a validation without such a
    // test does not walk them.
    bool WantsNodeParts() const override;

private:
    using Registrations = std::vector<ValidationTest*>;

    // Every test registered for the key, in order, with the visit operation.
    template <class Record>
    void Dispatch(VisitKey key, void (ValidationTest::*visit)(const Record&),
                  const Record& record) const;
    // The error of the validator's own checks (class 9, rating error,
    // location file 65) and its warning (rating warning alone).
    void AddError(const std::string& text) const;
    void AddWarning(const std::string& text) const;
    // The enclosures of the model the device is bound to, each checked for
    // its address; a failing one adds the bind-target error.
    void CheckBindTargets(const ConfigNode& device);
    // The validator's own checks of every device, enclosure, VM and controller.
    void CheckDevices();
    // The model's enclosures with their places in its order of enclosures.
    using EnclosureOrder = std::unordered_map<const ConfigNode*, std::size_t>;
    EnclosureOrder MakeEnclosureOrder() const;

    ExceptionAccumulator& errors_;
    AbstractZoModel& model_;
    // Declared before the suite: the tests take their registrations back
    // when the suite destroys them.
    std::array<Registrations, kVisitKeyCount> registrations_;
    ValidationTestSuite suite_;
    // Made once for the devices of a whole validation (ValidateNetwork), so
    // that each device looks up its few bind targets instead of asking every
    // enclosure of the model.
    std::optional<EnclosureOrder> enclosureOrder_;
};

}  // namespace qv
