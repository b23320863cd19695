/*
 * Carries out the menu commands of the key remapping dialog. The constructor registers a handler
 * for each command id with the logic; password and real-time commands go to their own code, the
 * rest change the key records and the single-bus mode here. The whole-panel shortcuts pass their
 * change to PanelCommand, which applies it to the records first and, in real-time mode, then sends
 * the result to the panel. Key positions count from 0 and channels from 1, so the layouts add 1
 * throughout.
 */
#include "ui/dialogs/logic/remap/RemapCommands.h"

#include <algorithm>

#include "foundation/ExceptionAccumulator.h"
#include "model/PushbuttonController.h"
#include "model/RemapButton.h"
#include "model/VirtualMatrix.h"
#include "ui/dialogs/logic/remap/RemapKeysLogic.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv::ui::remap {

namespace T = remap_text;
using L = RemapKeysLogic;

namespace {

// The default layout of one panel kind: the first vmKeys keys select virtual matrices, then come
// the source keys and then the destination keys.
struct JWLayout {
    ZoCoreRootNode kind;
    int sources;
    int destinations;
    int vmKeys;
};

constexpr JWLayout kJWLayouts[] = {
    {ZoCoreRootNode_8x4JWController, 8, 4, 8},
    {ZoCoreRootNode_8x8JWController, 8, 8, 8},
    {ZoCoreRootNode_12x8JWController, 12, 8, 8},
};

// A menu command with its split into source and destination keys; each pair in the table adds up
// to 32 keys.
struct Layout {
    int id;
    int sources;
    int destinations;
};

constexpr Layout kLayouts[] = {
    {cmd::k4x28, 4, 28},   {cmd::k8x24, 8, 24},   {cmd::k12x20, 12, 20},
    {cmd::k20x12, 20, 12}, {cmd::k24x8, 24, 8},   {cmd::k28x4, 28, 4},
};

}  // namespace

RemapCommands::RemapCommands(RemapKeysLogic& logic, IRealTimeDevice& device,
                             std::function<void(int)> appCommand)
    : logic_(logic),
      device_(device),
      appCommand_(std::move(appCommand)),
      menuBar_(RemapMenuBar(logic.Kind(), logic.RealTime())),
      password_(logic),
      keys_(logic) {
    logic_.RegisterCommand(cmd::kSingleBus, [this] { SingleBus(); });
    logic_.RegisterCommand(cmd::kXY, [this] { XY(); });
    logic_.RegisterCommand(cmd::kSetPassword, [this] { password_.Start(); });
    logic_.RegisterCommand(L::kPasswordOk, [this] { password_.Accept(); });
    logic_.RegisterCommand(L::kPasswordEsc, [this] { password_.Escape(); });
    logic_.RegisterCommand(cmd::kRealTime, [this] { ToggleRealTime(logic_, device_); });
    logic_.RegisterCommand(cmd::kDefault, [this] {
        // Kinds with an XY layout take theirs from kJWLayouts; the others get 16 sources followed
        // by 16 destinations.
        if (IsXYKind(logic_.Kind())) {
            LayOutJWPanel();
        } else {
            LayOutSourcesAndDestinations(16, 16);
        }
    });
    logic_.RegisterCommand(cmd::kAllSources, [this] { AllSources(); });
    logic_.RegisterCommand(cmd::kAllDestinations, [this] { AllDestinations(); });
    logic_.RegisterCommand(cmd::kAllNone, [this] { AllNone(); });
    for (const Layout& layout : kLayouts) {
        logic_.RegisterCommand(layout.id, [this, layout] {
            LayOutSourcesAndDestinations(layout.sources, layout.destinations);
        });
    }
    const std::pair<int, int> macros[] = {{cmd::kAdd2Macros, 2},
                                          {cmd::kAdd4Macros, 4},
                                          {cmd::kAdd8Macros, 8},
                                          {cmd::kAdd16Macros, 16}};
    for (const auto& [id, count] : macros) {
        // The init-capture copies the count, since C++17 does not let a lambda capture a
        // structured binding by name.
        logic_.RegisterCommand(id, [this, count = count] { AddMacros(count); });
    }
    for (const int id : {cmd::kHelpContents, cmd::kVersionInfo}) {
        logic_.RegisterCommand(id, [this, id] {
            // The callback may be empty, and calling an empty std::function would throw.
            if (appCommand_) appCommand_(id);
        });
    }
}

const MenuEntry& RemapCommands::MenuBar() {
    // The checks are refreshed in the one stored menu at each call, so a reference from an earlier
    // call shows the new state too.
    UpdateMenuChecks(menuBar_, logic_);
    return menuBar_;
}

void RemapCommands::ShowFocusedStatus() {
    if (logic_.FocusedKey() != L::kNoKey) logic_.ShowKeyStatus(logic_.FocusedKey());
}

