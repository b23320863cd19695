/*
 * Checks the names and QvNet IDs typed for nodes and asks again until an entry passes or the
 * person gives up. A name has to pass the typing rules, the stored length, the signal catalogue
 * and the model, in that order. Both asking loops judge the value they are given before or between
 * prompts, and each has its own fallback for a cancelled prompt: an error name, or the previous
 * ID. Editing an ID writes to the model first and only then rebuilds the views and marks the
 * document modified.
 */
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "app/HardwareCommands.h"
#include "app/HardwareTexts.h"
#include "app/QvNetIdEdit.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "foundation/TextHelpers.h"
#include "hwdb/SignalCatalogue.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/TypedText.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

// Six hex digits hold 24 bits, so 0xFFFFFF is the largest ID they can write.
constexpr int kQvNetIdDigits = 6;
// What a text in the wrong format stands for: an ID the check always refuses.
constexpr std::uint32_t kRefusedId = 0xFFFFFF;

}  // namespace

std::string GetIllegalCharactersText() { return ForbiddenNameCharsText(); }

bool HasIllegalCharacters(const std::string& name) { return HasForbiddenNameChar(name); }

bool IsLegalUniqueName(ZoDocument& document, const std::string& name) {
    return IsLegalUniqueName(document.GetModel(), name);
}

bool IsLegalUniqueName(const AbstractZoModel& model, const std::string& name) {
    // A name longer than is stored would be another name once saved.
    if (CheckTypedName(name) || !NameFits(name)) return false;
    const SignalCatalogue& signals = SignalCatalogue::Instance();
    // A name the catalogue knows as a signal is refused here, even if no node of the model bears
    // it.
    if (signals.IsStandardSignal(name)) return false;
    if (signals.IsTemporarySignal(name)) return false;
    return model.ValidateAbbreviations(name);
}

std::string AskUniqueLegalName(ZoDocument& document, std::string name) {
    for (;;) {
        // The placeholder counts as no name: it becomes empty, fails the test below and leads to
        // the prompt.
        if (name == HardwareText::kPlaceholderName) name.clear();
        // Judged as it will be stored, as the prompt's editor would hold it.
        name = FittedName(name);
        if (!name.empty() && IsLegalUniqueName(document, name)) return name;
        const std::optional<std::string> entered = AskGuarded(document, [&] {
            return document.App().Dialogs().InputText(HardwareText::kAskName, {});
        });
        // Cancel ends the loop with the error name, which has not been through the legality check.
        if (!entered) return HardwareText::kErrorName;
        name = *entered;
    }
}

bool IsQvNetAddressUnique(ZoDocument& document, std::uint32_t id) {
    return document.GetModel().ValidateAddresses(id);
}

// Zero ends the loop without a uniqueness check: a rejected ID of 0 comes back at once with no
// prompt, and a typed 0 is returned as it is.
std::uint32_t AskQvNetID(ZoDocument& document, std::uint32_t rejected, std::uint32_t previous) {
    IPrompt& prompt = document.App().Prompt();
    std::uint32_t current = rejected;
    bool accepted = false;
    bool formatError = false;
    while (current != 0 && !accepted) {
        // After a format error the question below has already told the person what was wrong, so
        // this message is left out once.
        if (!formatError) {
            prompt.Message(HardwareText::kIdInvalidOrReserved, PromptIcon::None,
                           HardwareText::kIdValidationCaption);
        }
        formatError = false;
        const std::optional<std::string> entered = AskGuarded(document, [&] {
            return document.App().Dialogs().InputText(HardwareText::kAskQvNetId, {});
        });
        if (!entered) return previous;
        std::string text = *entered;
        if (IsHexString(text, kQvNetIdDigits)) {
            current = ParseHexId(text);
        } else {
            Question question;
            question.text = HardwareText::kInvalidHexFormat;
            question.caption = HardwareText::kIdValidationCaption;
            question.buttons = QuestionButtons::OkCancel;
            question.icon = PromptIcon::None;
            question.unattended = PromptAnswer::Cancel;
            const PromptAnswer answer = prompt.Ask(question);
            if (answer != PromptAnswer::Ok && answer != PromptAnswer::Yes) return previous;
            // Any nonzero value keeps the loop going. This one is never returned: the next pass
            // either replaces it or returns the previous ID.
            current = kRefusedId;
            formatError = true;
            continue;
        }
        accepted = IsQvNetAddressUnique(document, current);
    }
    return current;
}

void EditQvNetID(ZoDocument& document, ConfigNode* node) {
    if (node == nullptr || document.RefuseWhenBusy() || !HasEditableQvNetID(*node)) return;
    const std::uint32_t current = CurrentQvNetID(*node);
    const std::optional<std::uint32_t> entered = AskGuarded(
        document, [&] { return document.App().Dialogs().EnterQvNetID(current); });
    if (!entered || *entered == current) return;
    const std::uint32_t id = CheckedQvNetID(document, *node, *entered);
    // The check may end with the current ID again; then nothing is written and the document is not
    // marked modified.
    if (id == current) return;
    SetQvNetID(document, *node, id);
    WaitCursor wait(document.App().Frame());
    document.UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::Rebuild));
    document.SetModifiedFlag(true);
}

}  // namespace qv
