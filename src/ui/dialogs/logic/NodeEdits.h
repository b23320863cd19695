#pragma once
// The edits of node properties made in the model trees (in-place labels) and
// in the property pane (the fields with Apply), and how the pane arranges
// its fields per node kind. Qt-free: the widgets hand in texts and render
// what comes back.

#include <cstdint>
#include <optional>
#include <string>

#include "app/ViewHint.h"
#include "model/Enumerations.h"
#include "model/TypedText.h"

namespace qv {

class ZoDocument;
struct PropertyPresentation;

// What the tree labels show and what an in-place edit changes.
enum class ZoTreeLabelMode : std::int32_t { Number = 0, Name = 1, Description = 2 };

// "Number", "Name", "Description", or "unrecognized".
std::string GetLabelModeName(std::int32_t mode);
// The longest label the mode takes, in bytes of UTF-8 (the label editor
// stops the typing there); 0 for no limit.
int LabelEditLimit(ZoTreeLabelMode mode);

// The result of one label edit.
struct LabelEditResult {
    bool accepted = false;
    // The text the item shows from now on; none: the item keeps its text.
    std::optional<std::string> itemText;
};

// Applies the edited label to the node of that key, with the name and
// address rules and their messages through the document's prompt. shown is
// the text the item showed when its editor opened. A name or description is
// first held to its length (FittedName), as its editor holds it, and the name
// rules judge what will be stored; a label confirmed as the item showed it
// (the whole text, or its start that the editor holds) changes nothing and
// says nothing, in every mode. An accepted edit marks the document modified
// and sends ZoViewHint_NodeChanged from the sender; a refused one changes
// nothing in the model and sends nothing.
LabelEditResult ApplyLabelEdit(ZoDocument& document, std::uint32_t nodeKey, ZoTreeLabelMode mode,
                               const std::string& text, const IDocumentListener* sender,
                               const std::string& shown);

// The six texts of the pane's form.
struct FormTexts {
    std::string name;
    std::string second;
    std::string description;
    std::string productId;
    std::string number;
    std::string kindTitle;
    friend bool operator==(const FormTexts&, const FormTexts&) = default;
};

// The longest name and description, in bytes of UTF-8 (kNameBytes).
inline constexpr std::size_t kNameLimit = kNameBytes;
inline constexpr std::size_t kDescriptionLimit = kDescriptionBytes;

// Apply: a field left as its editor showed the loaded text keeps the loaded
// text, however long; a changed one is held to its editor's length. Checks
// the entered texts against the loaded ones, writes them into
// the node selected in the current tab, stores them in the current tab's
// fields, sends ZoViewHint_NodeChanged from the sender and marks the
// document modified. Answers the form's texts after the checks (an offending
// text is back at its loaded value); none when the node could not be found
// (the "Node access error" box was shown).
std::optional<FormTexts> ApplyPropertyEdits(ZoDocument& document, PropertyPresentation& presentation,
                                            const FormTexts& loaded, FormTexts entered,
                                            const IDocumentListener* sender);

// The fields the pane shows for a node kind of a tab.
struct FieldArrangement {
    bool nameEnabled = true;
    bool secondShown = false;
    std::string secondLabel;
    bool numberShown = false;
    bool numberEnabled = true;
    bool kindTitleShown = true;
    bool actionShown = false;
    std::string actionCaption;
    friend bool operator==(const FieldArrangement&, const FieldArrangement&) = default;
};

// vmInMetaVM: the selected virtual matrix is a constituent of a meta VM.
FieldArrangement ArrangeFields(int tab, ConfigNodeType type, bool vmInMetaVM);

}  // namespace qv
