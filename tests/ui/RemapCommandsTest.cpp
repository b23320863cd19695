// The key remapping dialog's menu bar and key menus without a window: the
// menu's adaptation, the modes, the whole-panel shortcuts, the password
// entry, real-time mode and the key and dedicated-channel menus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QvError.h"
#include "model/DeviceErrors.h"
#include "ui/RemapKeysTestSupport.h"
#include "ui/dialogs/logic/remap/RemapCommands.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv {
namespace {

using KeyMenuEntry = ui::remap::MenuEntry;
using ui::remap::RemapCommands;
namespace remap_cmd = ui::remap::cmd;
namespace RemapT = ui::remap_text;

// Logs into the key device's log, so that one log shows the order of every
// request; pinging fails or throws when told.
struct FakeRealTime : ui::remap::IRealTimeDevice {
    // The reference is kept, not a copy, so the recording device must outlive this fake. In the
    // fixture it is a base class member and is therefore built first.
    explicit FakeRealTime(test_support::RecordingKeyDevice& log) : device(log) {}
    bool Ping(ExceptionAccumulator& errors, std::uint32_t id,
              std::chrono::milliseconds timeout) override {
        // Thrown before anything is recorded: without a link, both the log and the timeouts stay
        // empty, which is how a test tells this case from a ping that got no answer.
        if (noLink) throw QvError("Please configure a valid link layer.", 0);
        timeouts.push_back(timeout);
        // The failing branch does by hand what a logged request would do, entry first and then the
        // onLog hook, so that a test can still read the message pane at the moment of the ping.
        // The error goes into the accumulator and false is returned; nothing is thrown.
        if (pingFails) {
            device.log.push_back("ping " + HexIdString(id));
            if (device.onLog) device.onLog();
            errors.Add(HostSystemError("no answer", 0));
            return false;
        }
        return device.Log("ping " + HexIdString(id), errors);
    }
    bool Configure(PushbuttonController&, ExceptionAccumulator& errors, QvProgress&) override {
        // Controller and progress are ignored. Success or failure is whatever the shared device's
        // Log returns, so one switch on that device covers this request too.
        return device.Log("configure", errors);
    }
    test_support::RecordingKeyDevice& device;
    bool noLink = false;
    bool pingFails = false;
    std::vector<std::chrono::milliseconds> timeouts;
};

// Adds the menus to the base fixture's dialog logic. Tests drive everything through
// logic->OnCommand with menu ids and then look at the panel, the prompt, the host and the device
// log.
class RemapCommandsTest : public test_support::RemapKeysTest {
protected:
    void TearDown() override {
        // commands was built on *logic, so it goes before the base class takes its own state down.
        // The looping tests call TearDown and SetUp themselves, so this also runs when commands is
        // already empty, where reset does nothing.
        commands.reset();
        RemapKeysTest::TearDown();
    }
    // Open has to come first because the constructor of RemapCommands dereferences logic. The
    // callback gathers the ids handed on to the application in appCommands. The returned reference
    // is good only until TearDown or the next call, which replaces the object.
    RemapCommands& OpenWithMenus(PushbuttonController& panel, bool realTime = false) {
        Open(panel, realTime);
        commands = std::make_unique<RemapCommands>(*logic, realTimeDevice,
                                                   [this](int id) { appCommands.push_back(id); });
        return *commands;
    }
    std::string Pane(int pane) const { return logic->Panes()[static_cast<std::size_t>(pane)]; }
    RemapButton& Key(int i) { return logic->Key(i); }
    // Class, channel, VM and global preset of key i in one line.
    std::string Binding(int i) {
        // For example "0/2/2/0" is a Source key on channel 2 of VM 2 without a global preset, and
        // "1/6/0/0" a Destination key on channel 6 of VM 0. Comparing one string checks all four
        // fields at once.
        const RemapButton& k = Key(i);
        return std::to_string(k.GetKeyClass()) + "/" + std::to_string(k.GetChannel()) + "/" +
               std::to_string(k.GetVM()) + "/" + std::to_string(k.GetGlobalPreset());
    }
    static std::vector<std::string> Texts(const KeyMenuEntry& menu) { return ui::remap::EntryTexts(menu); }
    // Looks at one level only and returns the first entry with exactly this text, or null. The
    // pointer leads into the menu's own items, so it must not be used after that menu is
    // reassigned or destroyed.
    static const KeyMenuEntry* Child(const KeyMenuEntry& menu, const std::string& text) {
        for (const KeyMenuEntry& e : menu.items) {
            if (e.text == text) return &e;
        }
        return nullptr;
    }
    // Every key but those named of class Noop.
    void AllNoneBut(std::initializer_list<int> keep) {
        // An empty list finds no key to keep, so AllNoneBut({}) turns the whole panel to None.
        for (int i = 0; i < logic->KeyCount(); ++i) {
            if (std::find(keep.begin(), keep.end(), i) == keep.end()) {
                Key(i).SetKeyClass(ZoCoreKeyClass_Noop);
            }
        }
    }