// --- Modes -------------------------------------------------------------------------------

void RemapCommands::SingleBus() {
    const std::int32_t current = logic_.CurrentVMNumber();
    SingleBusRequest request;
    request.mode = logic_.SingleBusMode();
    request.channel = logic_.SingleBusChannel();
    // The name lists stay empty when names are off or the current VM is not found. Otherwise they
    // are filled in channel order, so entry 0 is the name of channel 1.
    if (logic_.NamesFlag()) {
        if (const VirtualMatrix* vm = logic_.FindVM(current)) {
            for (std::uint16_t c = 1; c <= vm->GetSourceChannelCount(); ++c) {
                std::string name;
                vm->LookupSourceChannelName(c, name);
                request.sourceNames.push_back(name);
            }
            for (std::uint16_t c = 1; c <= vm->GetDestinationChannelCount(); ++c) {
                std::string name;
                vm->LookupDestinationChannelName(c, name);
                request.destinationNames.push_back(name);
            }
        }
    }
    const std::optional<SingleBusChoice> choice =
        logic_.Services().singleBus.DefineSingleBusMode(request);
    // No choice leaves mode, keys and panel as they were.
    if (!choice) return;
    // The mode is set before any key is touched, so a refusal leaves the keys unchanged.
    if (!logic_.SetSingleBusMode(choice->mode, choice->channel, current)) {
        logic_.Services().prompt.Message(T::kSingleBusRefused, PromptIcon::None);
        return;
    }
    logic_.SetPending();
    for (int pane = L::kPaneVM; pane <= L::kPaneMessage; ++pane) logic_.SetPaneText(pane, "");
    // The keys choose what the mode lets them choose; preset keys stay.
    if (choice->mode == L::kSourceSelector || choice->mode == L::kDestinationSelector) {
        const ZoCoreKeyClass keyClass =
            choice->mode == L::kSourceSelector ? ZoCoreKeyClass_Source : ZoCoreKeyClass_Destination;
        for (int i = 0; i < logic_.KeyCount(); ++i) {
            RemapButton& key = logic_.Key(i);
            if (key.GetKeyClass() == ZoCoreKeyClass_LocalPreset ||
                key.GetKeyClass() == ZoCoreKeyClass_GlobalPreset) {
                continue;
            }
            // Channels follow key positions, preset keys included: if key 2 is a preset and is
            // skipped, key 3 still gets channel 4.
            key.SetKeyClass(keyClass);
            key.SetVM(current);
            key.SetChannel(i + 1);
        }
    }
    // The reboot reports the accumulator.
    logic_.SendPanel(L::PanelSend::MonitorThenButtons, L::RebootWhen::Always);
}

void RemapCommands::XY() {
    // Only the mode changes and no key record does, so the monitor destination alone is sent.
    logic_.SetSingleBusMode(L::kXY, 0, -1);
    logic_.SendPanel(L::PanelSend::MonitorOnly, L::RebootWhen::Always);
}

// --- Whole-panel shortcuts ---------------------------------------------------------------

void RemapCommands::PanelCommand(const std::function<void()>& change, bool clearErrors,
                                 bool clearPaneAfter) {
    // The change must run before the send, because the panel is given the records as they then
    // stand. Outside real-time mode only the records change. clearErrors drops errors left from
    // earlier work, so that they are not reported with this send; clearPaneAfter wipes whatever
    // the change or the send wrote to the message pane.
    IRemapKeysHost& host = logic_.Services().host;
    logic_.SetPending();
    logic_.SetPaneText(L::kPaneMessage, "");
    host.ShowErrorDialog(false);
    change();
    if (logic_.RealTime()) {
        if (clearErrors) host.Errors().Clear();
        // The reboot reports the accumulator.
        logic_.SendPanel(L::PanelSend::ButtonsThenMonitor, L::RebootWhen::Always);
    }
    if (clearPaneAfter) logic_.SetPaneText(L::kPaneMessage, "");
}

void RemapCommands::AllOfClass(ZoCoreKeyClass keyClass, std::int32_t mode) {
    PanelCommand(
        [&] {
            const std::int32_t vm = logic_.CurrentVMNumber();
            for (int i = 0; i < logic_.KeyCount(); ++i) {
                RemapButton& key = logic_.Key(i);
                key.SetKeyClass(keyClass);
                key.SetChannel(i + 1);
                key.SetVM(vm);
            }
        },
        true, true);
    // A selector mode that already has its channel is kept. Otherwise the mode is set with channel
    // 0 first, so that the SingleBus dialog opens with it preselected and the person can supply
    // the channel.
    if (logic_.SingleBusMode() == mode && logic_.SingleBusChannel() != 0) return;
    logic_.SetSingleBusMode(mode, 0, logic_.CurrentVMNumber());
    SingleBus();
}

