#pragma once
// "Assign Virtual Matrix Signals": the VM's name, number, sync flag and
// signals, picked from the signals the system's physical matrices can carry.
// The logic works on the values the VM command hands in and writes them back
// on OK; it changes no model node.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/VirtualMatrixDialogs.h"
#include "model/Enumerations.h"
#include "model/TypedText.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class IPrompt;
class Matrix;
class SignalCatalogue;
}  // namespace qv

namespace qv::ui {

class AssignSignalsLogic {
public:
    static constexpr int kOk = 1;
    static constexpr int kSelectIcon = 4;
    static constexpr int kName = 1103;
    static constexpr int kAssign = 1104;
    static constexpr int kRemove = 1105;
    static constexpr int kAssigned = 1109;
    static constexpr int kAvailable = 1120;
    static constexpr int kTabs = 1141;
    static constexpr int kSpecifyMatrices = 1276;
    static constexpr int kNumber = 1313;
    static constexpr int kSync = 1314;
    static constexpr int kStrict = 1405;

    static constexpr int kAggregatesTab = 0;
    static constexpr int kStandardTab = 1;
    static constexpr std::size_t kMaxNameLength = kNameBytes;
    static constexpr std::uint32_t kMaxNumber = 0xFFFF;
    // Both columns of the assigned list.
    static constexpr int kAssignedColumnWidth = 100;

    // Whether any physical matrix carries the signal type; strict asks for a
    // connector of exactly that type.
    using TypeSupport = std::function<bool(ConnectorSignalType type, bool strict)>;
    // The answer of the matrices (Matrix::SupportsSignalType); none supports
    // anything when the list is empty.
    static TypeSupport MatricesSupport(const std::vector<Matrix*>& matrices);

    // A row of either list: the signal's (or aggregate's) name, and its type
    // text (the members of an aggregate).
    struct Row {
        std::string name;
        std::string info;
        bool operator==(const Row&) const = default;
    };

    // Opens the dialog over the fields (kept until OnOk writes them back).
    AssignSignalsLogic(AssignSignalsFields& fields, TypeSupport support, IPrompt& prompt,
                       const SignalCatalogue& catalogue);
    AssignSignalsLogic(AssignSignalsFields& fields, TypeSupport support, IPrompt& prompt);

    const DialogState& State() const { return state_; }
    const std::vector<Row>& Available() const { return available_; }
    const std::vector<Row>& Assigned() const { return assigned_; }
    int Tab() const { return tab_; }
    const std::string& Name() const { return name_; }
    std::uint32_t Number() const { return number_; }
    bool IsNameLocked() const { return nameLocked_; }
    bool IsStrict() const { return strict_; }

    void OnTabChanged(int tab);
    // The rows selected in the available list (any order).
    void OnAssign(std::vector<int> selected);
    // The rows selected in the assigned list (any order).
    void OnRemove(std::vector<int> selected);
    // The person typed into the name field: the name stops following the
    // assigned aggregates.
    void OnNameEdited(const std::string& text);
    void OnNumberChanged(const std::string& text);
    void OnSyncClicked(bool checked);
    void OnStrictClicked(bool checked);
    void OnSpecifyMatricesClicked(bool checked);
    // True: the fields hold the dialog's values and it closes with OK. False:
    // a refusal was shown and the dialog stays open.
    bool OnOk();

private:
    void Refill();
    bool Supported(ConnectorSignalType type, std::map<ConnectorSignalType, bool>& cache) const;
    bool IsAssigned(const std::string& name) const;
    bool HasExactly(const std::string& name) const;
    std::string TypeTextOf(const std::string& signalName) const;
    void AssignAggregate(const std::string& aggregate, bool& duplicate);
    void AssignStandard(const Row& row, bool& duplicate);
    void WriteState();

    AssignSignalsFields& fields_;
    TypeSupport support_;
    IPrompt& prompt_;
    const SignalCatalogue& catalogue_;
    std::string name_;
    std::uint32_t number_ = 0;
    bool sync_ = false;
    bool strict_ = false;
    bool specifyMatrices_ = false;
    bool nameLocked_ = false;
    // The name came from the caller (an existing VM): the field is disabled
    // and the command keeps the VM's own name.
    bool existingName_ = false;
    int tab_ = kAggregatesTab;
    std::vector<std::string> standardNames_;
    std::vector<std::string> aggregateNames_;
    std::vector<Row> available_;
    std::vector<Row> assigned_;
    DialogState state_;
};

}  // namespace qv::ui