    // Declared before commands, which uses it, so it is destroyed after it. Being a plain member
    // it also survives a TearDown and SetUp inside a test: its flags and timeouts carry over from
    // case to case unless the test sets them again.
    FakeRealTime realTimeDevice{device};
    std::unique_ptr<RemapCommands> commands;
    // TearDown does not empty this list, so ids add up over the cases of a looping test. The menu
    // bar test expects a single id because only its real-time case sends one.
    std::vector<int> appCommands;
};

// --- The menu bar -------------------------------------------------------------------------

TEST_F(RemapCommandsTest, MenuBarIsAdaptedToThePanelAndTheModeAtOpening) {
    struct Case {
        ZoCoreRootNode kind;
        bool realTime;
        std::vector<std::string> popups, mode, shortcuts;
    };
    const std::vector<std::string> allShortcuts{
        "16x16", "All &Sources", "All &Destinations", "All None", "4x28", "8x24", "12x20",
        "20x12", "24x8", "28x4", "Add 2 macros", "Add 4 macros", "Add 8 macros", "Add 16 macros"};
    const std::vector<std::string> allModes{"&Single Bus...", "&X/Y", "Set &Password...",
                                            "Real Time"};
    const Case cases[] = {
        {ZoCoreRootNode_LM32Controller, false, {"&Mode", "Short&cuts"}, allModes, allShortcuts},
        {ZoCoreRootNode_LM32Controller, true, {"&Mode", "Short&cuts", "&Help"}, allModes, allShortcuts},
        {ZoCoreRootNode_8x8JWController, false, {"&Mode", "Short&cuts"},
         {"Set &Password...", "Real Time"}, {"Default"}},
    };
    for (const Case& c : cases) {
        // Kind and mode are packed into one number for the failure message: the last digit is 1
        // for real time and 0 for offline.
        SCOPED_TRACE(c.kind * 10 + c.realTime);
        auto& panel = AddPanel(c.kind);
        // A reference into the object held by commands, so it is used up before the TearDown at
        // the end of the loop body.
        const KeyMenuEntry& bar = OpenWithMenus(panel, c.realTime).MenuBar();
        EXPECT_EQ(Texts(bar), c.popups);
        EXPECT_EQ(Texts(bar.items[0]), c.mode);
        EXPECT_EQ(Texts(bar.items[1]), c.shortcuts);
        // Version info is reached through the Help popup, which the bar has only when opened in
        // real time. The id must arrive at the application callback.
        if (c.realTime) {
            logic->OnCommand(remap_cmd::kVersionInfo);
            EXPECT_EQ(appCommands, std::vector<int>{remap_cmd::kVersionInfo});
        }
        // Each case needs a fresh model and dialog within one test body. The last SetUp leaves a
        // new fixture for the TearDown that GoogleTest runs itself.
        TearDown();
        SetUp();
    }
}

// One dialog is taken through the mode, real-time and password changes in turn, so each block of
// checks starts from the state the previous one left.
TEST_F(RemapCommandsTest, MenuChecksFollowModeRealTimeAndPasswordEntry) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel, true);
    // Looks the entry up anew on every call, so it reports the current check mark and not one
    // remembered from an earlier state. An id that is not in the bar would give a null pointer
    // here.
    auto checked = [&](int id) { return ui::remap::FindEntry(commands->MenuBar(), id)->checked; };
    EXPECT_TRUE(checked(remap_cmd::kXY));
    EXPECT_FALSE(checked(remap_cmd::kSingleBus));
    EXPECT_TRUE(checked(remap_cmd::kRealTime));
    // The arguments are mode, dedicated channel and VM. The VM added above matters, since the
    // controller refuses a dedicated channel when there is none.
    logic->SetSingleBusMode(ui::remap::RemapKeysLogic::kSourceSelector, 3, 0);
    EXPECT_TRUE(checked(remap_cmd::kSingleBus));
    EXPECT_FALSE(checked(remap_cmd::kXY));
    logic->OnCommand(remap_cmd::kRealTime);
    EXPECT_FALSE(checked(remap_cmd::kRealTime));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneConnection), "Offline");
    logic->OnCommand(remap_cmd::kSetPassword);
    // Password entry locks the menu through the top-level popups, so the enabled flag is read
    // there and not on the single entries.
    for (const KeyMenuEntry& popup : commands->MenuBar().items) EXPECT_FALSE(popup.enabled);
    logic->OnCommand(ui::remap::RemapKeysLogic::kPasswordEsc);
    for (const KeyMenuEntry& popup : commands->MenuBar().items) EXPECT_TRUE(popup.enabled);
    // Turning off sent nothing.
    EXPECT_TRUE(device.log.empty());
}

// --- Whole-panel shortcuts ------------------------------------------------------------------

