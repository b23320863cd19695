#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/Enumerations.h"

namespace qv {

class ConfigNode;
class ExceptionAccumulator;

// The interface of top-level nodes (signals, bind targets, bindable devices):
// an abbreviation beside the node name, the device's version text and product
// type. It is a separate base of those classes, not a ConfigNode; move between
// the two views of one object with dynamic_cast.
class RootNode {
public:
    explicit RootNode(const std::string& abbreviation);
    virtual ~RootNode();

    // The model of the node.
    virtual ZoCoreRootNode GetRootNodeType() const = 0;
    // Display name of the kind of node ("Signal", "Virtual Matrix", ...).
    virtual std::string GetTypeName() const = 0;
    // A new template copy of the node, or null where the kind has none.
    virtual std::unique_ptr<RootNode> CreateStencil() const = 0;
    // Takes over the settings of another node of the same kind; problems go to errors.
    virtual void Update(const RootNode& other, ExceptionAccumulator& errors) = 0;
    virtual void SetProductType(std::int32_t productType);

    void SetAbbreviation(const std::string& abbreviation) { abbreviation_ = abbreviation; }
    std::string GetAbbreviation() const { return abbreviation_; }
    void SetVersionText(const std::string& text) { versionText_ = text; }
    std::string GetVersionText() const { return versionText_; }
    std::int32_t GetProductType() const { return productType_; }

private:
    std::string abbreviation_;
    std::string versionText_ = "Unspecified";
    std::int32_t productType_ = 0;
};

// Orders top-level nodes by node type, then by root-node kind; nodes equal in
// both are equivalent. A node that is no root node orders before the root
// nodes of its type.
struct NodeTypeOrder {
    bool operator()(const ConfigNode& a, const ConfigNode& b) const;
    bool operator()(const ConfigNode* a, const ConfigNode* b) const { return (*this)(*a, *b); }
};

}  // namespace qv
