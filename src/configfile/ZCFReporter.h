#pragma once
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Reporter.h"
#include "modelaccess/ZCFBuilder.h"

namespace qv {

class ConfigNode;
class Enclosure;
class Matrix;
class ZoSignal;

// The visitor that turns a model into builder statements, the inverse of
// parsing: a model's save lets every top-level node accept it over the file
// writer (ZCFExporter) and ends each node's block itself.
//
// Order of what a VM holds: the model keeps a VM's signals, master
// priorities, sync participants and matrix flags in maps keyed by node, which
// have no order of their own that survives a save. The reporter writes them
// in the order in which the signals and enclosures were reported earlier in
// the same save (which is the order in which a reopened model creates them,
// so a second save writes the same lines), nodes not reported in this save
// after them by node id.
//
// A channel lists its connectors as participants: consecutive rising
// connectors of one enclosure, walked in the VM's signal order, make one
// participant; a signal the channel has no connector for (or no entry for)
// is written as a participant holding only 0, so that every later connector
// keeps its signal when the file is read.
class ZCFReporter : public Reporter {
public:
    // Drives the builder, which it does not own.
    explicit ZCFReporter(ZCFBuilder& builder);

    void ReportBindable(BindableReport& report) override;
    void ReportController(ControllerReport& report) override;
    void ReportPushbuttonController(PushbuttonReport& report) override;
    void ReportCPUSlot(SlotReport& report) override;
    void ReportCenterSlot(SlotReport& report) override;
    void ReportEnclosure(EnclosureReport& report) override;
    void ReportMatrixFrame(MatrixFrameReport& report) override;
    void ReportIOSlot(SlotReport& report) override;
    void ReportLocalPreset(LocalPresetReport& report) override;
    void ReportSerialPort(SerialPortReport& report) override;
    void ReportSignal(SignalReport& report) override;
    void ReportVirtualChannel(VirtualChannelReport& report) override;
    void ReportVirtualMatrix(VirtualMatrixReport& report) override;
    void ReportMatrix(MatrixReport& report) override;
    void ReportMSRVM(MSRVMReport& report) override;
    void ReportLoopingVM(LoopingVMReport& report) override;

private:
    // Position of a node in the save: reported ones by report order, the
    // others after them by node id.
    std::pair<std::size_t, std::uint32_t> Rank(const ConfigNode* node) const;
    // The map's entries by Rank of their keys.
    template <class Map>
    std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> Ordered(
        const Map& map) const;

    void ReportKeys(const PushbuttonReport& report);
    void ReportMetaVM(ZoCoreRootNode kind, const MetaVMReport& report);
    void Flush(std::uint32_t enclosure, const std::vector<std::uint16_t>& run);

    ZCFBuilder& builder_;
    std::unordered_map<std::uint32_t, std::size_t> reported_;  // node id -> report order
    ZoCoreRootNode enclosureKind_ = ZoCoreRootNode_Matrix;
    // The enclosure holds no IO board: its empty slots are written as empty
    // slot statements, so that the reader does not fill it with its default
    // boards (which it does for a frame without a slot statement).
    bool emptySlotsWritten_ = false;
    // The last VM's signals with their matrices, in the order written.
    std::vector<std::pair<ZoSignal*, Matrix*>> signals_;
    // The distinct enclosures of those matrices in save order; the first
    // carries the run "0" of a channel whose walk starts without a connector.
    std::vector<Enclosure*> participants_;
    std::uint16_t channel_ = 0;
    ConnectorDirection direction_ = ConnectorDirection_Input;
};

}  // namespace qv