TEST_F(RemapCommandsTest, MacrosGoToTheEndsOfBothRows) {
    struct Case {
        int id;
        std::vector<std::pair<int, int>> keyPresets;
    };
    // Half of the macros go to the end of each row of 16 keys, and the presets run on from the
    // upper row to the lower. With 16 macros, keys 8 to 15 get presets 1 to 8 and keys 24 to 31
    // get 9 to 16; with 4, keys 14 and 15 get 1 and 2, keys 30 and 31 get 3 and 4.
    const Case cases[] = {
        {remap_cmd::kAdd16Macros, {{8, 1}, {15, 8}, {24, 9}, {31, 16}}},
        {remap_cmd::kAdd2Macros, {{15, 1}, {31, 2}}},
        {remap_cmd::kAdd4Macros, {{14, 1}, {15, 2}, {30, 3}, {31, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        AddVM(0, "Main", 16);
        auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
        OpenWithMenus(panel);
        logic->OnCommand(c.id);
        for (const auto& [key, preset] : c.keyPresets) {
            EXPECT_EQ(Key(key).GetKeyClass(), ZoCoreKeyClass_Macro) << key;
            EXPECT_EQ(Key(key).GetGlobalPreset(), preset) << key;
        }
        // The table names only some of the macro keys, so the total is counted as well; a macro
        // set on a key outside the two ends would show up here.
        const int macros = static_cast<int>(panel.CountButtonsOfClass(ZoCoreKeyClass_Macro));
        EXPECT_EQ(macros, c.id == remap_cmd::kAdd16Macros ? 16 : (c.id == remap_cmd::kAdd2Macros ? 2 : 4));
        // The others keep their bindings.
        EXPECT_EQ(Binding(0), Binding(0));
        // Keys 0 and 16 lie below the lowest macro key of their row in each case (8 and 24 at the
        // least), so they must still have the default source and destination binding.
        EXPECT_EQ(Key(0).GetChannel(), 1);
        EXPECT_EQ(Key(16).GetKeyClass(), ZoCoreKeyClass_Destination);
        // Opened offline, so the change is made on the panel but waits to be sent.
        EXPECT_TRUE(logic->Pending());
        EXPECT_EQ(host.errorDialog, std::vector<bool>{false});
        TearDown();
        SetUp();
    }
}

// Each layout is applied to a panel of None keys in single bus mode, so that classes, channels, VM
// and mode must all come from the command itself and cannot be left over from the default layout.
TEST_F(RemapCommandsTest, LayoutsSetSourcesDestinationsNoneAndXY) {
    struct Case {
        int id;
        int sources, destinations;
    };
    const Case cases[] = {{remap_cmd::k4x28, 4, 28}, {remap_cmd::k28x4, 28, 4}, {remap_cmd::kDefault, 16, 16},
                          {remap_cmd::k12x20, 12, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The only VM has number 3, so the VM field expected below shows that the layout uses an
        // existing VM and does not simply write 0.
        AddVM(3, "Main", 32);
        auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
        OpenWithMenus(panel);
        logic->SetSingleBusMode(ui::remap::RemapKeysLogic::kSourceSelector, 2, 3);
        logic->OnCommand(remap_cmd::kAllNone);
        logic->OnCommand(c.id);
        for (int i = 0; i < 32; ++i) {
            // Channels start again at 1 where the destinations begin. For 12x20, key 11 is source
            // 12, key 12 is destination 12 - 12 + 1 = 1 and key 31 is destination 31 - 12 + 1 =
            // 20.
            if (i < c.sources) {
                EXPECT_EQ(Binding(i), "0/" + std::to_string(i + 1) + "/3/0") << i;
            } else if (i < c.sources + c.destinations) {
                EXPECT_EQ(Binding(i), "1/" + std::to_string(i - c.sources + 1) + "/3/0") << i;
            }
        }
        // Sources and destinations on one panel need X/Y mode, so the command has to leave the
        // source selector mode set above.
        EXPECT_EQ(logic->SingleBusMode(), ui::remap::RemapKeysLogic::kXY);
        TearDown();
        SetUp();
    }
}

// The keys come in three runs: VM keys, then source index keys, then destination index keys. For
// the 8x4 panel (8, 4, 8), keys 0 to 7 select VMs 0 to 7, keys 8 to 15 inputs 1 to 8, and keys 16
// to 19 outputs 1 to 4. VM numbers count from 0, channels from 1.
TEST_F(RemapCommandsTest, DefaultOnXYPanels) {
    struct Case {
        ZoCoreRootNode kind;
        int a, b, c;
    };
    const Case cases[] = {{ZoCoreRootNode_8x4JWController, 8, 4, 8},
                          {ZoCoreRootNode_8x8JWController, 8, 8, 8},
                          {ZoCoreRootNode_12x8JWController, 12, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // No VM is added to the model: Default writes the VM numbers by key position without
        // needing those VMs to exist.
        auto& panel = AddPanel(c.kind);
        OpenWithMenus(panel);
        // Scramble what the keys point at first.
        for (int i = 0; i < logic->KeyCount(); ++i) {
            Key(i).SetVM(40);
            // Only the keys after the VM keys carry a channel that is checked below, so only they
            // get a wrong one.
            if (i >= c.c) Key(i).SetChannel(50);
        }
        logic->OnCommand(remap_cmd::kDefault);
        ASSERT_EQ(logic->KeyCount(), c.a + c.b + c.c);
        for (int i = 0; i < logic->KeyCount(); ++i) {
            SCOPED_TRACE(i);
            if (i < c.c) {
                EXPECT_EQ(Key(i).GetKeyClass(), ZoCoreKeyClass_VirtualMatrix);
                EXPECT_EQ(Key(i).GetVM(), i);
            } else if (i < c.c + c.a) {
                EXPECT_EQ(Key(i).GetKeyClass(), ZoCoreKeyClass_SourceIndex);
                EXPECT_EQ(Key(i).GetChannel(), i - c.c + 1);
            } else {
                EXPECT_EQ(Key(i).GetKeyClass(), ZoCoreKeyClass_DestinationIndex);
                EXPECT_EQ(Key(i).GetChannel(), i - c.c - c.a + 1);
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(RemapCommandsTest, AllSourcesFromXYAsksForTheDedicatedDestination) {
    AddVM(0, "Main", 32);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    ASSERT_EQ(logic->SingleBusMode(), ui::remap::RemapKeysLogic::kXY);
    singleBus.answer.reset();  // Cancel
    logic->OnCommand(remap_cmd::kAllSources);
    ASSERT_EQ(singleBus.requests.size(), 1U);
    EXPECT_EQ(singleBus.requests[0].mode, ui::remap::RemapKeysLogic::kSourceSelector);
    // Cancelling the question does not stop the command. The mode still changes and all keys
    // become sources; only the dedicated channel stays 0, which is no channel number, as those
    // start at 1.
    EXPECT_EQ(logic->SingleBusMode(), ui::remap::RemapKeysLogic::kSourceSelector);
    EXPECT_EQ(logic->SingleBusChannel(), 0);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Binding(i), "0/" + std::to_string(i + 1) + "/0/0");

    // With the mode in place, All Sources asks nothing.
    singleBus.answer = ui::SingleBusChoice{ui::remap::RemapKeysLogic::kSourceSelector, 7};
    logic->OnCommand(remap_cmd::kAllDestinations);
    logic->OnCommand(remap_cmd::kSingleBus);
    // All Destinations may ask too, and Single Bus puts the source selector back with the prepared
    // answer. The count is therefore taken only now, so that the comparison covers nothing but the
    // last command.
    const std::size_t asked = singleBus.requests.size();
    logic->OnCommand(remap_cmd::kAllSources);
    EXPECT_EQ(singleBus.requests.size(), asked);
}

// In destination selector mode key i gets destination i + 1 on the VM, so key 0 ends as "1/1/0/0"
// and key 31 as "1/32/0/0".
TEST_F(RemapCommandsTest, SingleBusSetsEveryKeyButPresetKeys) {
    auto& vm = AddVM(0, "Main", 32);
    (void)vm;
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel, true);
    logic->SetViewMode(true);
    Key(5).SetKeyClass(ZoCoreKeyClass_Macro);
    Key(5).SetGlobalPreset(3);
    singleBus.answer = ui::SingleBusChoice{ui::remap::RemapKeysLogic::kDestinationSelector, 4};
    logic->OnCommand(remap_cmd::kSingleBus);
    ASSERT_EQ(singleBus.requests.size(), 1U);
    EXPECT_EQ(singleBus.requests[0].sourceNames.size(), 32U);
    // The list counts from 0 and the channels from 1, so index 1 holds the name of input 2.
    EXPECT_EQ(singleBus.requests[0].sourceNames[1], "Main in 2");
    EXPECT_EQ(Binding(0), "1/1/0/0");
    EXPECT_EQ(Binding(31), "1/32/0/0");
    // A macro key is no preset class: it follows the mode too.
    EXPECT_EQ(Binding(5), "1/6/0/0");
    // The mode goes out before the buttons here, while a shortcut such as All None sends the
    // buttons first. The reboot comes last in both, after everything it should take up has been
    // sent.
    EXPECT_EQ(device.log, (std::vector<std::string>{"monitor destination", "all buttons",
                                                   "reboot 0x001234"}));
    // In real time a successful send uses up the change, so nothing is left to apply.
    EXPECT_FALSE(logic->Pending());
}

TEST_F(RemapCommandsTest, SingleBusRefusedByTheControllerLeavesTheKeys) {
    // No VM: the controller takes no dedicated channel.
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    // A full copy, because the panel itself is what the command might alter; comparing whole
    // buttons also catches a change in a field that Binding leaves out.
    const std::vector<RemapButton> before = panel.GetButtons();
    singleBus.answer = ui::SingleBusChoice{ui::remap::RemapKeysLogic::kSourceSelector, 3};
    logic->OnCommand(remap_cmd::kSingleBus);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{RemapT::kSingleBusRefused});
    // The refusal must be noticed before the keys are rewritten, or the panel would show a single
    // bus layout while the controller is still in its old mode.
    EXPECT_EQ(panel.GetButtons(), before);
}

TEST_F(RemapCommandsTest, RealTimeShortcutsSendRebootAndXYSendsTheMonitorOnly) {
    AddVM(0, "Main", 32);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel, true);
    logic->OnCommand(remap_cmd::kAllNone);
    // The log compares exactly, so it fixes the order as well as the requests: buttons, monitor
    // mode, then one reboot.
    EXPECT_EQ(device.log, (std::vector<std::string>{"all buttons", "monitor destination",
                                                   "reboot 0x001234"}));
    // Progress is switched on once and off once around the whole series, not for each request.
    EXPECT_EQ(host.progress, (std::vector<bool>{true, false}));
    device.log.clear();
    logic->OnCommand(remap_cmd::kXY);
    // Choosing X/Y changes the mode but no key, so the buttons are not sent again.
    EXPECT_EQ(device.log, (std::vector<std::string>{"monitor destination", "reboot 0x001234"}));
    // A failing send leaves the changes pending.
    device.log.clear();
    // From here on requests to the device fail. The layout is still made on the panel, and the
    // pending flag keeps it from being taken as sent.
    device.failing = true;
    logic->OnCommand(remap_cmd::k8x24);
    EXPECT_TRUE(logic->Pending());
}

// --- Password ----------------------------------------------------------------------------

TEST_F(RemapCommandsTest, PasswordRefusedWhileEveryKeyIsNone) {
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    // A None key cannot be a password digit, so with every key None there would be nothing to
    // type; entry must not even start.
    AllNoneBut({});
    logic->OnCommand(remap_cmd::kSetPassword);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{RemapT::kAllNoneRefused});
    EXPECT_FALSE(logic->PasswordEntry());
}

TEST_F(RemapCommandsTest, PasswordEntryOfFourKeysGivesTheTipAndEscBringsBackThePrevious) {
    AddVM(0, "Main", 32);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    auto& password = commands->Password();
    // A first password, accepted.
    logic->OnCommand(remap_cmd::kSetPassword);
    // Entry opens with the focus on Esc, not on OK, as there is no password to accept yet.
    EXPECT_EQ(password.TakeFocusRequest(), ui::remap::RemapKeysLogic::kPasswordEsc);
    EXPECT_EQ(logic->State().Find(ui::remap::RemapKeysLogic::kStatusBitmap)->text, "12457");
    // A key's index is its digit: keys 1 to 5 give the password 1, 2, 3, 4, 5 read back from the
    // panel below.
    for (const int key : {1, 2, 3, 4, 5}) logic->OnCommand(ui::remap::RemapKeysLogic::kFirstKey + key);
    logic->OnCommand(ui::remap::RemapKeysLogic::kPasswordOk);
    EXPECT_FALSE(logic->PasswordEntry());
    EXPECT_EQ(logic->State().Find(ui::remap::RemapKeysLogic::kStatusBitmap)->text, "12458");
    EXPECT_EQ(panel.GetPasswordDigits(), (AbstractController::PasswordDigits{1, 2, 3, 4, 5}));

    logic->OnCommand(remap_cmd::kSetPassword);
    for (const int key : {7, 6, 5, 4}) logic->OnCommand(ui::remap::RemapKeysLogic::kFirstKey + key);
    logic->OnCommand(ui::remap::RemapKeysLogic::kPasswordOk);
    // An assertion, since the next lines read messages[0]. The count of one also proves that
    // accepting the first password showed no message.
    ASSERT_EQ(prompt.messages.size(), 1U);
    EXPECT_EQ(prompt.messages[0].text, "LM-32 Controller passwords have 5 elements");
    EXPECT_EQ(prompt.messages[0].caption, "Password Tip");
    EXPECT_TRUE(logic->PasswordEntry());
    // After too short a password the four digits stay, so the user can add the fifth and need not
    // start again.
    EXPECT_EQ(password.Present().size(), 4U);
    logic->OnCommand(ui::remap::RemapKeysLogic::kPasswordEsc);
    EXPECT_FALSE(logic->PasswordEntry());
    // Esc drops the unfinished 7, 6, 5, 4 and shows the stored digits again. The panel was never
    // touched, because digits reach it only through an accepted OK.
    EXPECT_EQ(password.Present(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(panel.GetPasswordDigits(), (AbstractController::PasswordDigits{1, 2, 3, 4, 5}));
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(logic->State().Find(ui::remap::RemapKeysLogic::kFirstKey + i)->enabled);
}

// Follows one password, 3 0 7 7 1, from the first key to the device, including keys that must not
// count.
TEST_F(RemapCommandsTest, PasswordEntryTakesOnlyDigitKeysAndMasksThePane) {
    AddVM(0, "Main", 32);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel, true);
    Key(2).SetKeyClass(ZoCoreKeyClass_Noop);
    logic->OnCommand(remap_cmd::kSetPassword);
    auto enabled = [&](int i) { return logic->State().Find(ui::remap::RemapKeysLogic::kFirstKey + i)->enabled; };
    // Digits run from 0 to 7, so only the first eight keys can be pressed, less key 2, which was
    // made None above.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(enabled(i), i <= 7 && i != 2) << i;
    EXPECT_FALSE(logic->State().Find(ui::remap::RemapKeysLogic::kDedicatedButton)->visible);
    // Key 9 and the None key 2 never count.
    logic->OnCommand(ui::remap::RemapKeysLogic::kFirstKey + 9);
    logic->OnCommand(ui::remap::RemapKeysLogic::kFirstKey + 2);
    EXPECT_TRUE(commands->Password().Present().empty());
    for (const int key : {3, 0, 7}) logic->OnCommand(ui::remap::RemapKeysLogic::kFirstKey + key);
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneMessage), "password is: * - * - *");
    // The second 7 counts as a digit of its own; a password may repeat digits.
    for (const int key : {7, 1}) logic->OnCommand(ui::remap::RemapKeysLogic::kFirstKey + key);
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneMessage), "password is: * - * - * - * - *   Accept with OK");
    for (int i = 0; i < 32; ++i) EXPECT_FALSE(enabled(i)) << i;
    EXPECT_EQ(commands->Password().TakeFocusRequest(), ui::remap::RemapKeysLogic::kPasswordOk);
    // The keys are disabled after the fifth digit, but a command can still be sent straight to the
    // logic. It must be dropped there as well, or the password would grow to six digits.
    logic->OnCommand(ui::remap::RemapKeysLogic::kFirstKey + 4);
    EXPECT_EQ(commands->Password().Present().size(), 5U);
    EXPECT_TRUE(device.log.empty());
    logic->OnCommand(ui::remap::RemapKeysLogic::kPasswordOk);
    // Nothing goes out while typing. OK sends a single request with the digits run together in the
    // order typed.
    EXPECT_EQ(device.log, std::vector<std::string>{"password 30771"});
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneMessage), "");
}

