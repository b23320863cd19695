#include "model/Connector.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/Board.h"
#include "model/Enclosure.h"
#include "model/EnclosureError.h"
#include "model/EnclosureServices.h"
#include "model/NodeKeyEdits.h"
#include "model/Reporter.h"
#include "model/Slot.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::Connector;

// The longest a name can be past the enclosure's part: the longest signal
// type prefix, the longest direction, the number with its zeros, "." and
// the path.
constexpr std::size_t kMostNameTail = 8 + 4 + 13 + 1 + 11;

// Writes the number in decimal at out (11 characters at most) and answers
// the end.
char* PutDecimal(char* out, std::int32_t number) {
    if (number >= 0 && number < 10) {
        *out = static_cast<char>('0' + number);
        return out + 1;
    }
    return std::to_chars(out, out + 11, number).ptr;
}

// Writes the number with at least three digits ("007"; a number below 10
// or 100 gets its zeros also when it is negative, as "00-5"), at most 13
// characters, and answers the end.
char* PutThreeDigitNumber(char* out, std::int32_t number) {
    if (number >= 0 && number < 1000) {
        out[0] = static_cast<char>('0' + number / 100);
        out[1] = static_cast<char>('0' + number / 10 % 10);
        out[2] = static_cast<char>('0' + number % 10);
        return out + 3;
    }
    if (number < 10) {
        *out++ = '0';
        *out++ = '0';
    }
    return PutDecimal(out, number);
}

// The signal-type part of a connector's name.
constexpr std::string_view PrefixText(ConnectorSignalType type) {
    switch (type) {
        case ConnectorSignalType_Audio:
            return " A_";
        case ConnectorSignalType_Video:
            return " V_";
        case ConnectorSignalType_Sync:
            return " S_";
        case ConnectorSignalType_WideBand:
            return " WB_";
        case ConnectorSignalType_UltraWide:
            return " UW_";
        case ConnectorSignalType_HVSync:
            return " HV_";
        case ConnectorSignalType_Stereo:
            return " St_";
        case ConnectorSignalType_SerialDigital:
            return " SD_";
        case ConnectorSignalType_SerialDigitalAudio:
            return " DA_";
        case ConnectorSignalType_SD_SerialDigitalVideo:
            return " SDV_";
        case ConnectorSignalType_HD_SerialDigitalVideo:
            return " HDV_";
        case ConnectorSignalType_Firewire:
            return " FW_";
        case ConnectorSignalType_SVideo:
            return " SV_";
        case ConnectorSignalType_OpticalDigital:
            return " OD_";
        case ConnectorSignalType_OpticalVideo:
            return " OV_";
        case ConnectorSignalType_OpticalAudio:
            return " OA_";
        case ConnectorSignalType_USB:
            return " USB_";
        case ConnectorSignalType_DVI:
            return " DVI_";
        case ConnectorSignalType_422_X:
            return " 422_X_";
        case ConnectorSignalType_422_Y:
            return " 422_Y_";
        default:
            return " *_";
    }
}

// The direction part of a connector's name.
constexpr std::string_view DirectionText(ConnectorDirection direction) {
    switch (direction) {
        case ConnectorDirection_Input:
            return "IN_";
        case ConnectorDirection_Output:
            return "OUT_";
        default:
            return "None";
    }
}

// A part of a connector's name, padded with zeros to a whole block that is
// copied at once.
struct NamePart {
    std::array<char, 8> text{};
    std::size_t size = 0;
};

constexpr NamePart Padded(std::string_view text) {
    NamePart part;
    for (std::size_t i = 0; i < text.size(); ++i) part.text[i] = text[i];
    part.size = text.size();
    return part;
}

// The name parts by signal type (the last one for every type beyond the
// table) and by direction (the last one for every other direction).
constexpr std::size_t kTypedPrefixes = ConnectorSignalType_DigitalAV + 1;
constexpr auto kPrefixParts = [] {
    std::array<NamePart, kTypedPrefixes + 1> parts{};
    for (std::size_t t = 0; t <= kTypedPrefixes; ++t) {
        parts[t] = Padded(PrefixText(static_cast<ConnectorSignalType>(t)));
    }
    return parts;
}();
constexpr std::array<NamePart, 3> kDirectionParts = {
    Padded(DirectionText(ConnectorDirection_Input)),
    Padded(DirectionText(ConnectorDirection_Output)), Padded(DirectionText(ConnectorDirection_None))};

