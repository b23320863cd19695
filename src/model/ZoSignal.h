#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/ConfigNode.h"
#include "model/Enumerations.h"
#include "model/RootNode.h"

namespace qv {

// One named component of the material a virtual matrix routes: a video,
// audio, sync or data signal. The name is the key under which the hardware
// database defines it; the description is kept as the root-node abbreviation.
// Every signal belongs to the signal catalogue; models, virtual matrices and
// channels only refer to it.
class ZoSignal : public ConfigNode, public RootNode {
public:
    ZoSignal(const std::string& name, const std::string& description,
             ConnectorSignalType signalType);
    // Every VM that holds the signal lets go of it first.
    ~ZoSignal() override;
    ZoSignal& operator=(const ZoSignal&) = delete;

    // ConfigNode side.
    void Accept(Reporter& reporter) override;
    // Same name, description and type; a new id.
    std::unique_ptr<ConfigNode> Clone() const override;
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Signal; }
    // Name weighs 30, type 50; a different type is incompatible, a different
    // name only functional. Reports nothing.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    bool AssertValid() const override { return !GetName().empty(); }
    // A signal keeps its name: only Update renames it.
    bool SetName(const std::string& name) override;

    // Categories by signal type; a type belongs to at most one of them.
    virtual bool IsAudio() const;
    virtual bool IsVideo() const;
    virtual bool IsSync() const;
    virtual bool IsData() const;

    // RootNode side.
    ZoCoreRootNode GetRootNodeType() const override { return ZoCoreRootNode_Signal; }
    std::string GetTypeName() const override { return "Signal"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    // Takes description, name and type of another signal; a nameless source
    // adds "Invalid abbreviation" to errors and leaves the name. Another kind
    // of node changes nothing.
    void Update(const RootNode& other, ExceptionAccumulator& errors) override;

    ConnectorSignalType GetSignalType() const { return signalType_; }
    std::string GetDescription() const { return GetAbbreviation(); }
    // Same name (exact) and same type.
    bool Matches(const ZoSignal& other) const;

private:
    ZoSignal(const ZoSignal& other);

    ConnectorSignalType signalType_;
};

}  // namespace qv