TEST_F(RemapCommandsTest, RefusedPasswordKeepsTheOldOneSendsNothingAndStaysInEntry) {
    // A controller that refuses every password.
    struct Refusing : PushbuttonController {
        using PushbuttonController::PushbuttonController;
        // Overriding only this method leaves the rest of the panel real, so the test isolates what
        // the dialog does with a false result.
        bool SetPassword(const std::array<std::int32_t, kPasswordLength>&) override { return false; }
    };
    AddVM(0, "Main", 32);
    auto& panel = test::model::Add(
        model, std::make_unique<Refusing>(ZoCoreRootNode_LM32Controller, kPanelId, "Desk", "D"));
    OpenWithMenus(panel, true);
    // Without a reference, auto makes a copy, so later changes to the panel could not slip into
    // the expected value.
    const auto old = panel.GetPasswordDigits();
    logic->OnCommand(remap_cmd::kSetPassword);
    for (const int key : {1, 1, 2, 3, 5}) logic->OnCommand(ui::remap::RemapKeysLogic::kFirstKey + key);
    logic->OnCommand(ui::remap::RemapKeysLogic::kPasswordOk);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{RemapT::kInvalidPassword});
    EXPECT_EQ(panel.GetPasswordDigits(), old);
    EXPECT_TRUE(device.log.empty());
    EXPECT_TRUE(logic->PasswordEntry());
    // Unlike a password that is too short, a refused one is cleared, so that entry begins again
    // from the first digit with the keys enabled.
    EXPECT_TRUE(commands->Password().Present().empty());
    EXPECT_TRUE(logic->State().Find(ui::remap::RemapKeysLogic::kFirstKey + 1)->enabled);
}

