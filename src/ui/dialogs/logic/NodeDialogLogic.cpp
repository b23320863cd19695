/*
 * Prepares the state of four small dialogs and turns what the user leaves in them into an answer.
 * Constructors fill the controls or pages once from the model or the caller's data; the OK and
 * parse methods then validate or look up the result without changing the model. An optional
 * without a value means there is no answer to act on.
 */
#include "ui/dialogs/logic/NodeDialogLogic.h"

#include <algorithm>
#include <numeric>

#include "app/HardwareTexts.h"
#include "foundation/TextHelpers.h"
#include "model/ConfigNode.h"
#include "modelaccess/AbstractZoModel.h"
#include "modelaccess/BuildDecorator.h"
#include "ui/dialogs/logic/NodeDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

InputBoxLogic::InputBoxLogic(const std::string& prompt, const std::string& initial) {
    state_[kPrompt].text = prompt;
    state_[kText].text = initial;
}

ReadBack<std::string> InputBoxLogic::OnOk(const std::string& text) const {
    return ReadText(text, kMaxLength);
}

QvNetIdLogic::QvNetIdLogic(std::uint32_t id) { state_[kText].text = HexIdString(id); }

std::optional<std::uint32_t> QvNetIdLogic::Parse(std::string text) {
    constexpr int kDigits = 6;
    if (!IsHexString(text, kDigits)) return std::nullopt;
    // Fills up with leading zeros to six digits, so "1A2" is parsed as "0001A2". The min keeps the
    // unsigned subtraction from wrapping on a longer text.
    std::string padded(static_cast<std::size_t>(kDigits) - std::min<std::size_t>(text.size(), kDigits),
                       '0');
    padded += text;
    return ParseHexId(padded);
}

std::string NodeDeleteLogic::CategoryTitle(std::int32_t category) {
    switch (category) {
        case 1: return T::kEnclosuresTab;
        case 2: return T::kVirtualMatricesTab;
        case 3: return T::kBoundNodesTab;
        case 4: return T::kControllersTab;
        // An unknown category gives an untitled page, not an error.
        default: return {};
    }
}

NodeDeleteLogic::NodeDeleteLogic(const DeleteImpact& impact) {
    if (impact.categories.empty()) {
        // Nothing requested: one page with every impacted node, so the person
        // sees what goes before confirming.
        Page page{T::kImpactedNodesTab, HardwareText::kNoExplanation, {}};
        for (const ConfigNode* node : impact.nodes) {
            if (node) page.names.push_back(node->GetName());
        }
        pages_.push_back(std::move(page));
        return;
    }
    for (std::size_t i = 0; i < impact.categories.size(); ++i) {
        const auto category = static_cast<std::int32_t>(impact.categories[i]);
        // Explanations pair with categories by position; a category beyond their end gets an empty
        // one.
        Page page{CategoryTitle(category),
                  i < impact.explanations.size() ? impact.explanations[i] : std::string(), {}};
        for (const ConfigNode* node : impact.nodes) {
            // The category number is compared with the node type itself, so a node of a type not
            // requested appears on no page. A category without matching nodes still gets its page.
            if (node && static_cast<std::int32_t>(node->GetNodeType()) == category) {
                page.names.push_back(node->GetName());
            }
        }
        pages_.push_back(std::move(page));
    }
}

// The upcast needs the decorator's full definition, which is included here.
const AbstractZoModel& ModelBehind(BuildDecorator& builder) { return builder; }

BindToEnclosureLogic::BindToEnclosureLogic(const AbstractZoModel& model, const ConfigNode* device) {
    state_[kDevice].text = device ? device->GetName() : std::string(T::kInvalidDevice);
    state_[kDevice].enabled = false;
    NodeList enclosures;
    model.GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    std::vector<const ConfigNode*> sorted(enclosures.begin(), enclosures.end());
    // Stable, so enclosures with equal labels keep the model's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ConfigNode* a, const ConfigNode* b) {
        return LabelLess(a->GetName(), b->GetName());
    });
    ControlState& list = state_[kEnclosures];
    for (const ConfigNode* enclosure : sorted) {
        list.rows.push_back(enclosure->GetName());
        // Filled in step with the rows: the position of a row is the position of its id, which
        // OnOk() relies on.
        ids_.push_back(enclosure->GetId());
    }
    const bool any = !ids_.empty();
    // The first enclosure is preselected; -1 stands for none, and OK is then disabled too.
    list.selection = any ? 0 : -1;
    list.enabled = any;
    state_[kOk].text = T::kBindDeviceButton;
    state_[kOk].enabled = any;
}

void BindToEnclosureLogic::OnSelect(int entry) {
    // An entry outside the list leaves the earlier choice standing, so the selection stays a valid
    // index into the ids.
    if (entry < 0 || entry >= static_cast<int>(ids_.size())) return;
    state_[kEnclosures].selection = entry;
}

std::optional<std::uint32_t> BindToEnclosureLogic::OnOk() const {
    const ControlState* list = state_.Find(kEnclosures);
    if (!list || list->selection < 0) return std::nullopt;
    return ids_[static_cast<std::size_t>(list->selection)];
}

}  // namespace qv::ui
