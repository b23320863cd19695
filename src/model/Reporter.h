#pragma once
#include "model/ReportRecords.h"

namespace qv {

// The visitor over the configuration model. A node's Accept fills the record
// of its kind and calls exactly one of these operations; composite nodes then
// hand the same visitor to their children (their parts only when the visitor
// wants them). Every operation does nothing here, so a visitor overrides only
// the kinds it cares about.
class Reporter {
public:
    virtual ~Reporter() = default;

    virtual void ReportBindable(BindableReport& /*report*/) {}
    virtual void ReportCPUBoard(CPUBoardReport& /*report*/) {}
    virtual void ReportCenterBoard(CenterBoardReport& /*report*/) {}
    virtual void ReportIOBoard(IOBoardReport& /*report*/) {}
    virtual void ReportCenterSlot(SlotReport& /*report*/) {}
    virtual void ReportConnector(ConnectorReport& /*report*/) {}
    virtual void ReportController(ControllerReport& /*report*/) {}
    virtual void ReportCPUSlot(SlotReport& /*report*/) {}
    virtual void ReportPushbuttonController(PushbuttonReport& /*report*/) {}
    virtual void ReportEnclosure(EnclosureReport& /*report*/) {}
    // The record is an EnclosureReport; implementations forward it to their
    // own ReportEnclosure and may add what is particular to matrix frames.
    virtual void ReportMatrixFrame(MatrixFrameReport& /*report*/) {}
    virtual void ReportIOSlot(SlotReport& /*report*/) {}
    virtual void ReportLocalPreset(LocalPresetReport& /*report*/) {}
    virtual void ReportSerialPort(SerialPortReport& /*report*/) {}
    virtual void ReportSignal(SignalReport& /*report*/) {}
    virtual void ReportVirtualChannel(VirtualChannelReport& /*report*/) {}
    virtual void ReportVirtualMatrix(VirtualMatrixReport& /*report*/) {}
    virtual void ReportMatrix(MatrixReport& /*report*/) {}
    virtual void ReportMSRVM(MSRVMReport& /*report*/) {}
    virtual void ReportLoopingVM(LoopingVMReport& /*report*/) {}

    // Whether the visitor wants the parts of the nodes it visits: an
    // enclosure's serial ports, slots (with their boards and connectors) and
    // matrices, a virtual matrix's channels and local presets. A visitor that
    // answers false sees each node's own record, and an enclosure's bound
    // devices, only.
    virtual bool WantsNodeParts() const { return true; }
};

}  // namespace qv