const NamePart& PrefixPart(ConnectorSignalType type) {
    const auto t = static_cast<std::size_t>(type);
    return kPrefixParts[t < kTypedPrefixes ? t : kTypedPrefixes];
}

const NamePart& DirectionPart(ConnectorDirection direction) {
    const auto d = static_cast<std::size_t>(direction);
    return kDirectionParts[d < 2 ? d : 2];
}

// Appends the part, a whole block that the buffer has room for, and answers
// the end of its text.
char* PutPart(char* out, const NamePart& part) {
    std::memcpy(out, part.text.data(), part.text.size());
    return out + part.size;
}

// The IO board prototype of the enclosure's slot, or null.
const IOBoard* SlotBoard(const Enclosure* enclosure, std::int32_t slotNumber) {
    if (!enclosure) return nullptr;
    const IOSlot* slot = enclosure->GetSlot(slotNumber);
    return slot ? dynamic_cast<const IOBoard*>(slot->GetBoard()) : nullptr;
}

// The type of the connector at the index on the board prototype.
ConnectorType ConnectorTypeOnBoard(const IOBoard* board, std::int32_t index) {
    if (!board) return ConnectorType_Unknown;
    if (board->GetConnectorType() != ConnectorType_Mixed) return board->GetConnectorType();
    const auto& types = board->GetConnectorTypes();
    if (!types || index < 0 || static_cast<std::size_t>(index) >= types->size()) {
        return ConnectorType_Unknown;
    }
    return (*types)[static_cast<std::size_t>(index)];
}

// The IO board prototype that the board id of the enclosure's slot names.
const IOBoard* SlotBoardPrototype(const Enclosure& enclosure, std::int32_t slotNumber) {
    const IOSlot* slot = enclosure.GetSlot(slotNumber);
    if (!slot) return nullptr;
    return dynamic_cast<const IOBoard*>(GetEnclosureServices().GetBoardPrototype(
        slot->GetBoardId(), enclosure.GetRootNodeType(), ConfigNodeType_IOBoard));
}

}  // namespace

std::string ThreeDigitNumber(std::int32_t number) {
    char digits[16];
    return std::string(digits, PutThreeDigitNumber(digits, number));
}

Connector::Connector(std::int32_t indexOnBoard, std::int32_t slotNumber, Enclosure* enclosure,
                     std::int32_t signalPath, ConnectorSignalType signalType,
                     ConnectorDirection direction, const std::string& name)
    : Connector(indexOnBoard, slotNumber, enclosure, signalPath, signalType, direction, name,
                nullptr, true) {}

Connector::Connector(std::int32_t indexOnBoard, std::int32_t slotNumber, Enclosure* enclosure,
                     std::int32_t signalPath, ConnectorSignalType signalType,
                     ConnectorDirection direction, const IOBoard* slotBoardPrototype)
    : Connector(indexOnBoard, slotNumber, enclosure, signalPath, signalType, direction,
                std::string_view("None"), slotBoardPrototype, false) {}

Connector::Connector(std::int32_t indexOnBoard, std::int32_t slotNumber, Enclosure* enclosure,
                     std::int32_t signalPath, ConnectorSignalType signalType,
                     ConnectorDirection direction, std::string_view name,
                     const IOBoard* slotBoardPrototype, bool lookUpPrototype)
    : ConfigNode(ConfigNode::NameText{name}),
      indexOnBoard_(indexOnBoard),
      slotNumber_(slotNumber),
      signalPath_(signalPath),
      enclosure_(enclosure),
      signalType_(signalType),
      direction_(direction),
      connectorType_(ConnectorType_Unknown) {
    if (!enclosure_) {
        throw EnclosureError(nullptr, EnclosureError::ErrorType_InvalidParentEnclosure,
                             QV_LOC(kFile), static_cast<const ConfigNode*>(this));
    }
    if (lookUpPrototype) slotBoardPrototype = SlotBoardPrototype(*enclosure_, slotNumber_);
    connectorType_ = ConnectorTypeOnBoard(slotBoardPrototype, indexOnBoard_);
}

const IOBoard* Connector::LookUpSlotBoardPrototype(const Enclosure& enclosure,
                                                   std::int32_t slotNumber) {
    return SlotBoardPrototype(enclosure, slotNumber);
}

