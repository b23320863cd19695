/*
 * Reads the last-configuration record from enclosure devices and shows it. A single reader works
 * through a QvNetQuery scope owned by its caller, so the document-wide query asks its enclosures
 * over one scope, while the menu command opens its own for the selected enclosure. A failure to
 * reach the network is swallowed by the former and shown by the latter. Text from devices is
 * repaired before it is returned or displayed.
 */
#include "app/LastConfigurationCommands.h"

#include <exception>
#include <string>

#include "app/AppPorts.h"
#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/DisplayText.h"
#include "app/LinkTexts.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "model/BindTarget.h"
#include "model/ConfigNode.h"

namespace qv {

std::optional<EnclosureConfigurationDetails> ReadEnclosureConfigurationDetails(
    QvNetQuery& scope, const ConfigNode& enclosure) {
    const auto* target = dynamic_cast<const BindTarget*>(&enclosure);
    if (target == nullptr) return std::nullopt;
    // Local, so a refused read adds nothing to the application's error list.
    ExceptionAccumulator dropped;
    ApplicationDetails read;
    if (!scope.GetApplicationDetails(dropped, target->GetQvNetID(), read)) return std::nullopt;
    EnclosureConfigurationDetails details;
    details.enclosureName = ReplaceInvalidUtf8(enclosure.GetName());
    details.texts = {ReplaceInvalidUtf8(read.application), ReplaceInvalidUtf8(read.database),
                     ReplaceInvalidUtf8(read.configuredOn), ReplaceInvalidUtf8(read.fileName),
                     ReplaceInvalidUtf8(read.time)};
    return details;
}

std::vector<EnclosureConfigurationDetails> QueryEnclosureConfigurationDetails(ZoDocument& document) {
    std::vector<EnclosureConfigurationDetails> all;
    std::vector<ConfigNode*> enclosures;
    document.GetNodesOfType(ConfigNodeType_Enclosure, enclosures);
    // Leaves before a link scope is opened for nothing.
    if (enclosures.empty()) return all;
    // One scope serves the whole loop. If a read throws half way, the records already read are
    // still returned.
    try {
        QvNetQuery scope;
        for (const ConfigNode* enclosure : enclosures) {
            if (auto details = ReadEnclosureConfigurationDetails(scope, *enclosure)) {
                all.push_back(std::move(*details));
            }
        }
    } catch (const QvException&) {
        // No link: nobody answered.
    }
    return all;
}

ConfigNode* SelectedEnclosure(const ZoDocument& document) {
    ConfigNode* node = document.FindSelectedNode();
    return node != nullptr && node->GetNodeType() == ConfigNodeType_Enclosure ? node : nullptr;
}

void OnDisplayLastConfigDetails(ZoDocument& document) {
    document.RunGuarded([&] {
        ZoApp& app = document.App();
        app.SetBoolPreference(Pref::kDisplayLastConfigDetails,
                              !app.GetBoolPreference(Pref::kDisplayLastConfigDetails));
    });
}

void OnGetLastConfigurationInformation(ZoDocument& document) {
    document.RunGuarded([&] {
        if (document.RefuseWhenBusy()) return;
        // The update rule tests the same, but the handler keeps its own check because it
        // dereferences the result.
        const ConfigNode* enclosure = SelectedEnclosure(document);
        if (enclosure == nullptr) return;
        IPrompt& prompt = document.App().Prompt();
        // The link scope ends before any box waits for the person.
        std::string text;
        PromptIcon icon = PromptIcon::None;
        try {
            QvNetQuery scope;
            // A device that refuses the read is an ordinary answer, shown without an icon; the
            // information icon is kept for exceptions.
            const auto details = ReadEnclosureConfigurationDetails(scope, *enclosure);
            text = details ? FormatLastConfigurationDetails({*details})
                           : std::string(LinkText::kInformationUnavailable);
        } catch (const QvError& e) {
            text = std::string(LinkText::kNoNetworkCommunication) + e.GetText();
            icon = PromptIcon::Information;
        } catch (const OperationCancelled&) {
            // Passed on to keep the catch-all below from reporting a cancellation as a network
            // failure.
            throw;
        } catch (...) {
            text = LinkText::kNoNetworkCommunicationAnomalous;
            icon = PromptIcon::Information;
        }
        // The text taken from an exception has not been repaired yet, so the whole message is
        // repaired here.
        prompt.Message(ReplaceInvalidUtf8(text), icon);
    });
}

void RegisterLastConfigurationCommands(CommandRegistry& registry, ZoDocument& document) {
    ZoDocument* doc = &document;
    // Available even while the document is busy, because it flips a preference and leaves the
    // model alone; the mark shows the preference's value.
    registry.Register(
        CommandId::kDisplayLastConfigDetails, [doc] { OnDisplayLastConfigDetails(*doc); },
        [doc] {
            return CommandState{true, doc->App().GetBoolPreference(Pref::kDisplayLastConfigDetails), {}};
        });
    registry.Register(
        CommandId::kGetLastConfigurationInformation,
        [doc] { OnGetLastConfigurationInformation(*doc); },
        [doc] { return CommandState{!doc->IsBusy() && SelectedEnclosure(*doc) != nullptr, false, {}}; });
}

}  // namespace qv
