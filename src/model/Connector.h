#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/NodePool.h"
#include "foundation/TextHelpers.h"
#include "model/ConfigNode.h"
#include "model/ConnectorRef.h"
#include "model/Enumerations.h"

namespace qv {

class Enclosure;
class IOBoard;
class Matrix;

// The enclosure's part of its connectors' names: the start of its name that
// fits in 8 bytes, cut at a character boundary (a UTF-8 character that would
// be split is left out whole), kept padded with zeros so that it is copied
// and compared whole.
class ConnectorNameLead {
public:
    static constexpr std::size_t kMostLength = 8;

    ConnectorNameLead() = default;
    explicit ConnectorNameLead(std::string_view enclosureName) {
        const std::string_view lead = CutToBytes(enclosureName, kMostLength);
        size_ = static_cast<std::uint8_t>(lead.size());
        std::copy(lead.begin(), lead.end(), text_.begin());
    }
    // The lead as text.
    std::string_view Text() const { return std::string_view(text_.data(), size_); }
    // The padded text; its first Size() characters are the lead.
    const char* Padded() const { return text_.data(); }
    std::size_t Size() const { return size_; }
    bool operator==(const ConnectorNameLead& other) const = default;

private:
    std::array<char, kMostLength> text_{};
    std::uint8_t size_ = 0;
};

// One physical input or output of an IO board installed in an enclosure. The
// IO slot creates a board's connectors when the board is inserted and deletes
// them when it is removed. A connector's name is generated from the
// enclosure's name, its signal type, direction and number (BuildName) and is
// rebuilt whenever one of them may have changed; SetName cannot change it.
class Connector final : public ConfigNode, public ConnectorRef {
public:
    // A system holds very many of them: they come from a node pool.
    static void* operator new(std::size_t size) { return AllocatePooled<Connector>(size); }
    static void operator delete(void* node, std::size_t size) noexcept {
        ReleasePooled<Connector>(node, size);
    }

    // Looks the connector type up at once. Raises EnclosureError
    // InvalidParentEnclosure (the connector as detail) without an enclosure.
    Connector(std::int32_t indexOnBoard, std::int32_t slotNumber, Enclosure* enclosure,
              std::int32_t signalPath, ConnectorSignalType signalType, ConnectorDirection direction,
              const std::string& name = "None");
    // The same, named "None", with the prototype of the slot's board already
    // looked up (LookUpSlotBoardPrototype), as a slot that creates all the
    // connectors of a board passes it once for all.
    Connector(std::int32_t indexOnBoard, std::int32_t slotNumber, Enclosure* enclosure,
              std::int32_t signalPath, ConnectorSignalType signalType, ConnectorDirection direction,
              const IOBoard* slotBoardPrototype);
    // The IO board prototype that the board id of the enclosure's slot names
    // (the enclosure services' prototype), from which a connector takes its
    // type; null when there is none.
    static const IOBoard* LookUpSlotBoardPrototype(const Enclosure& enclosure,
                                                   std::int32_t slotNumber);

    void Accept(Reporter& reporter) override;
    // The same name and fields.
    std::unique_ptr<ConfigNode> Clone() const override;
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Connector; }
    // True when the connector has an enclosure.
    bool AssertValid() const override { return enclosure_ != nullptr; }
    // Ignores the text, rebuilds the generated name and answers false.
    bool SetName(const std::string& name) override;
    // Valid on a board numbered in both directions: inputs below the slot's
    // input count, outputs from the input count to inputs + outputs.
    virtual bool IsValidCombined() const;
    // Valid on a board of one direction: below the slot's count of the
    // connector's own direction.
    virtual bool IsValidInOwnDirection() const;
    virtual std::string GetTypeName() const { return "Connector"; }

    std::int32_t GetIndexOnBoard() const { return indexOnBoard_; }
    std::int32_t GetSlotNumber() const { return slotNumber_; }
    std::int32_t GetSignalPath() const override { return signalPath_; }
    Enclosure* GetEnclosure() const { return enclosure_; }
    EnclosureRef* GetEnclosureRef() const override;
    ConnectorSignalType GetSignalType() const { return signalType_; }
    ConnectorDirection GetDirection() const override { return direction_; }
    ConnectorType GetConnectorType() const { return connectorType_; }

    // The 1-based position in the enclosure's list of its direction and
    // signal path; 0 when not listed.
    std::int32_t GetNormalizedNumber() const override;
    // Where the enclosure last listed the connector: a hint that the
    // enclosure checks against its list before it trusts it.
    std::int32_t GetListedAt() const { return listedAt_; }
    void SetListedAt(std::int32_t position) { listedAt_ = position; }
    // The physical matrix whose range holds the connector, or null.
    Matrix* GetMatrix() const;
    // Whether the IO board in the connector's slot allows the type on the
    // connector's signal path.
    bool SupportsSignalType(ConnectorSignalType type) const;
    // Rebuilds the name: the enclosure name's lead (ConnectorNameLead),
    // signal-type prefix, direction, the number by installed boards (at least
    // three digits) and, on enclosures of several signal paths, "." and the
    // path.
    void BuildName();
    // The same with the parts already known: the enclosure name (of which
    // its lead is taken), the number by installed boards and whether the
    // enclosure has several signal paths (for renaming every connector at
    // once).
    void BuildName(std::string_view enclosureLead, std::int32_t numberByBoards, bool severalPaths);
    // BuildName with the lead made once for every connector of an enclosure,
    // and without counting the key edit of a changed name: answers whether
    // the name changed, so that a caller that renames many connectors counts
    // one edit for all of them.
    bool RebuildName(const ConnectorNameLead& lead, std::int32_t numberByBoards, bool severalPaths);
    // Replaces the name as it stands, bypassing SetName (replica suffixes).
    void SetGeneratedName(const std::string& name) {
        ConfigNode::SetName(name);
        builtName_.current = false;
    }

    // The name part of a signal type (" V_" ...; " *_" for types without one).
    static const char* SignalTypePrefix(ConnectorSignalType type);
    static std::string_view SignalTypePrefixText(ConnectorSignalType type);

private:
    Connector(const Connector& other) = default;
    // Both public constructors: the prototype as given, or looked up when
    // lookUpPrototype is set (after the check for an enclosure).
    Connector(std::int32_t indexOnBoard, std::int32_t slotNumber, Enclosure* enclosure,
              std::int32_t signalPath, ConnectorSignalType signalType, ConnectorDirection direction,
              std::string_view name, const IOBoard* slotBoardPrototype, bool lookUpPrototype);
    // Both validity checks: the preconditions and the slot's counts.
    bool IsValid(bool combined) const;

    std::int32_t indexOnBoard_;
    std::int32_t slotNumber_;
    std::int32_t signalPath_;
    std::int32_t listedAt_ = 0;
    Enclosure* enclosure_;
    ConnectorSignalType signalType_;
    ConnectorDirection direction_;
    ConnectorType connectorType_;
    // The parts the name was last built from. While current, the name is
    // exactly what BuildName makes of them, so renaming an enclosure's
    // connectors again with the same parts (as each step of building a frame
    // does) leaves it as it is without composing it anew.
    struct BuiltName {
        ConnectorNameLead lead;
        std::int32_t numberByBoards = 0;
        bool severalPaths = false;
        bool current = false;
    } builtName_;
};

// A number with at least three digits ("007", "042", "123", "1234").
std::string ThreeDigitNumber(std::int32_t number);

}  // namespace qv
