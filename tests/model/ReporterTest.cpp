/*
 * Checks that a record sent through the Reporter interface arrives at the matching operation, and
 * as the same object. A table of calls, each made through a pointer to member, is run once against
 * a recording subclass, which logs operation names and record addresses, and once against the
 * plain base class. The last test covers a controller record passed as its base type and the empty
 * values of a new matrix frame record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/RemapButton.h"
#include "model/Reporter.h"

namespace qv {
namespace {

// Records which operation received which record (by the record's address).
class Recorder : public Reporter {
public:
    void ReportBindable(BindableReport& r) override { Seen("Bindable", &r); }
    void ReportCPUBoard(CPUBoardReport& r) override { Seen("CPUBoard", &r); }
    void ReportCenterBoard(CenterBoardReport& r) override { Seen("CenterBoard", &r); }
    void ReportIOBoard(IOBoardReport& r) override { Seen("IOBoard", &r); }
    void ReportCenterSlot(SlotReport& r) override { Seen("CenterSlot", &r); }
    void ReportConnector(ConnectorReport& r) override { Seen("Connector", &r); }
    void ReportController(ControllerReport& r) override { Seen("Controller", &r); }
    void ReportCPUSlot(SlotReport& r) override { Seen("CPUSlot", &r); }
    void ReportPushbuttonController(PushbuttonReport& r) override {
        Seen("PushbuttonController", &r);
    }
    void ReportEnclosure(EnclosureReport& r) override { Seen("Enclosure", &r); }
    void ReportMatrixFrame(MatrixFrameReport& r) override {
        Seen("MatrixFrame", &r);
        // Adds a second entry to the log, so one ReportMatrixFrame call yields "MatrixFrame" and
        // then "Enclosure", in this order.
        ReportEnclosure(r);  // as every reporter of the system does
    }
    void ReportIOSlot(SlotReport& r) override { Seen("IOSlot", &r); }
    void ReportLocalPreset(LocalPresetReport& r) override { Seen("LocalPreset", &r); }
    void ReportSerialPort(SerialPortReport& r) override { Seen("SerialPort", &r); }
    void ReportSignal(SignalReport& r) override { Seen("Signal", &r); }
    void ReportVirtualChannel(VirtualChannelReport& r) override { Seen("VirtualChannel", &r); }
    void ReportVirtualMatrix(VirtualMatrixReport& r) override { Seen("VirtualMatrix", &r); }
    void ReportMatrix(MatrixReport& r) override { Seen("Matrix", &r); }
    void ReportMSRVM(MSRVMReport& r) override { Seen("MSRVM", &r); }
    void ReportLoopingVM(LoopingVMReport& r) override { Seen("LoopingVM", &r); }

    std::vector<std::string> calls;
    std::vector<const void*> records;

private:
    // Fills both vectors together, so entry i of calls and entry i of records describe the same
    // call.
    void Seen(const char* what, const void* record) {
        calls.emplace_back(what);
        records.push_back(record);
    }
};

// One call per record kind, made through the Reporter interface.
struct Dispatch {
    std::vector<std::string> expected;
    std::function<const void*(Reporter&)> call;
};

// Wraps a Reporter operation in a call that hides the record type, which is deduced from op. A
// call through the pointer is still virtual, so the override in Recorder runs.
template <class Record>
std::function<const void*(Reporter&)> Call(void (Reporter::*op)(Record&)) {
    return [op](Reporter& reporter) {
        // Static, so the address returned below is still valid when the test compares it. There is
        // one object per record type, not per operation: the centre, CPU and I/O slot calls share
        // one SlotReport, and only the logged name tells them apart.
        static Record record;
        (reporter.*op)(record);
        return static_cast<const void*>(&record);
    };
}

// The row for ReportMatrixFrame expects two names because Recorder forwards the frame as an
// enclosure. A new operation is covered only once it has an override in Recorder and a row here.
std::vector<Dispatch> AllKinds() {
    using V = std::vector<std::string>;
    return {
        {V{"Bindable"}, Call(&Reporter::ReportBindable)},
        {V{"CPUBoard"}, Call(&Reporter::ReportCPUBoard)},
        {V{"CenterBoard"}, Call(&Reporter::ReportCenterBoard)},
        {V{"IOBoard"}, Call(&Reporter::ReportIOBoard)},
        {V{"CenterSlot"}, Call(&Reporter::ReportCenterSlot)},
        {V{"Connector"}, Call(&Reporter::ReportConnector)},
        {V{"Controller"}, Call(&Reporter::ReportController)},
        {V{"CPUSlot"}, Call(&Reporter::ReportCPUSlot)},
        {V{"PushbuttonController"}, Call(&Reporter::ReportPushbuttonController)},
        {V{"Enclosure"}, Call(&Reporter::ReportEnclosure)},
        {V{"MatrixFrame", "Enclosure"}, Call(&Reporter::ReportMatrixFrame)},
        {V{"IOSlot"}, Call(&Reporter::ReportIOSlot)},
        {V{"LocalPreset"}, Call(&Reporter::ReportLocalPreset)},
        {V{"SerialPort"}, Call(&Reporter::ReportSerialPort)},
        {V{"Signal"}, Call(&Reporter::ReportSignal)},
        {V{"VirtualChannel"}, Call(&Reporter::ReportVirtualChannel)},
        {V{"VirtualMatrix"}, Call(&Reporter::ReportVirtualMatrix)},
        {V{"Matrix"}, Call(&Reporter::ReportMatrix)},
        {V{"MSRVM"}, Call(&Reporter::ReportMSRVM)},
        {V{"LoopingVM"}, Call(&Reporter::ReportLoopingVM)},
    };
}

TEST(Reporter, EachRecordKindReachesItsOperation) {
    for (const Dispatch& d : AllKinds()) {
        // A new recorder for each row keeps the names of earlier rows out of the comparison.
        Recorder recorder;
        const void* record = d.call(recorder);
        EXPECT_EQ(recorder.calls, d.expected);
        // For a matrix frame this checks two addresses, the frame and its enclosure part, so the
        // base part has to lie at the start of the record.
        for (const void* seen : recorder.records) EXPECT_EQ(seen, record) << d.expected[0];
    }
}

// The base operations leave nothing to read back, so the test passes when each call returns.
TEST(Reporter, TheBaseOperationsDoNothing) {
    Reporter quiet;
    for (const Dispatch& d : AllKinds()) d.call(quiet);
    SUCCEED();
}

TEST(ReportRecords, ControllerAndMatrixFrameRecordsPassAsTheirBaseRecords) {
    ControllerReport controller;
    controller.name = "panel";
    controller.hasPassword = true;
    controller.password = {1, 2, 3, 4, 5};
    Recorder recorder;
    recorder.ReportBindable(controller);  // a tree shows controllers as bindables
    // The record travels by reference, so the logged address is that of the controller's own base
    // part and not of a sliced copy.
    EXPECT_EQ(recorder.records.front(), static_cast<BindableReport*>(&controller));

    MatrixFrameReport frame;
    EXPECT_TRUE(frame.values.empty());
    EXPECT_TRUE(frame.name.empty());
    EXPECT_TRUE(frame.description.empty());
}

}  // namespace
}  // namespace qv
