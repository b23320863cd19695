/*
 * Binds the main window's own commands to operations on the document. Each entry in the registry
 * pairs a body, wrapped so that it starts a new command and runs guarded, with a rule that works
 * out the menu item's state whenever it is asked. The operations come from the caller, and one
 * left empty gets no entry. The stored closures hold plain pointers to the document and its
 * application, so both must outlive the registered commands.
 */
#include "ui/dialogs/logic/FrameCommands.h"

#include <vector>

#include "app/AppPorts.h"
#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ErrorResolution.h"
#include "ui/dialogs/logic/UiTexts.h"

namespace qv {

namespace {

std::size_t CountOfType(ZoDocument& document, ConfigNodeType type) {
    std::vector<ConfigNode*> nodes;
    document.GetNodesOfType(type, nodes);
    return nodes.size();
}

std::size_t VMNumberCount(const ZoDocument& document) {
    NumberList numbers;
    document.GetVirtualMatrixNumbers(numbers);
    return numbers.size();
}

}  // namespace

bool ToggleDisplayAccumulatedWarnings(ZoApp& app) {
    // The new value is worked out once and written to both places, so the preference and the
    // reporting option agree afterwards.
    const bool display = !app.GetBoolPreference(Pref::kDisplayAllWarnings);
    app.SetBoolPreference(Pref::kDisplayAllWarnings, display);
    ErrorResolutionRegistry::Instance().SetOption(kDisplayAllWarningsOption, display);
    return display;
}

void RegisterFrameCommands(ZoDocument& document, CommandRegistry& registry,
                           const FrameCommandOperations& operations) {
    ZoDocument* doc = &document;
    // A command of the window: a new command on the document, the body in
    // its guard, and with reportAfter the accumulated errors listed.
    const auto command = [doc](std::function<void()> body, bool reportAfter) {
        // Captures by value, since the closure is called long after this function and its locals
        // are gone.
        return [doc, body = std::move(body), reportAfter] {
            doc->BeginCommand();
            doc->RunGuarded(body);
            // ReportErrors runs only for commands that ask for it, and the status line changes
            // only when it answers true.
            if (reportAfter && doc->ReportErrors()) {
                doc->App().Frame().SetStatusText(ui_text::kErrorsAccumulated);
            }
        };
    };
    const auto rule = [doc](std::function<bool()> enabled) {
        return [doc, enabled = std::move(enabled)] {
            // The busy test comes first, so the document's nodes are not counted while it is busy.
            return CommandState{!doc->IsBusy() && enabled(), false, ""};
        };
    };

    if (operations.defineVMBreakaways) {
        registry.Register(frame_command::kDefineVMBreakaways,
                          command(operations.defineVMBreakaways, false), rule([doc] {
                              // Goes by the list of matrix numbers, whereas the join rule below
                              // counts the matrix nodes.
                              return doc->GetCurrentTab() == ZoDocument::kVirtualMatrixTab &&
                                     VMNumberCount(*doc) > 0;
                          }));
    }
    if (operations.joinVirtualMatrices) {
        registry.Register(frame_command::kJoinVirtualMatrices,
                          command(operations.joinVirtualMatrices, false), rule([doc] {
                              return doc->GetCurrentTab() == ZoDocument::kVirtualMatrixTab &&
                                     CountOfType(*doc, ConfigNodeType_VirtualMatrix) > 0;
                          }));
    }
    // Shared by both additions: one virtual matrix is not enough, and the current tab plays no
    // part.
    const auto twoVMs = [doc] { return CountOfType(*doc, ConfigNodeType_VirtualMatrix) >= 2; };
    if (operations.addDSRVM) {
        registry.Register(frame_command::kAddDSRVM, command(operations.addDSRVM, true),
                          rule(twoVMs));
    }
    if (operations.addAPRVM) {
        registry.Register(frame_command::kAddAPRVM, command(operations.addAPRVM, true),
                          rule(twoVMs));
    }
    ZoApp* app = &document.App();
    // Registered unconditionally and without the busy rule, so it stays enabled while the document
    // works. The check mark is read from the preference on each query.
    registry.Register(
        frame_command::kDisplayAccumulatedWarnings,
        command([app] { ToggleDisplayAccumulatedWarnings(*app); }, false),
        [app] { return CommandState{true, app->GetBoolPreference(Pref::kDisplayAllWarnings), ""}; });
}

}  // namespace qv
