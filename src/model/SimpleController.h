#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/AbstractController.h"

namespace qv {

// A controller without a key map in the model: the Torvane front panel (kind
// 20), the LM-10 (21), the Torvane RTV controller (23) and the LM-20 and
// LM-20A (27, told apart by product type 3 or 4). The kind decides names,
// product type and type name; only the Torvane RTV controller has a password,
// which starts as the default controller password. Other kinds keep the
// controller defaults, product type 0 and the type name "Generic simple
// controller".
class SimpleController : public AbstractController {
public:
    static constexpr const char* kUnknownSerialNumber = "xxx-xxx";
    static constexpr std::int32_t kLM20AProductType = 4;

    // Counted as a new simple controller. A name or abbreviation given as
    // exactly "None" becomes the kind's default text followed by the new count
    // of simple controllers.
    SimpleController(ZoCoreRootNode kind, std::uint32_t qvNetId, const std::string& name,
                     const std::string& abbreviation);

    // ConfigNode face.
    // A new simple controller of this kind, QvNet ID, names and product type;
    // serial number, password and bindings are those of a new node.
    std::unique_ptr<ConfigNode> Clone() const override;
    // Scores out of 30: node type 10; QvNet ID, serial number, password
    // support and kind 5 each. Another kind of node scores 0.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // Name and (LM-20) cache clear; the device layer does the work.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;

    // RootNode face.
    std::string GetTypeName() const override;
    std::int32_t GetInstanceCount() const override { return GetSimpleControllerCount(); }

    bool NeedsCacheClear() const override {
        return GetRootNodeType() == ZoCoreRootNode_LM20Controller;
    }

    bool ConfigurePassword(ExceptionAccumulator& errors, QvProgress& progress) override;
    // Supported and every digit 0 to 7.
    bool HasValidPassword() const override { return HasPassword() && PasswordDigitsValid(); }

    static std::int32_t GetSimpleControllerCount();
    // Tests only: the simple-controller count starts again from 0.
    static void ResetSimpleControllerCountForTesting();
};

}  // namespace qv
