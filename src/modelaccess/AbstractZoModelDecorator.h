#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "modelaccess/AbstractZoModel.h"

namespace qv {

class ZoModel;

// Common base of the decorators that do one job on the whole model
// (configuring the devices, creating and deleting nodes, editing one virtual
// matrix or one local preset). A decorator is itself a model: every model
// operation goes unchanged to the wrapped model, whatever it raises passes
// through, and callers can hand a decorator to any code that expects a model.
//
// The decorator never owns, copies or deletes the wrapped model, which must
// outlive it; several decorators may wrap one model at once, and a change
// made through one is seen at once through every other. Each decorator owns
// an accumulator for the errors of steps it carries on after. Like a model,
// a decorator is destroyed through its own type.
class AbstractZoModelDecorator : public AbstractZoModel {
public:
    AbstractZoModel& GetModel() const { return model_; }

    // The first node of the wrapped model, in its order, with exactly the
    // name and node type, or the name and root-node kind. Unlike
    // FindNodeByNameAndType and FindNodeByNameAndRootKind no type or kind is
    // treated specially: bindable devices (3) are found, and Unclassified
    // (12) is no wildcard. Null when no ZoModel lies underneath.
    ConfigNode* FindNodeByName(const std::string& name, ConfigNodeType type) const;
    ConfigNode* FindNodeByName(const std::string& name, ZoCoreRootNode kind) const;

    // --- AbstractZoModel: forwarded ------------------------------------------
    bool Discover(QvProgress& progress, ExceptionAccumulator& errors) override;
    bool AssertValid() const override;
    void AcceptByName(const std::string& name, Reporter& visitor) override;
    void AcceptByType(ConfigNodeType type, Reporter& visitor) override;
    void AcceptByRootKind(ZoCoreRootNode kind, Reporter& visitor) override;
    std::unique_ptr<ConfigNode> CloneByName(const std::string& name,
                                            ZoCoreRootNode kind) const override;
    CompareFlags Compare(AbstractZoModel& other, ExceptionAccumulator& errors) override;
    CompareFlags CompareNodes(AbstractZoModel& other, ExceptionAccumulator& errors,
                              ConfigNodeType type) override;
    void GetNodesByRootKind(ZoCoreRootNode kind, NodeList& nodes) const override;
    void GetNodesByType(ConfigNodeType type, NodeList& nodes) const override;
    void GetNamesByRootKind(ZoCoreRootNode kind, NameList& names) const override;
    void GetNamesByType(ConfigNodeType type, NameList& names) const override;
    std::string GetLabelByName(const std::string& name) const override;
    std::uint32_t GetAddressByName(const std::string& name) const override;
    ConfigNode* FindNodeByName(const std::string& name) const override;
    ConfigNode* FindNodeByNameAndRootKind(const std::string& name,
                                          ZoCoreRootNode kind) const override;
    ConfigNode* GetNode(std::uint32_t id) const override;
    ConfigNode* FindNodeByNameAndType(const std::string& name, ConfigNodeType type) const override;
    ConfigNode* FindNodeInEnclosure(const std::string& name,
                                    const std::string& enclosureName) const override;
    void SetStateFlag(std::uint8_t flag) override;
    std::uint8_t GetStateFlag() const override;
    bool IsEmpty() const override;
    bool IsInAnyVM(const ConfigNode* node) const override;
    bool ValidateAbbreviations(const std::string& abbreviation) const override;
    bool ValidateAddresses(std::uint32_t address) const override;
    void GetSignalNames(const std::string& vmName, NameList& names) const override;
    void GetSourceChannels(const std::string& vmName, NumberList& numbers,
                           NameList& names) const override;
    void GetDestinationChannels(const std::string& vmName, NumberList& numbers,
                                NameList& names) const override;
    std::string GetSourceChannelName(std::uint16_t vmNumber, std::uint16_t channel) const override;
    std::string GetDestinationChannelName(std::uint16_t vmNumber,
                                          std::uint16_t channel) const override;
    std::string GetVMName(std::uint16_t vmNumber) const override;
    std::uint16_t GetVMNumber(const std::string& vmName) const override;
    std::int32_t GetFreeVMNumber() const override;
    void GetVMSize(std::uint16_t vmNumber, std::uint16_t& sources,
                   std::uint16_t& destinations) const override;
    std::int32_t GetVMWidth(std::uint16_t vmNumber) const override;
    void GetVMNumbers(NumberList& numbers) const override;
    std::string GetEnclosureLabel(const std::string& enclosureName) const override;
    void GetBoardIds(const std::string& enclosureName,
                     std::vector<std::uint16_t>& boardIds) const override;
    std::int32_t GetInputSlotSize(const std::string& enclosureName) const override;
    std::int32_t GetOutputSlotSize(const std::string& enclosureName) const override;
    std::string GetInputConnectorName(const std::string& enclosureName, std::int32_t connector,
                                      std::int32_t signalPath) const override;
    std::string GetOutputConnectorName(const std::string& enclosureName, std::int32_t connector,
                                       std::int32_t signalPath) const override;
    bool GetEnclosureNameByAddress(std::uint32_t address, std::string& name) const override;

protected:
    explicit AbstractZoModelDecorator(AbstractZoModel& model);
    // Deletes the errors of its own accumulator; the wrapped model stays.
    ~AbstractZoModelDecorator();

    // The concrete model underneath, through any decorators wrapped in
    // between; null when the wrapped model is no ZoModel.
    ZoModel* GetZoModel() const;
    // The decorator's own errors: steps that fail and are carried on after.
    ExceptionAccumulator& GetOwnErrors() { return ownErrors_; }

private:
    AbstractZoModel& model_;
    ExceptionAccumulator ownErrors_;
};

}  // namespace qv