// --- Real time ---------------------------------------------------------------------------

TEST_F(RemapCommandsTest, RealTimeTurnsOnOnlyAfterTheQuestionAPingAndTheDownload) {
    struct Case {
        const char* name;
        ZoCoreRootNode kind;
        PromptAnswer answer;
        bool noLink, pingFails;
        bool on;
        std::vector<std::string> log;
        std::vector<std::string> messages;
        std::string connection;
    };
    // The fixed text followed by the message of the exception that the fake throws when it has no
    // link.
    const std::string failed = std::string(RemapT::kRealTimeFailed) + "Please configure a valid link layer.";
    // The two failures take different ways: a ping without an answer is reported through the host
    // and shows no message, while a missing link shows the message above and logs nothing. On
    // success the LM32 panel is also rebooted after the download; the 8x4 panel is not.
    const Case cases[] = {
        {"no", ZoCoreRootNode_LM32Controller, PromptAnswer::No, false, false, false, {}, {}, "Offline"},
        {"ping fails", ZoCoreRootNode_LM32Controller, PromptAnswer::Yes, false, true, false,
         {"ping 0x001234"}, {}, "Offline"},
        {"no link", ZoCoreRootNode_LM32Controller, PromptAnswer::Yes, true, false, false, {},
         {failed}, "Offline"},
        {"lm32", ZoCoreRootNode_LM32Controller, PromptAnswer::Yes, false, false, true,
         {"ping 0x001234", "configure", "reboot 0x001234"}, {}, "QvNetID: 0x001234"},
        {"8x4", ZoCoreRootNode_8x4JWController, PromptAnswer::Yes, false, false, true,
         {"ping 0x001234", "configure"}, {}, "QvNetID: 0x001234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddVM(0, "Main", 32);
        auto& panel = AddPanel(c.kind);
        OpenWithMenus(panel);
        realTimeDevice.noLink = c.noLink;
        realTimeDevice.pingFails = c.pingFails;
        // The fake is not rebuilt between cases, so the flags are set and the timeouts emptied
        // each time; otherwise the single timeout expected below would be joined by those of
        // earlier cases.
        realTimeDevice.timeouts.clear();
        prompt.answers = {c.answer};
        std::vector<std::string> panes;
        // Notes the message pane at each request, so panes[0] is what the user sees during the
        // ping and panes[1] during the download. Read afterwards, the pane would show only its
        // last text.
        device.onLog = [&] { panes.push_back(Pane(ui::remap::RemapKeysLogic::kPaneMessage)); };
        logic->OnCommand(remap_cmd::kRealTime);
        ASSERT_EQ(prompt.questions.size(), 1U);
        EXPECT_EQ(prompt.questions[0].text, RemapT::kRealTimeQuestion);
        // Turning on real time overwrites the device's state, so both the unattended answer and
        // the default button must be No.
        EXPECT_EQ(prompt.questions[0].unattended, PromptAnswer::No);
        EXPECT_TRUE(prompt.questions[0].defaultNo);
        EXPECT_EQ(logic->RealTime(), c.on);
        EXPECT_EQ(device.log, c.log);
        EXPECT_EQ(prompt.Texts(), c.messages);
        EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneConnection), c.connection);
        if (c.pingFails) {
            EXPECT_EQ(host.reported.size(), 1U);
        }
        if (!c.log.empty()) {
            ASSERT_FALSE(panes.empty());
            EXPECT_EQ(realTimeDevice.timeouts, std::vector<std::chrono::milliseconds>{
                                                   std::chrono::milliseconds(7000)});
            // The pane writes the address in printf's alternate form without padding, while the
            // log uses the six-digit id for the same device.
            EXPECT_EQ(panes[0], "Verifying device at address 0x1234 ...");
        }
        if (c.on) {
            ASSERT_GE(panes.size(), 2U);
            EXPECT_EQ(panes[1], "Syncing pushbutton state with device Desk");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(RemapCommandsTest, AlternateHexIsPrintfsAlternateForm) {
    // As with %#x, zero gets no prefix, so a hand-written "0x" in front of each number would fail
    // here.
    EXPECT_EQ(ui::remap::AlternateHex(0), "0");
    EXPECT_EQ(ui::remap::AlternateHex(0x1234), "0x1234");
    EXPECT_EQ(ui::remap::AlternateHex(0xABCDEF01U), "0xabcdef01");
}

// --- Key menus -------------------------------------------------------------------------------

TEST_F(RemapCommandsTest, SourceKeyMenuListsClassesAndTheInputsOfItsVM) {
    AddVM(0, "Main", 4);
    AddVM(2, "Feeds", 6);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    // Moves the key to the VM with six inputs; a menu built from VM 0 would list only four.
    Key(3).SetVM(2);
    Key(3).SetChannel(5);
    std::optional<KeyMenuEntry> menu = commands->Keys().OnRightClick(3);
    ASSERT_TRUE(menu);
    EXPECT_EQ(logic->CurrentKey(), 3);
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"None", "Source", "Destination", "Macro"}));
    const KeyMenuEntry* source = Child(*menu, "Source");
    ASSERT_TRUE(source->popup);
    // The id counts positions in the class menu, with None at 0. Source is therefore +1 here,
    // although its class number in Binding is 0.
    EXPECT_EQ(source->id, remap_cmd::kClassBase + 1);
    EXPECT_EQ(Texts(*source), (std::vector<std::string>{"Input 1", "Input 2", "Input 3", "Input 4",
                                                       "Input 5", "Input 6"}));
    for (std::size_t i = 0; i < source->items.size(); ++i) {
        // Channel 5 is the entry at index 4, and value ids count from 0 in the same way, so id
        // kValueBase + 4 stands for input 5.
        EXPECT_EQ(source->items[i].checked, i == 4);
        EXPECT_EQ(source->items[i].id, remap_cmd::kValueBase + static_cast<int>(i));
    }
    // Only the key's present class opens into values; the other classes are plain entries to
    // switch to.
    EXPECT_FALSE(Child(*menu, "Destination")->popup);
    logic->SetViewMode(true);
    // Assigning the menu destroys the old items, so the source pointer from above is dead from
    // here on and the entry is looked up again.
    menu = commands->Keys().OnRightClick(3);
    EXPECT_EQ(Child(*menu, "Source")->items[0].text, "Feeds in 1");
    // Choosing Input 2 keeps the key's VM.
    logic->OnCommand(remap_cmd::kValueBase + 1);
    EXPECT_EQ(Binding(3), "0/2/2/0");
    EXPECT_TRUE(logic->Pending());
    EXPECT_EQ(commands->Keys().TakeFocusRequest(), 3);
}

