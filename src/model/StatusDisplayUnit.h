#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/AbstractAccessory.h"
#include "model/ZoMonitor.h"

namespace qv {

// A status display unit (SDU): an accessory that shows the state of one
// monitored destination (output) of a virtual matrix, with a display setting
// that the configuration file carries. The creators pass kind 19.
class StatusDisplayUnit : public AbstractAccessory, public ZoMonitor {
public:
    static constexpr std::int32_t kNoVM = 0xFFFF;
    static constexpr std::int32_t kDefaultDisplay = 16;

    // Counted as a new SDU; serial number "xxx-xxx"; product type 1 for kind
    // 19, else 0. A name given as exactly "None" becomes "SDU " and the new
    // count, an abbreviation "None" "Status Display Unit " and the count. No
    // monitored VM (0xFFFF), output 0, display 16.
    StatusDisplayUnit(ZoCoreRootNode kind, std::uint32_t qvNetId, const std::string& name,
                      const std::string& abbreviation);

    // --- ConfigNode ----------------------------------------------------------
    // A new SDU of kind 19 with this QvNet ID, names, monitored destination
    // and product type; display 16 and no bindings.
    std::unique_ptr<ConfigNode> Clone() const override;
    bool AssertValid() const override { return true; }
    // Scores out of 35: node type 10; QvNet ID, serial number, monitored VM,
    // monitored output and kind 5 each. Another kind of node scores 0.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // Name, monitor destination and display string; discovery reads the
    // monitor destination. The device layer does the work.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;

    // --- RootNode ------------------------------------------------------------
    std::string GetTypeName() const override { return "Status Display Unit"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    // AbstractAccessory::Update, then the other SDU's monitored destination
    // (not its display setting).
    void Update(const RootNode& other, ExceptionAccumulator& errors) override;

    // --- BindableNode --------------------------------------------------------
    std::int32_t GetInstanceCount() const override { return GetSDUCount(); }
    bool CanSetMonitorDestination() const override { return true; }
    // One output entry (VM, output, index 0) and the display setting.
    void FillMonitorReport(BindableReport& report) const override;

    // --- ZoMonitor -----------------------------------------------------------
    // Refused (false, nothing changed) for a VM outside 0 to 0xFFFF or an
    // output below 1.
    bool SetMonitorDestination(std::int32_t output, std::int32_t vm) override;
    std::int32_t GetTargetVM() const override { return vm_; }
    std::int32_t GetTargetDestination() const override { return output_; }

    void SetDisplay(std::int32_t display) { display_ = display; }
    std::int32_t GetDisplay() const { return display_; }

    static std::int32_t GetSDUCount();
    // Tests only: the count starts again from 0.
    static void ResetSDUCountForTesting();

private:
    std::int32_t vm_ = kNoVM;
    std::int32_t output_ = 0;
    std::int32_t display_ = kDefaultDisplay;
};

}  // namespace qv
