#pragma once
#include <cstdint>
#include <string>

#include "model/Enumerations.h"

namespace qv {

// What changed in the document, as its listeners are told.
enum class ZoViewHintKind : std::int32_t {
    NodeAdded = 1,
    NodeDeleted = 2,
    NodeBound = 4,
    SelectionChanged = 5,
    SelectByName = 6,
    VirtualMatrixChanged = 8,
    Rebuild = 9,
    NodeChanged = 10,
    DocumentReplaced = 11,
    RemapModeOn = 18,
    RemapModeOff = 19,
};

// One change of the document, passed by value to every listener but its
// sender. Either names a node by id (the texts empty), or by name with a
// detail text and a node type (the id none).
struct ZoViewHint {
    static constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;
    // The detail text every sender of the name form gives.
    static constexpr const char* kNoDetail = "None";

    ZoViewHint(ZoViewHintKind kind, std::uint32_t nodeId) : kind(kind), nodeId(nodeId) {}
    ZoViewHint(ZoViewHintKind kind, std::string nodeName, std::string detail,
               ConfigNodeType nodeType)
        : kind(kind), nodeName(std::move(nodeName)), detail(std::move(detail)), nodeType(nodeType) {}

    // The name form with an empty name: what the document sends when the
    // whole document was replaced.
    static ZoViewHint Named(ZoViewHintKind kind, std::string name = {}) {
        return {kind, std::move(name), kNoDetail, ConfigNodeType_Unclassified};
    }

    friend bool operator==(const ZoViewHint&, const ZoViewHint&) = default;

    ZoViewHintKind kind;
    std::uint32_t nodeId = kNoNode;
    std::string nodeName;
    std::string detail;
    ConfigNodeType nodeType = ConfigNodeType_Unclassified;
};

// A view, or anything else that follows the document. A null hint: update
// everything (as for a rebuild).
class IDocumentListener {
public:
    virtual ~IDocumentListener() = default;
    virtual void OnDocumentUpdate(const ZoViewHint* hint) = 0;
};

}  // namespace qv