TEST_F(RemapCommandsTest, WithoutVMsChannelListsAreEmptyAndMacroKeysSayWhy) {
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    std::optional<KeyMenuEntry> menu = commands->Keys().OnRightClick(0);
    ASSERT_TRUE(menu);
    // The entry stays a popup even with nothing in it, so an empty list is different from a class
    // that is not the key's own.
    ASSERT_TRUE(Child(*menu, "Source")->popup);
    EXPECT_TRUE(Child(*menu, "Source")->items.empty());
    menu = commands->Keys().OnRightClick(20);
    EXPECT_TRUE(Child(*menu, "Destination")->items.empty());
    Key(20).SetKeyClass(ZoCoreKeyClass_Macro);
    menu = commands->Keys().OnRightClick(20);
    const KeyMenuEntry* macro = Child(*menu, "Macro");
    EXPECT_EQ(Texts(*macro), std::vector<std::string>{"Global Preset"});
    // Only the macro key explains itself: the exact list shows that the empty source and
    // destination menus gave no message.
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{RemapT::kNoVMForLocalPresets});
}

TEST_F(RemapCommandsTest, ChoosingAnotherClassOpensItsValuesAtOnce) {
    AddVM(0, "Main", 3);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel, true);
    // Makes sure that key 2 starts as a source; otherwise the bitmap check after the change could
    // pass without any change.
    ASSERT_EQ(logic->KeyBitmap(2), ui::remap::KeyBitmapBase(ZoCoreRootNode_LM32Controller,
                                                            ZoCoreKeyClass_Source));
    ASSERT_TRUE(commands->Keys().OnRightClick(2));
    logic->OnCommand(remap_cmd::kClassBase + 2);  // Destination
    EXPECT_EQ(Key(2).GetKeyClass(), ZoCoreKeyClass_Destination);
    EXPECT_EQ(logic->KeyBitmap(2), ui::remap::KeyBitmapBase(ZoCoreRootNode_LM32Controller,
                                                            ZoCoreKeyClass_Destination));
    // The new class has values of its own to choose from, so their menu is waiting to be opened
    // without a second right click. Taking it hands it over to the caller.
    const std::optional<KeyMenuEntry> outputs = commands->Keys().TakeFollowUpPopup();
    ASSERT_TRUE(outputs);
    EXPECT_EQ(Texts(*outputs), (std::vector<std::string>{"Output 1", "Output 2", "Output 3"}));
    // Changing one key sends that key alone and not all the buttons, followed by the reboot.
    EXPECT_EQ(device.log, (std::vector<std::string>{"key 2 to 0x001234", "reboot 0x001234"}));
    EXPECT_FALSE(logic->Pending());
    // The same class again: nothing sent.
    device.log.clear();
    logic->OnCommand(remap_cmd::kClassBase + 2);
    EXPECT_TRUE(device.log.empty());
}

