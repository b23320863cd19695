/*
 * Applies what the user types in a tree label or the property form to a configuration node. Both
 * paths find the node, stop when the document refuses because it is busy, hold changed texts to
 * the editor's limits and refuse illegal or taken names before anything is written. A label edit
 * changes one text or number and reports what the item should show. A form edit corrects each
 * field separately, writes the whole set through a record of the node's type, and copies it to the
 * presentation. Successful edits mark the document modified and notify its views; the field
 * arrangement decides which form fields a node type gets.
 */
#include "ui/dialogs/logic/NodeEdits.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "app/HardwareCommands.h"
#include "app/HardwareTexts.h"
#include "app/QvNetIdEdit.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/AbstractController.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/IVirtualMatrix.h"
#include "model/LocalPreset.h"
#include "model/MetaVM.h"
#include "model/RootNode.h"
#include "model/TypedText.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ZoModel.h"
#include "ui/dialogs/logic/DialogState.h"
#include "ui/dialogs/logic/PropertyPresentation.h"
#include "ui/dialogs/logic/ViewTexts.h"

namespace qv {
namespace {

namespace vt = view_text;
// Six hexadecimal digits reach up to 0xFFFFFF, 24 bits.
constexpr int kQvNetIdDigits = 6;
// The "0x" prefix and six digits.
constexpr std::size_t kLongestAddressText = 8;
// VM numbers are 16 bits.
constexpr std::int64_t kMaxVMNumber = 0xFFFF;

// A text of digits only: the only number a number field or label takes.
bool IsDecimal(const std::string& text) {
    // The test for empty is needed because all_of is true for an empty text. Signs, blanks and
    // points fail too.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Tip(ZoDocument& document, const std::string& text, PromptIcon icon = PromptIcon::None) {
    document.App().Prompt().Message(text, icon, vt::kHelpTip);
}

std::string IllegalCharactersMessage() {
    return std::string(vt::kIllegalCharacters) + GetIllegalCharactersText();
}

// Why a typed name or text cannot be taken: a character forbidden in names,
// or one that a configuration file cannot hold; none when it can be taken.
std::optional<std::string> TypedTextRefusal(const std::string& text) {
    return TypedNameRefusal(text, IllegalCharactersMessage());
}

// Another channel of the same VM and direction holds the name: a file read
// back would give the later one its default name instead.
bool ChannelNameTaken(ZoDocument& document, const ConfigNode& node, const std::string& name) {
    // Only channels are held to this rule; for any other node no name counts as taken here.
    const auto* channel = dynamic_cast<const VirtualChannel*>(&node);
    if (channel == nullptr) return false;
    NodeList vms;
    document.GetModel().GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (const ConfigNode* vmNode : vms) {
        const auto* vm = dynamic_cast<const VirtualMatrix*>(vmNode);
        if (vm == nullptr) continue;
        for (const ChannelDirection direction :
             {ChannelDirection::Source, ChannelDirection::Destination}) {
            const VirtualMatrix::Channels& channels = vm->GetChannels(direction);
            // Finds the list by the identity of the channel object, not by its name or number.
            const auto is = [channel](const auto& held) { return held.get() == channel; };
            if (std::none_of(channels.begin(), channels.end(), is)) continue;
            // The first list that holds the channel settles the answer. A source and a destination
            // of one VM may therefore both be called "CAM 1", but two sources may not.
            return std::any_of(channels.begin(), channels.end(), [&](const auto& held) {
                return held.get() != channel && held->GetChannelName() == name;
            });
        }
    }
    return false;
}

// The text is the stored one as its editor, held to limit bytes, shows it.
bool UnchangedInEditor(const std::string& text, const std::string& stored, std::size_t limit) {
    // With a limit of 5, a stored "Studio" is shown as "Studi"; confirming "Studi" counts as no
    // change, so the caller can keep the whole text.
    return text == stored || text == FittedText(stored, limit);
}

ConfigNode* LookupOrShow(ZoDocument& document, std::uint32_t key) {
    try {
        // Lookup answers a missing node by throwing, never by null, so the catch below turns it
        // into a message and a null pointer. The pointer is borrowed; the caller must not delete
        // it.
        return &ConfigNode::Lookup(key);
    } catch (const QvError& error) {
        document.App().Prompt().Message(error.GetText(), PromptIcon::Error, vt::kNodeAccessError);
        return nullptr;
    }
}

// The node the tree selects (ZoDocument::FindSelectedNode); a key that
// names no node is shown as LookupOrShow shows it.
ConfigNode* SelectedOrShow(ZoDocument& document) {
    ConfigNode* node = LookupOrShow(document, document.GetSelectedNodeKey());
    // The key can name a node that is not the one the document holds selected. That case gives
    // null without a message, unlike a key that names nothing.
    return node != nullptr && node == document.FindSelectedNode() ? node : nullptr;
}

// Number mode: a QvNet address or a VM number. Answers false when the node
// takes no number (the caller says so); true with an item text when the edit
// took, without one when it was refused with its own message.
bool ApplyNumberLabel(ZoDocument& document, ConfigNode& node, const std::string& text,
                      LabelEditResult& result) {
    switch (node.GetNodeType()) {
        case ConfigNodeType_Enclosure:
        case ConfigNodeType_Bindable:
        case ConfigNodeType_Controller: {
            // Falls through to the caller's general error message, as nothing has been shown yet.
            if (!HasEditableQvNetID(node)) return false;
            if (text.find("0x") == std::string::npos) {
                Tip(document, vt::kNeedPrefix, PromptIcon::Information);
                return true;  // refused, the message said why
            }
            // Tested before the digits, so a text such as "0x1234567" gets the message about its
            // length.
            if (text.size() > kLongestAddressText) {
                Tip(document, vt::kTooManyDigits, PromptIcon::Information);
                return true;  // refused, the message said why
            }
            // The first two characters go whatever they are, so the text must
            // begin with "0x": the rest is digits only ("ab0x12" is no
            // address, nor is "120x").
            std::string digits = text.substr(2);
            // The text contains "0x", so it has at least two characters and substr above cannot
            // throw. For "ab0x12" the rest is "0x12", whose x fails here. The cast matters because
            // isxdigit is undefined for negative char values.
            const bool onlyDigits =
                std::all_of(digits.begin(), digits.end(),
                            [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
            if (!onlyDigits || !IsHexString(digits, kQvNetIdDigits)) {
                Tip(document, vt::kOnlyHex, PromptIcon::Information);
                return true;  // refused, the message said why
            }
            const std::uint32_t current = CurrentQvNetID(node);
            // The check may answer with another id than the typed one, so the answer is what gets
            // stored and shown.
            const std::uint32_t id = CheckedQvNetID(document, node, ParseHexId(digits));
            // With a current id of 0x12 and 0x34 typed, an answer of 0x12 means the edit was given
            // up. Typing the current id again does not count as that, since the answer then equals
            // the typed id.
            if (id != ParseHexId(digits) && id == current) {
                // Refused and cancelled: the label keeps its text, nothing changes.
                result.itemText.reset();
                return true;
            }
            SetQvNetID(document, node, id);
            result.itemText = HexIdString(id);
            return true;
        }
        case ConfigNodeType_VirtualMatrix: {
            auto* vm = dynamic_cast<IVirtualMatrix*>(&node);
            if (vm == nullptr) return false;
            // The order matters: only a text of digits is parsed. "65535" is taken, "65536" and
            // "-1" are refused.
            if (!IsDecimal(text) || ParseDecimal(text) > 0xFFFF) {
                Tip(document, vt::kNumberNotDecimal, PromptIcon::Information);
                result.itemText.reset();
                return true;
            }
            vm->SetNumber(ParseDecimal(text) & 0xFFFFu);
            result.itemText = text;
            return true;
        }
        case ConfigNodeType_VirtualChannel:
            // Another channel's name is refused here as in the Name mode.
            if (text != node.GetName() && ChannelNameTaken(document, node, FittedName(text))) {
                Tip(document, vt::kUniqueNameRequired);
                result.itemText.reset();
                return true;  // refused, the message said why
            }
            // This mode edits a channel's node name, cut to the name limit. When the node refuses
            // it, the item goes back to the stored name and false leads to the caller's error
            // message.
            if (node.SetName(FittedName(text))) {
                result.itemText = FittedName(text);
                return true;
            }
            result.itemText = node.GetName();
            return false;
        default:
            return false;
    }
}

}  // namespace

std::string GetLabelModeName(std::int32_t mode) {
    // The mode is a plain integer, so values outside the three known modes can arrive and get a
    // text of their own.
    switch (mode) {
        case 0: return vt::kLabelModeNumber;
        case 1: return vt::kLabelModeName;
        case 2: return vt::kLabelModeDescription;
        default: return vt::kLabelModeUnrecognized;
    }
}

int LabelEditLimit(ZoTreeLabelMode mode) {
    switch (mode) {
        case ZoTreeLabelMode::Name: return static_cast<int>(kNameLimit);
        case ZoTreeLabelMode::Description: return static_cast<int>(kDescriptionLimit);
        // 0 means no limit: number texts are checked for length and range when they are applied.
        default: return 0;
    }
}

LabelEditResult ApplyLabelEdit(ZoDocument& document, std::uint32_t nodeKey, ZoTreeLabelMode mode,
                               const std::string& typed, const IDocumentListener* sender,
                               const std::string& shown) {
    LabelEditResult result;
    // The cut text is what gets stored, but the test for "unchanged" below needs the text exactly
    // as typed.
    const int limit = LabelEditLimit(mode);
    const std::string text = limit > 0 ? FittedText(typed, static_cast<std::size_t>(limit))
                                       : typed;
    ConfigNode* node = LookupOrShow(document, nodeKey);
    // A result returned untouched means the edit was not accepted and gives no new item text.
    if (node == nullptr) return result;
    if (document.RefuseWhenBusy()) return result;
    auto* root = dynamic_cast<RootNode*>(node);
    // The editor confirmed as the item showed it (whole, or the start of it
    // that the editor holds) changes nothing, whatever the mode shows: a
    // channel's node name in the Number mode, its name for a missing label
    // in the Description mode. What is stored stays whole.
    if (typed == shown ||
        (limit > 0 && UnchangedInEditor(typed, shown, static_cast<std::size_t>(limit)))) {
        return result;
    }
    // Runs before the switch, so it covers each mode, and before any write, so a refusal leaves
    // the node as it was.
    if (const auto refusal = TypedTextRefusal(text)) {
        result.itemText = node->GetName();
        Tip(document, *refusal);
        return result;
    }
    // Root nodes must have a name that is unique in the model; for the others only sibling
    // channels matter. The Number mode makes its own channel test in ApplyNumberLabel().
    if (mode == ZoTreeLabelMode::Name &&
        (root != nullptr ? !IsLegalUniqueName(document, text)
                         : ChannelNameTaken(document, *node, text))) {
        result.itemText = node->GetName();
        Tip(document, vt::kUniqueNameRequired);
        return result;
    }
    bool accepted = false;
    switch (mode) {
        case ZoTreeLabelMode::Number:
            accepted = ApplyNumberLabel(document, *node, text, result);
            // True without an item text means a refusal that has shown its own message. Going on
            // would mark an unchanged document as modified.
            if (accepted && !result.itemText) return result;  // nothing changed
            break;
        case ZoTreeLabelMode::Name:
            accepted = node->SetName(text);
            // When the node refuses the name, the item shows the stored one again and the general
            // error message follows below.
            result.itemText = accepted ? text : node->GetName();
            if (auto* enclosure = dynamic_cast<Enclosure*>(node);
                enclosure != nullptr && node->GetNodeType() == ConfigNodeType_Enclosure) {
                enclosure->RebuildConnectorLists();
            }
            break;
        case ZoTreeLabelMode::Description:
            // A root keeps this text as its abbreviation, a channel as its label. A node that is
            // neither stays not accepted and ends in the error message.
            if (root != nullptr) {
                root->SetAbbreviation(text);
                accepted = true;
            } else if (auto* channel = dynamic_cast<VirtualChannel*>(node)) {
                channel->SetLabel(text);
                accepted = true;
            }
            if (accepted) result.itemText = text;
            break;
    }
    if (!accepted) {
        Tip(document, vt::kErrorChangingName);
        return result;
    }
    // Reached only once the node has taken the edit, so refusals neither set the modified flag nor
    // notify the views.
    result.accepted = true;
    document.SetModifiedFlag(true);
    document.UpdateAllViews(sender, ZoViewHint(ZoViewHintKind::NodeChanged, nodeKey));
    return result;
}

namespace {

// The texts into the node's record and through its own operation.
void WriteBack(ConfigNode& node, const FormTexts& texts, std::uint16_t number) {
    // The node type picks the record and the cast confirms the class; when the two disagree, or
    // the type has no case, nothing is written.
    switch (node.GetNodeType()) {
        case ConfigNodeType_Enclosure:
            if (auto* enclosure = dynamic_cast<Enclosure*>(&node)) {
                EnclosureReport record;
                record.name = texts.name;
                record.description = texts.description;
                record.serialNumber = texts.productId;
                enclosure->SetProperties(record);
            }
            break;
        case ConfigNodeType_VirtualMatrix:
            if (auto* vm = dynamic_cast<VirtualMatrix*>(&node)) {
                VMReportHead record;
                record.name = texts.name;
                record.abbreviation = texts.description;
                record.number = number;
                vm->ApplyProperties(record);
            }
            break;
        case ConfigNodeType_Bindable:
        case ConfigNodeType_Controller: {
            auto* bindable = dynamic_cast<BindableNode*>(&node);
            if (bindable == nullptr) break;
            BindableReport record;
            record.name = texts.name;
            record.abbreviation = texts.description;
            record.serialNumber = texts.productId;
            // The form does not edit the kind, id and version. They are copied from the node so
            // that the record carries its present values and not defaults.
            record.kind = bindable->GetRootNodeType();
            record.qvNetId = bindable->GetQvNetID();
            record.nodeId = bindable->GetId();
            record.versionText = bindable->GetVersionText();
            // Bindable nodes and controllers share the record but take it through different
            // operations.
            if (node.GetNodeType() == ConfigNodeType_Bindable) {
                bindable->ApplyReport(record);
            } else if (auto* controller = dynamic_cast<AbstractController*>(&node)) {
                controller->SetProperties(record);
            }
            break;
        }
        case ConfigNodeType_VirtualChannel:
            if (auto* channel = dynamic_cast<VirtualChannel*>(&node)) {
                VirtualChannelReport record;
                record.channelName = texts.name;
                // A channel has two names: the form's name field holds the channel name and the
                // second field the node name.
                record.nodeName = texts.second;
                record.label = texts.description;
                // The number comes from the channel and not from the form, where ArrangeFields()
                // disables the field for channels.
                record.number = channel->GetNumber();
                channel->Assign(record);
            }
            break;
        case ConfigNodeType_LocalPreset:
            if (auto* preset = dynamic_cast<LocalPreset*>(&node)) {
                LocalPresetReport record;
                record.name = texts.name;
                record.label = texts.description;
                record.number = static_cast<std::uint16_t>(preset->GetNumber());
                // The switches and disconnects are read from the preset into the record first, so
                // it goes back with the preset's own content beside the new name and label.
                preset->GetSwitches(record.switches);
                preset->GetInputDisconnects(record.inputDisconnects);
                preset->SetNameAndLabel(record);
            }
            break;
        case ConfigNodeType_MSRVM:
        case ConfigNodeType_LoopingVM:
            if (auto* meta = dynamic_cast<MetaVM*>(&node)) {
                VMReportHead record;
                record.name = texts.name;
                record.abbreviation = texts.description;
                // As for a virtual matrix, the number is the one the caller has checked.
                record.number = number;
                meta->ApplyProperties(record);
            }
            break;
        default:
            break;
    }
}

bool HasNumberField(ConfigNodeType type) {
    // The types whose number the user may edit. ArrangeFields() must agree: it shows the number
    // for channels and presets as well, but disabled.
    return type == ConfigNodeType_VirtualMatrix || type == ConfigNodeType_MSRVM ||
           type == ConfigNodeType_LoopingVM;
}

}  // namespace

std::optional<FormTexts> ApplyPropertyEdits(ZoDocument& document, PropertyPresentation& presentation,
                                            const FormTexts& loaded, FormTexts entered,
                                            const IDocumentListener* sender) {
    ConfigNode* node = SelectedOrShow(document);
    if (node == nullptr) return std::nullopt;
    if (document.RefuseWhenBusy()) return std::nullopt;
    // A field left as its editor showed it keeps the stored text, however
    // long; a changed one is held to what the editor would have taken.
    for (auto [text, previous, limit] :
         {std::tuple{&entered.name, &loaded.name, kNameLimit},
          std::tuple{&entered.second, &loaded.second, kNameLimit},
          std::tuple{&entered.description, &loaded.description, kDescriptionLimit}}) {
        *text = UnchangedInEditor(*text, *previous, limit) ? *previous : FittedText(*text, limit);
    }
    IPrompt& prompt = document.App().Prompt();
    // A blank name does not end the edit: the loaded name returns and the other fields are still
    // applied.
    if (entered.name.empty()) {
        prompt.Message(vt::kBlankName, PromptIcon::Warning, vt::kModifyPropertyHelpTip);
        entered.name = loaded.name;
    }
    // Gives the function an answer even if the guarded block should stop before it sets the final
    // texts.
    FormTexts result = entered;
    document.RunGuarded([&] {
        document.BeginCommand();
        // The cases exclude one another: an illegal name is put back at once, a changed root name
        // is settled by asking the user, and a changed channel name is compared with its siblings.
        // An unchanged name skips the last two, or it could clash with itself.
        if (const auto refusal = TypedTextRefusal(entered.name)) {
            entered.name = loaded.name;
            Tip(document, *refusal);
        } else if (entered.name != loaded.name && dynamic_cast<RootNode*>(node) != nullptr) {
            entered.name = AskUniqueLegalName(document, entered.name);
            // This reserved text is the answer that no name was settled, so it must never be
            // stored as one.
            if (entered.name == HardwareText::kErrorName) entered.name = loaded.name;
        } else if (entered.name != loaded.name && ChannelNameTaken(document, *node, entered.name)) {
            entered.name = loaded.name;
            Tip(document, vt::kUniqueNameRequired);
        }
        // Each field is judged alone, so a forbidden character in the description does not cost
        // the user a new product id. The pairs hold pointers, so the assignment below changes the
        // entered texts themselves.
        for (auto [text, previous] : {std::pair{&entered.second, &loaded.second},
                                      std::pair{&entered.description, &loaded.description},
                                      std::pair{&entered.productId, &loaded.productId}}) {
            const auto refusal = TypedTextRefusal(*text);
            if (!refusal) continue;
            *text = *previous;
            Tip(document, *refusal);
        }
        const ConfigNodeType type = node->GetNodeType();
        if (HasNumberField(type) && !IsDecimal(entered.number)) {
            // "12a" is no number: the loaded one stays.
            Tip(document, vt::kNumberNotDecimal);
            entered.number = loaded.number;
        } else if (HasNumberField(type)) {
            // A number beyond 16 bits is refused, not cut: the loaded one stays.
            const auto read = ui::ReadInteger(entered.number, 0, kMaxVMNumber);
            // "65535" passes; "70000" shows the reader's refusal and the loaded number returns.
            if (!read) {
                prompt.Message(read.refusal, PromptIcon::Warning);
                entered.number = loaded.number;
            }
        }
        // For types without a number field this value is computed too, but WriteBack() does not
        // use it.
        const auto number = static_cast<std::uint16_t>(ParseDecimal(entered.number) & 0xFFFFu);
        // Taken after the corrections, so the caller gets the texts that are handed to the node
        // and can show them in the form.
        result = entered;
        WriteBack(*node, entered, number);
        const int tab = document.GetCurrentTab();
        // The tab indexes the array of fields; a negative one would turn into a huge index in the
        // cast.
        if (tab >= 0 && tab < PropertyPresentation::kTabCount) {
            PropertyFields& fields = presentation.fields[static_cast<std::size_t>(tab)];
            fields.name = entered.name;
            fields.second = entered.second;
            fields.description = entered.description;
            fields.productId = entered.productId;
            fields.number = entered.number;
        }
        document.UpdateAllViews(sender, ZoViewHint(ZoViewHintKind::NodeChanged, node->GetId()));
        document.SetModifiedFlag(true);
        // Comes last, so errors gathered during the write and the view updates are announced
        // together.
        if (document.ReportErrors()) document.AnnounceErrors(true);
    });
    return result;
}

FieldArrangement ArrangeFields(int tab, ConfigNodeType type, bool vmInMetaVM) {
    FieldArrangement arrangement;
    // Showing the second field and labelling it go together, so no case can show it without a
    // caption.
    const auto second = [&](const char* label) {
        arrangement.secondShown = true;
        arrangement.secondLabel = label;
    };
    if (tab == 0) {
        switch (type) {
            case ConfigNodeType_Bindable: second(vt::kParentLabel); break;
            case ConfigNodeType_Controller: second(vt::kLocationLabel); break;
            case ConfigNodeType_SerialPort: arrangement.nameEnabled = false; break;
            case ConfigNodeType_IOSlot:
                second(vt::kBoardIdLabel);
                // A slot shows its board id in the second field, while the name stays visible but
                // cannot be edited.
                arrangement.kindTitleShown = false;
                arrangement.nameEnabled = false;
                break;
            default: break;
        }
    } else if (tab == 1) {
        switch (type) {
            case ConfigNodeType_VirtualMatrix:
                arrangement.numberShown = true;
                second(vt::kVMSizeLabel);
                // A VM that belongs to a meta VM gets no button for managing groupings.
                if (!vmInMetaVM) {
                    arrangement.actionShown = true;
                    arrangement.actionCaption = vt::kManageGroupings;
                }
                break;
            case ConfigNodeType_VirtualChannel:
            case ConfigNodeType_LocalPreset:
                arrangement.numberShown = true;
                // Shown for reading only; WriteBack() takes the number of these nodes from the
                // node itself.
                arrangement.numberEnabled = false;
                break;
            case ConfigNodeType_MSRVM:
            case ConfigNodeType_LoopingVM:
                arrangement.numberShown = true;
                second(vt::kVMSizeLabel);
                break;
            default: break;
        }
    }
    // Other tabs and types keep the defaults of the arrangement.
    return arrangement;
}

}  // namespace qv