void RemapCommands::AllSources() { AllOfClass(ZoCoreKeyClass_Source, L::kSourceSelector); }

void RemapCommands::AllDestinations() {
    AllOfClass(ZoCoreKeyClass_Destination, L::kDestinationSelector);
}

void RemapCommands::AllNone() {
    PanelCommand(
        [&] {
            // Only the class is changed; the channel and VM numbers stay in the records.
            for (int i = 0; i < logic_.KeyCount(); ++i) logic_.Key(i).SetKeyClass(ZoCoreKeyClass_Noop);
        },
        true, true);
}

void RemapCommands::LayOutSourcesAndDestinations(int sources, int destinations) {
    PanelCommand(
        [&] {
            const std::int32_t vm = logic_.CurrentVMNumber();
            for (int i = 0; i < logic_.KeyCount(); ++i) {
                RemapButton& key = logic_.Key(i);
                // Sources come first, then destinations counted from 1 again. With 4 and 28, keys
                // 0 to 3 are sources 1 to 4, key 4 is destination 1 and key 31 is destination 28.
                // Keys past the sum become None with channel and VM cleared.
                if (i < sources) {
                    key.SetKeyClass(ZoCoreKeyClass_Source);
                    key.SetChannel(i + 1);
                    key.SetVM(vm);
                } else if (i < sources + destinations) {
                    key.SetKeyClass(ZoCoreKeyClass_Destination);
                    key.SetChannel(i - sources + 1);
                    key.SetVM(vm);
                } else {
                    key.SetKeyClass(ZoCoreKeyClass_Noop);
                    key.SetChannel(0);
                    key.SetVM(0);
                }
            }
            // Set inside the change, so that the monitor destination sent afterwards already
            // belongs to XY mode.
            logic_.SetSingleBusMode(L::kXY, 0, -1);
            ShowFocusedStatus();
        },
        false, false);
}

void RemapCommands::LayOutJWPanel() {
    const auto* layout = std::find_if(std::begin(kJWLayouts), std::end(kJWLayouts),
                                      [&](const JWLayout& l) { return l.kind == logic_.Kind(); });
    // A kind without an entry in the table is left alone.
    if (layout == std::end(kJWLayouts)) return;
    PanelCommand(
        [&] {
            const int c = layout->vmKeys;
            const int a = layout->sources;
            const int b = layout->destinations;
            for (int i = 0; i < logic_.KeyCount(); ++i) {
                RemapButton& key = logic_.Key(i);
                ZoCoreKeyClass keyClass = ZoCoreKeyClass_Noop;
                std::int32_t channel = 0;
                // For the 12x8 panel keys 0 to 7 are VM keys, keys 8 to 19 source indices 1 to 12
                // and keys 20 to 27 destination indices 1 to 8; further keys become None.
                if (i < c) {
                    keyClass = ZoCoreKeyClass_VirtualMatrix;
                } else if (i < c + a) {
                    keyClass = ZoCoreKeyClass_SourceIndex;
                    channel = i - c + 1;
                } else if (i < c + a + b) {
                    keyClass = ZoCoreKeyClass_DestinationIndex;
                    channel = i - c - a + 1;
                }
                key.SetKeyClass(keyClass);
                key.SetChannel(channel);
                // VM keys take their own position as VM number, counted from 0, unlike the
                // channels. The other keys get 0.
                key.SetVM(i < c ? i : 0);
                key.SetLocalPreset(0);
            }
            logic_.SetSingleBusMode(L::kXY, 0, -1);
            ShowFocusedStatus();
        },
        false, false);
}

void RemapCommands::AddMacros(int count) {
    PanelCommand(
        [&] {
            // The macros go to the right end of both key rows, taking each row as half the keys.
            // With 32 keys and 4 macros, keys 14 and 15 get presets 1 and 2, keys 30 and 31
            // presets 3 and 4. Other keys keep their assignment.
            const int n = logic_.KeyCount();
            const int half = n / 2;
            const int firstRow = count / 2;
            const int secondRow = count - firstRow;
            std::int32_t preset = 1;
            auto make = [&](int from, int to) {
                // The lower bound keeps the index from going negative when a row has fewer keys
                // than macros. The preset number runs on from the first row to the second.
                for (int i = std::max(from, 0); i < to; ++i) {
                    RemapButton& key = logic_.Key(i);
                    key.SetKeyClass(ZoCoreKeyClass_Macro);
                    key.SetGlobalPreset(preset++);
                }
            };
            make(half - firstRow, half);
            make(n - secondRow, n);
            ShowFocusedStatus();
        },
        true, true);
}

}  // namespace qv::ui::remap