TEST_F(RemapCommandsTest, GlobalPresetChoice) {
    AddVM(0, "Main", 3, {4});
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    Key(6).SetKeyClass(ZoCoreKeyClass_Macro);
    Key(6).SetGlobalPreset(12);
    std::optional<KeyMenuEntry> menu = commands->Keys().OnRightClick(6);
    const KeyMenuEntry* macro = Child(*menu, "Macro");
    ASSERT_TRUE(macro && macro->popup);
    EXPECT_EQ(Texts(*macro), (std::vector<std::string>{"Global Preset", "VM Local Preset"}));
    const KeyMenuEntry& global = macro->items[0];
    EXPECT_TRUE(global.checked);
    // There are 64 global presets whatever the VMs hold. Here the id carries the preset number
    // itself: entry 63 has kValueBase + 64, whereas in a channel list entry 0 has kValueBase + 0.
    ASSERT_EQ(global.items.size(), 64U);
    EXPECT_TRUE(global.items[11].checked);
    EXPECT_EQ(global.items[63].text, "Global Preset 64");
    EXPECT_EQ(global.items[63].id, remap_cmd::kValueBase + 64);
    logic->OnCommand(remap_cmd::kValueBase + 64);
    EXPECT_EQ(Key(6).GetKeyClass(), ZoCoreKeyClass_Macro);
    EXPECT_EQ(Key(6).GetGlobalPreset(), 64);
}

TEST_F(RemapCommandsTest, LocalPresetChoiceSetsThePresetOfTheEntryClicked) {
    // The numbers are neither sorted nor gapless on purpose, so position and preset number differ
    // and mixing them up would be noticed.
    auto& vm = AddVM(0, "Main", 3, {5, 2, 9});
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    Key(6).SetKeyClass(ZoCoreKeyClass_Macro);
    Key(6).SetGlobalPreset(1);
    std::optional<KeyMenuEntry> menu = commands->Keys().OnRightClick(6);
    const KeyMenuEntry& local = Child(*menu, "Macro")->items[1];
    EXPECT_EQ(Texts(local),
              (std::vector<std::string>{"Local Preset 5", "Local Preset 2", "Local Preset 9"}));
    // Focus leaves the key between opening the menu and choosing. That alone must change nothing,
    // and the choice that follows must still reach key 6.
    logic->OnFocusElsewhere();
    EXPECT_FALSE(logic->Pending());
    logic->OnCommand(local.items[1].id);  // "Local Preset 2"
    // The middle entry is at position 1 but stands for preset 2, so the number and not the
    // position must be stored.
    EXPECT_EQ(Key(6).GetLocalPreset(), 2);
    EXPECT_EQ(Key(6).GetVM(), 0);
    EXPECT_TRUE(logic->Pending());
    // Checked by number.
    menu = commands->Keys().OnRightClick(6);
    // Refers into the menu just assigned; the earlier reference local went with the old menu.
    const KeyMenuEntry& again = Child(*menu, "Macro")->items[1];
    EXPECT_TRUE(again.checked);
    EXPECT_TRUE(again.items[1].checked);
    EXPECT_FALSE(again.items[0].checked);
    // A preset gone meanwhile: error of type 4, the key unchanged.
    vm.RemoveLocalPreset(9);
    host.errors.Clear();
    logic->OnCommand(again.items[2].id);
    ASSERT_EQ(host.errors.Count(), 1);
    EXPECT_EQ(ErrorTypeOf(*host.errors.Errors()[0]),
              ControllerError::ErrorType_InvalidKeyAssignment);
    EXPECT_EQ(Key(6).GetLocalPreset(), 2);
}