void Connector::Accept(Reporter& reporter) {
    ConnectorReport report;
    report.indexOnBoard = static_cast<std::uint16_t>(indexOnBoard_);
    report.slotNumber = static_cast<std::uint16_t>(slotNumber_);
    report.normalizedNumber = GetNormalizedNumber();
    report.signalPath = signalPath_;
    report.connectorType = connectorType_;
    report.direction = direction_;
    report.signalType = signalType_;
    report.enclosureName = enclosure_ ? enclosure_->GetName() : std::string();
    report.nodeId = GetId();
    report.name = GetName();
    reporter.ReportConnector(report);
}

std::unique_ptr<ConfigNode> Connector::Clone() const {
    return std::unique_ptr<ConfigNode>(new Connector(*this));
}

bool Connector::SetName(const std::string& /*name*/) {
    BuildName();
    return false;
}

bool Connector::IsValid(bool combined) const {
    if (!enclosure_ || indexOnBoard_ < 0) return false;
    const IOSlot* slot = enclosure_->GetSlot(slotNumber_);
    if (!slot) return false;
    // Only the counts the direction needs are asked for.
    switch (direction_) {
        case ConnectorDirection_Input:
            return indexOnBoard_ < slot->GetInputCount(0);
        case ConnectorDirection_Output: {
            const std::int32_t outputs = slot->GetOutputCount(0);
            if (!combined) return indexOnBoard_ < outputs;
            const std::int32_t inputs = slot->GetInputCount(0);
            return indexOnBoard_ >= inputs && indexOnBoard_ < inputs + outputs;
        }
        default:
            return false;
    }
}

bool Connector::IsValidCombined() const { return IsValid(true); }

bool Connector::IsValidInOwnDirection() const { return IsValid(false); }

EnclosureRef* Connector::GetEnclosureRef() const { return enclosure_; }

std::int32_t Connector::GetNormalizedNumber() const {
    return enclosure_ ? enclosure_->GetNormalizedConnectorNumber(*this) : 0;
}

Matrix* Connector::GetMatrix() const {
    return enclosure_ ? enclosure_->GetMatrixOfConnector(*this) : nullptr;
}

bool Connector::SupportsSignalType(ConnectorSignalType type) const {
    const IOBoard* board = SlotBoard(enclosure_, slotNumber_);
    return board && board->SupportsSignalType(type, signalPath_);
}

const char* Connector::SignalTypePrefix(ConnectorSignalType type) {
    // The views are of whole literals, ended by their nul.
    return SignalTypePrefixText(type).data();
}

std::string_view Connector::SignalTypePrefixText(ConnectorSignalType type) {
    return PrefixText(type);
}

void Connector::BuildName() {
    if (!enclosure_) return;
    BuildName(enclosure_->GetName(),
              enclosure_->GetConnectorNumber(*this, ConnectorNumbering_ByBoards),
              enclosure_->GetSignalPathCount() > 1);
}

void Connector::BuildName(std::string_view enclosureLead, std::int32_t numberByBoards,
                          bool severalPaths) {
    if (RebuildName(ConnectorNameLead(enclosureLead), numberByBoards, severalPaths)) {
        CountNodeKeyEdit();
    }
}

bool Connector::RebuildName(const ConnectorNameLead& lead, std::int32_t numberByBoards,
                            bool severalPaths) {
    if (builtName_.current && builtName_.numberByBoards == numberByBoards &&
        builtName_.severalPaths == severalPaths && builtName_.lead == lead) {
        return false;
    }
    // Composed in place, whole blocks at a time, and stored only when it
    // differs: renaming every connector of an enclosure mostly finds the same
    // names, and making one is on the path of every board inserted.
    char buffer[ConnectorNameLead::kMostLength + 2 * sizeof(NamePart::text) + kMostNameTail];
    std::memcpy(buffer, lead.Padded(), ConnectorNameLead::kMostLength);
    char* out = buffer + lead.Size();
    out = PutPart(out, PrefixPart(signalType_));
    out = PutPart(out, DirectionPart(direction_));
    out = PutThreeDigitNumber(out, numberByBoards);
    if (severalPaths) {
        *out++ = '.';
        out = PutDecimal(out, signalPath_);
    }
    const bool changed =
        ReplaceStoredName(std::string_view(buffer, static_cast<std::size_t>(out - buffer)));
    builtName_.lead = lead;
    builtName_.numberByBoards = numberByBoards;
    builtName_.severalPaths = severalPaths;
    builtName_.current = true;
    return changed;
}

}  // namespace qv
