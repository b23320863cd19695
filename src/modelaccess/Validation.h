#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ChannelDirection.h"
#include "model/Enumerations.h"
#include "model/ErrorDetail.h"
#include "model/ReportRecords.h"

namespace qv {

class AbstractZoModel;
class ExceptionAccumulator;
class NetworkValidator;
class QvException;

// The kinds of report a validation test can register for with a
// NetworkValidator; each names the Reporter operation that reaches it and the
// visit operation it calls (ValidationTest). Keys 4 to 6 are reserved: no
// report reaches them.
enum class VisitKey : std::int32_t {
    Bindable = 0,    // ReportBindable -> VisitBindable
    Connector = 1,   // ReportConnector -> VisitConnector
    Controller = 2,  // ReportController -> VisitController
    Enclosure = 3,   // ReportEnclosure, ReportMatrixFrame -> VisitEnclosure
    Reserved4 = 4,
    Reserved5 = 5,
    Reserved6 = 6,
    PushbuttonController = 7,  // ReportPushbuttonController -> VisitPushbuttonController
    SerialPort = 8,            // ReportSerialPort -> VisitSerialPort
    Signal = 9,                // ReportSignal -> VisitSignal
    Slot = 10,                 // ReportIOSlot, ReportCenterSlot -> VisitSlot
    VirtualChannel = 11,       // ReportVirtualChannel -> VisitVirtualChannel
    VirtualMatrix = 12,        // ReportVirtualMatrix -> VisitVirtualMatrix
    MSRVM = 13,                // ReportMSRVM -> VisitMSRVM
    LoopingVM = 14,            // ReportLoopingVM -> VisitLoopingVM
};
inline constexpr std::int32_t kVisitKeyCount = 15;

// Whether channels of the direction count a connector of that direction as
// theirs, as VirtualMatrix::UsesConnector does: source channels take inputs
// and connectors of both directions, destination channels outputs.
constexpr bool ChannelsTakeConnector(ChannelDirection channels, ConnectorDirection connector) {
    return channels == ChannelDirection::Source
               ? connector == ConnectorDirection_Input || connector == ConnectorDirection_Both
               : connector == ConnectorDirection_Output;
}

// The root of validation tests and suites: a name, the accumulator that
// receives the findings (none until a suite runs the test) and the running
// flag, which is set from the run of a validation to its undo. Tests refuse
// to be visited while it is clear, and neither a suite nor a validator takes
// a test while it is set.
class Validation {
public:
    explicit Validation(std::string name);
    virtual ~Validation();
    Validation(const Validation&) = delete;
    Validation& operator=(const Validation&) = delete;

    // Before the walk over the model; nothing here.
    virtual void Run(AbstractZoModel& model);
    // After the walk; nothing here.
    virtual void Undo();

    const std::string& GetName() const { return name_; }
    bool IsRunning() const { return running_; }
    ExceptionAccumulator* GetAccumulator() const { return accumulator_; }

protected:
    void SetAccumulator(ExceptionAccumulator* accumulator) { accumulator_ = accumulator; }
    void SetRunning(bool running) { running_ = running; }

private:
    friend class ValidationTestSuite;

    std::string name_;
    ExceptionAccumulator* accumulator_ = nullptr;
    bool running_ = false;
};

// One validation test. Its constructor registers it with its validator for the
// kinds of report it needs (RegisterFor); during the walk the validator calls
// the matching visit operations, which gather what the test needs and add its
// findings to the accumulator. Every visit does nothing here.
//
// A test must not outlive its validator; it takes its registrations back when
// it is destroyed.
class ValidationTest : public Validation {
public:
    // validator may be null: the test then registers nowhere and is used on
    // its own (CombinedSignalValidation::CheckVirtualMatrix). The source-file
    // number goes into the location codes of the test's errors (0: none).
    ValidationTest(std::string name, NetworkValidator* validator, std::int32_t sourceFile = 0);
    ~ValidationTest() override;

    // The message that interactive callers read after a check.
    std::string GetMessage() const { return message_; }
    bool HasMessage() const { return hasMessage_; }
    void ClearMessage();
    void SetMessage(const std::string& text);

    virtual void VisitLoopingVM(const LoopingVMReport& /*report*/) {}
    virtual void VisitMSRVM(const MSRVMReport& /*report*/) {}
    virtual void VisitVirtualMatrix(const VirtualMatrixReport& /*report*/) {}
    virtual void VisitVirtualChannel(const VirtualChannelReport& /*report*/) {}
    // IO slots and centre slots.
    virtual void VisitSlot(const SlotReport& /*report*/) {}
    virtual void VisitSignal(const SignalReport& /*report*/) {}
    virtual void VisitSerialPort(const SerialPortReport& /*report*/) {}
    virtual void VisitPushbuttonController(const PushbuttonReport& /*report*/) {}
    // Enclosures and matrix frames (the enclosure part of the record).
    virtual void VisitEnclosure(const EnclosureReport& /*report*/) {}
    virtual void VisitController(const ControllerReport& /*report*/) {}
    virtual void VisitConnector(const ConnectorReport& /*report*/) {}
    virtual void VisitBindable(const BindableReport& /*report*/) {}

protected:
    // Registers the test for the key with its validator (nothing without one).
    void RegisterFor(VisitKey key);
    // The running rule: throws ZoModelError BadState (no detail, rating
    // warning) while the test is not running.
    void RequireRunning() const;
    // A location code of the test's source file at the line.
    std::int32_t Location(std::int32_t line) const;
    // Adds a finding to the accumulator. Without an accumulator (a test that
    // no suite ran) throws ZoModelError BadState as RequireRunning does.
    void Report(QvException&& finding) const;
    // Reports a ZoModelError of the type, detail and rating, located at the
    // line of the test's source file.
    void ReportModelError(std::int32_t type, const ErrorDetail& detail, std::int32_t rating,
                          std::int32_t line) const;
    // Throws ZoModelError BadData (rating error) with the location code; the
    // detail names the node the test could not read and what to change.
    [[noreturn]] void ThrowBadData(std::int32_t locationCode, std::string detail) const;

private:
    [[noreturn]] void ThrowBadState() const;

    NetworkValidator* validator_;
    std::int32_t sourceFile_;
    std::string message_;
    bool hasMessage_ = false;
};

// The tests of one validation run, in the order they were added, owned by the
// suite.
class ValidationTestSuite : public Validation {
public:
    explicit ValidationTestSuite(std::string name);
    ~ValidationTestSuite() override;

    // Takes the test and appends it. A running test is handed back (null
    // is ignored and handed back as it is).
    [[nodiscard]] std::unique_ptr<ValidationTest> AddTest(std::unique_ptr<ValidationTest> test);
    // In list order: gives the test the accumulator, runs it with the model
    // and sets its running flag. An error a test's run throws passes on; the
    // tests run before it are running, the others not.
    void RunAll(ExceptionAccumulator& accumulator, AbstractZoModel& model);
    // In list order: undoes each test and clears its running flag.
    void UndoAll();

    std::size_t GetTestCount() const { return tests_.size(); }
    ValidationTest& GetTest(std::size_t index) const { return *tests_.at(index); }

private:
    std::vector<std::unique_ptr<ValidationTest>> tests_;
};

}  // namespace qv
