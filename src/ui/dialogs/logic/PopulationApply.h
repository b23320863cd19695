#pragma once
// OK and "Change Matrix Resource" of the board population dialog. OK first
// checks everything (the population, the name as it will be stored, the
// input slots, the QvNet ID), then asks its questions, and only then changes
// the model: a refusal leaves the model as it was.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Enumerations.h"
#include "modelaccess/AbstractZoModel.h"

namespace qv {
class BuildDecorator;
class Enclosure;
class IPrompt;
class MatrixFactory;
class VirtualMatrix;
}  // namespace qv

namespace qv::ui {

class ITopologyDialogRunner;
class SetPopulationsLogic;

// Everything OK and the matrix resource change read of the model beyond the
// enclosure, and every change they make.
class IPopulationEditor {
public:
    virtual ~IPopulationEditor() = default;

    virtual void GetDependentNodeList(const Enclosure& enclosure, NodeList& nodes) = 0;
    virtual bool ValidateAbbreviations(const std::string& name) const = 0;
    virtual bool ValidateAddresses(std::uint32_t id) const = 0;
    virtual std::unique_ptr<MatrixFactory> CreateMatrixFactory(Enclosure& enclosure) = 0;

    virtual void DissociateEnclosure(VirtualMatrix& vm, Enclosure& enclosure) = 0;
    // The board changes raise QvError when the enclosure refuses them.
    virtual void InsertIOBoard(Enclosure& enclosure, std::int32_t slot, std::uint16_t id) = 0;
    virtual void ReplaceBoard(Enclosure& enclosure, std::int32_t slot, std::uint16_t id) = 0;
    virtual void RemoveBoard(Enclosure& enclosure, std::int32_t slot) = 0;
    // The VIS board (the CPU slot at the position); false when refused.
    virtual bool InsertSpecialBoard(Enclosure& enclosure, std::int32_t position,
                                    std::uint16_t id) = 0;
    virtual void RemoveSpecialBoard(Enclosure& enclosure, std::int32_t position) = 0;
    virtual void RebuildConnectorLists(Enclosure& enclosure) = 0;
    // Creates the matrices when the enclosure has none, else updates them.
    virtual void RebuildMatrices(Enclosure& enclosure) = 0;
    virtual void SetName(Enclosure& enclosure, const std::string& name) = 0;
    virtual void SetQvNetID(Enclosure& enclosure, std::uint32_t id) = 0;
};

// The editor over the model's build decorator.
class BuilderPopulationEditor : public IPopulationEditor {
public:
    explicit BuilderPopulationEditor(BuildDecorator& builder) : builder_(builder) {}

    void GetDependentNodeList(const Enclosure& enclosure, NodeList& nodes) override;
    bool ValidateAbbreviations(const std::string& name) const override;
    bool ValidateAddresses(std::uint32_t id) const override;
    std::unique_ptr<MatrixFactory> CreateMatrixFactory(Enclosure& enclosure) override;
    void DissociateEnclosure(VirtualMatrix& vm, Enclosure& enclosure) override;
    void InsertIOBoard(Enclosure& enclosure, std::int32_t slot, std::uint16_t id) override;
    void ReplaceBoard(Enclosure& enclosure, std::int32_t slot, std::uint16_t id) override;
    void RemoveBoard(Enclosure& enclosure, std::int32_t slot) override;
    bool InsertSpecialBoard(Enclosure& enclosure, std::int32_t position,
                            std::uint16_t id) override;
    void RemoveSpecialBoard(Enclosure& enclosure, std::int32_t position) override;
    void RebuildConnectorLists(Enclosure& enclosure) override;
    void RebuildMatrices(Enclosure& enclosure) override;
    void SetName(Enclosure& enclosure, const std::string& name) override;
    void SetQvNetID(Enclosure& enclosure, std::uint32_t id) override;

private:
    BuildDecorator& builder_;
};

// The VIS board id of an enclosure type; none for types without one.
std::optional<std::uint16_t> VisBoardIdOf(ZoCoreRootNode type);

class PopulationApply {
public:
    // webSite: where a newer hardware database file is to be had.
    PopulationApply(SetPopulationsLogic& logic, IPopulationEditor& editor, IPrompt& prompt,
                    std::string webSite);

    // OK: true when the dialog ends with OK. Every refusal (false) leaves the
    // model unchanged.
    bool OnOK();
    // The population dialog's "Change Matrix Resource".
    void ChangeMatrixResource(ITopologyDialogRunner& runner);
    // A matrix resource change reached the model (kept after Cancel).
    bool ModelChanged() const { return modelChanged_; }

    bool IsPopulationValid() const;
    // Sets an unset first output slot on the way.
    bool InputsBeforeFirstOutput();

private:
    struct SlotChange {
        enum class Kind { Insert, Replace, Remove };
        Kind kind;
        std::int32_t slot;
        std::uint16_t id;
    };

    std::vector<SlotChange> PlanSlotChanges() const;
    std::vector<VirtualMatrix*> DependentVMs();
    bool IsInputBoard(int index) const;
    bool IsOutputBoard(int index) const;
    // The name to set, none to keep the enclosure's; refusal: why the typed
    // name cannot be taken.
    std::optional<std::string> NameToSet(std::optional<std::string>& refusal) const;
    std::optional<std::uint32_t> IdToSet(bool& refused) const;
    bool ConfirmVMImpact(const std::vector<SlotChange>& changes, std::vector<VirtualMatrix*>& vms);
    bool ConfirmVISRemoval();
    void ApplySlotChanges(const std::vector<SlotChange>& changes);
    void ApplyVISBoard(bool removalConfirmed);
    void RemoveIOBoardsFromTable();
    void Dissociate(const std::vector<VirtualMatrix*>& vms);
    void HelpTip(const std::string& text);

    SetPopulationsLogic& logic_;
    IPopulationEditor& editor_;
    IPrompt& prompt_;
    std::string webSite_;
    bool modelChanged_ = false;
};

}  // namespace qv::ui