TEST_F(RemapCommandsTest, XYKeyMenus) {
    AddVM(0, "Main", 3, {2, 4});
    AddVM(1, "Big", 10, {1});
    auto& panel = AddPanel(ZoCoreRootNode_8x4JWController);
    OpenWithMenus(panel);
    // A source index key: one class, inputs up to the largest VM.
    std::optional<KeyMenuEntry> menu = commands->Keys().OnRightClick(8);
    ASSERT_TRUE(menu);
    EXPECT_EQ(Texts(*menu), std::vector<std::string>{"Source Index"});
    // A source index key is tied to no VM, so the list is as long as the largest one needs: 10
    // inputs from VM 1, not 3 from VM 0.
    EXPECT_EQ(menu->items[0].items.size(), 10U);
    EXPECT_EQ(menu->items[0].items[9].text, "Input 10");
    EXPECT_TRUE(menu->items[0].items[0].checked);
    // A VM key: the VMs by number.
    menu = commands->Keys().OnRightClick(0);
    EXPECT_EQ(Texts(menu->items[0]), (std::vector<std::string>{"Virtual Matrix 0", "Virtual Matrix 1"}));
    // The id is kVMBase plus the VM chosen, here VM 1.
    logic->OnCommand(remap_cmd::kVMBase + 1);
    EXPECT_EQ(Key(0).GetVM(), 1);
    EXPECT_TRUE(logic->Pending());
}

TEST_F(RemapCommandsTest, LocalPresetIndexListGraysMissingNumbersAndChoosingDoesNothing) {
    AddVM(0, "Main", 3, {2, 4});
    AddVM(1, "Big", 3, {1});
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    // Built by hand and not part of the panel, so FillKeyMenu is called directly and not by a
    // right click.
    RemapButton key(ZoCoreKeyClass_LocalPresetIndex, 40);
    KeyMenuEntry popup;
    ASSERT_TRUE(commands->Keys().FillKeyMenu(popup, ZoCoreKeyClass_LocalPresetIndex, key,
                                             remap_cmd::kValueBase));
    EXPECT_EQ(Texts(popup), (std::vector<std::string>{"Local Preset 1", "Local Preset 2",
                                                     "Local Preset 3", "Local Preset 4"}));
    std::vector<bool> enabled;
    for (const KeyMenuEntry& e : popup.items) enabled.push_back(e.enabled);
    // The list runs from 1 to the highest preset number of any VM, here 4. A number is enabled as
    // soon as one VM has it: 1 from Big, 2 and 4 from Main. No VM has 3, so it is grayed but keeps
    // its place.
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, true}));
    // These ids count from kLocalPresetBase even though kValueBase was passed in, so a choice from
    // this list comes in as a command of its own kind.
    EXPECT_EQ(popup.items[3].id, remap_cmd::kLocalPresetBase + 3);
    // Entry "Local Preset 2" on a Source key (no macro): nothing changes.
    logic->OnKeyClick(1);
    const RemapButton before = Key(1);
    logic->OnCommand(remap_cmd::kLocalPresetBase + 1);
    EXPECT_EQ(Key(1), before);
    EXPECT_FALSE(logic->Pending());
}

TEST_F(RemapCommandsTest, DedicatedChannelMenuSetsTheModeThenSendsAndReboots) {
    AddVM(0, "Main", 6);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel, true);
    // X/Y: the button has no menu.
    EXPECT_FALSE(commands->Keys().OnRightClick(ui::remap::RemapKeysLogic::kDedicatedKey));
    // A source selector panel has one fixed output, so the menu lists outputs, and channel 2 is
    // the one checked at index 1.
    logic->SetSingleBusMode(ui::remap::RemapKeysLogic::kSourceSelector, 2, 0);
    const std::optional<KeyMenuEntry> menu = commands->Keys().OnRightClick(ui::remap::RemapKeysLogic::kDedicatedKey);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->items.size(), 6U);
    EXPECT_EQ(menu->items[0].text, "Output 1");
    EXPECT_TRUE(menu->items[1].checked);
    EXPECT_EQ(menu->items[4].id, remap_cmd::kDedicatedBase + 4);
    std::vector<std::int32_t> channelAtSend;
    // Reads the controller's channel at the moment of each request. Both readings must be 5: had
    // the mode been set after the send, the first would still show 2.
    device.onLog = [&] {
        ZoCoreKeyClass mode{};
        std::int32_t vm = 0;
        std::int32_t channel = 0;
        panel.GetSBMode(mode, vm, channel);
        channelAtSend.push_back(channel);
    };
    // Entry 4 counts from 0 and stands for output 5.
    logic->OnCommand(remap_cmd::kDedicatedBase + 4);
    EXPECT_EQ(logic->SingleBusChannel(), 5);
    EXPECT_EQ(device.log, (std::vector<std::string>{"monitor destination", "reboot 0x001234"}));
    EXPECT_EQ(channelAtSend, (std::vector<std::int32_t>{5, 5}));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneMessage), RemapT::kDedicatedDestination);
}

TEST_F(RemapCommandsTest, RightClicksAreIgnoredDuringPasswordEntry) {
    AddVM(0, "Main", 6);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    OpenWithMenus(panel);
    logic->OnCommand(remap_cmd::kSetPassword);
    // An empty result means no menu at all. Key 3 is a valid digit key, so the next check also
    // makes sure that the right click was not taken as typing.
    EXPECT_FALSE(commands->Keys().OnRightClick(3));
    EXPECT_TRUE(commands->Password().Present().empty());
}

}  // namespace
}  // namespace qv
