#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/AbstractAccessory.h"

namespace qv {

// A status panel (kind 17).
class StatusPanel : public AbstractAccessory {
public:
    static constexpr std::int32_t kProductType = 1;

    // Counted as a new status panel. A name given as exactly "None" becomes
    // "Status " and the new count, an abbreviation "None" "Status Panel " and
    // the count.
    StatusPanel(std::uint32_t qvNetId, const std::string& name, const std::string& abbreviation,
                const std::string& serialNumber = kUnknownSerialNumber);

    // A new status panel with QvNet ID 0, this name, the abbreviation "New
    // cloned status panel", serial number "xxx-xxx" and this product type; no
    // bindings.
    std::unique_ptr<ConfigNode> Clone() const override;
    bool AssertValid() const override { return true; }
    // Scores out of 25: node type 10; QvNet ID, serial number and kind 5 each.
    // Another kind of node scores 0.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;

    std::string GetTypeName() const override { return "Status Panel"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    std::int32_t GetInstanceCount() const override { return GetStatusPanelCount(); }

    static std::int32_t GetStatusPanelCount();
    // Tests only: the count starts again from 0.
    static void ResetStatusPanelCountForTesting();
};

}  // namespace qv
