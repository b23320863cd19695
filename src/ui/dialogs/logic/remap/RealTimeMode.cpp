/*
 * Switches real-time mode on and off. Switching off only clears the mode; switching on asks first,
 * then pings the panel, downloads the configuration and sets the mode only if both steps added no
 * errors. Device calls go through the services' runner and report through the shared error
 * accumulator, so success is judged by comparing error counts. Exceptions end in ToggleRealTime as
 * a message.
 */
#include "ui/dialogs/logic/remap/RealTimeMode.h"

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/PushbuttonController.h"
#include "ui/dialogs/logic/remap/RemapKeysLogic.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv::ui::remap {

namespace T = remap_text;
using L = RemapKeysLogic;

std::string AlternateHex(std::uint32_t value) {
    if (value == 0) return "0";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    // Digits are taken from the lowest four bits and put in front, so 26 gives "a", then "1a", and
    // finally "0x1a".
    for (; value != 0; value >>= 4) digits.insert(digits.begin(), kDigits[value & 0xF]);
    return "0x" + digits;
}

namespace {

bool Agreed(IPrompt& prompt) {
    Question question;
    question.text = T::kRealTimeQuestion;
    question.buttons = QuestionButtons::YesNo;
    question.icon = PromptIcon::Warning;
    // Without a person to answer, the answer is No, so the mode is never turned on unattended.
    question.unattended = PromptAnswer::No;
    question.defaultNo = true;
    return prompt.Ask(question) == PromptAnswer::Yes;
}

void TurnOn(RemapKeysLogic& logic, IRealTimeDevice& device) {
    const RemapKeysServices& services = logic.Services();
    PushbuttonController& controller = logic.Controller();
    ExceptionAccumulator& errors = services.host.Errors();
    const std::uint32_t address = controller.GetQvNetID();

    std::string verifying = T::kVerifying;
    verifying.replace(verifying.find("%#x"), 3, AlternateHex(address));
    logic.SetPaneText(L::kPaneMessage, verifying);
    // The accumulator may already hold errors, so only a rise above this count is blamed on the
    // ping or the download.
    const int before = errors.Count(ErrorRating_Error);
    services.runner.Run([&] { device.Ping(errors, address, kRealTimePingTimeout); });
    if (errors.Count(ErrorRating_Error) > before) {
        services.host.ReportErrors();
        logic.SetPaneText(L::kPaneMessage, "");
        return;
    }
    logic.SetPaneText(L::kPaneConnection, T::kQvNetIdPrefix + HexIdString(address));
    logic.SetPaneText(L::kPaneMessage, "");
    services.host.ShowProgressBar(true);
    std::string syncing = T::kSyncing;
    syncing.replace(syncing.find("%s"), 2, controller.GetName());
    logic.SetPaneText(L::kPaneMessage, syncing);
    bool configured = false;
    try {
        services.runner.Run(
            [&] { configured = device.Configure(controller, errors, logic.Progress()); });
    } catch (...) {
        // An exception skips the normal ending, so the bar is hidden and the mode cleared here
        // before ToggleRealTime shows the message.
        services.host.ShowProgressBar(false);
        logic.SetRealTime(false);
        throw;
    }
    // A true result is not enough: an error recorded along the way also keeps the mode off.
    if (configured && errors.Count(ErrorRating_Error) == before) {
        // The LM-32 is rebooted after its download, before the mode is set.
        if (controller.GetRootNodeType() == ZoCoreRootNode_LM32Controller) {
            logic.RebootController();
        }
        logic.SetRealTime(true);
    } else {
        logic.SetPaneText(L::kPaneMessage, "");
        // The panel is not live: the connection pane says so again.
        logic.SetRealTime(false);
        services.host.ReportErrors();
    }
    services.host.ShowProgressBar(false);
}

}  // namespace

void ToggleRealTime(RemapKeysLogic& logic, IRealTimeDevice& device) {
    if (logic.RealTime()) {
        logic.SetRealTime(false);
        return;
    }
    IPrompt& prompt = logic.Services().prompt;
    if (!Agreed(prompt)) return;
    try {
        TurnOn(logic, device);
    } catch (const QvError& e) {
        prompt.Message(std::string(T::kRealTimeFailed) + e.GetText(), PromptIcon::Information);
    } catch (...) {
        prompt.Message(T::kRealTimeAnomalous, PromptIcon::Information);
    }
}

}  // namespace qv::ui::remap
