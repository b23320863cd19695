/*
 * Checks the rules behind help, Getting Started and the warnings switch without creating a widget.
 * Help requests are mapped from a book and topic to a page, and the pages that commands and error
 * classes lead to must exist on disk. The Getting Started model is fed clicks, buttons and Escape,
 * then asked for the choice and for the value to store. The last test needs a real application
 * object and the process-wide error resolution registry, which it resets before and after.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/ZoApp.h"
#include "foundation/ErrorResolution.h"
#include "foundation/QvError.h"
#include "test_support/ScriptedPorts.h"
#include "test_support/TempDir.h"
#include "test_support/TempStateDir.h"
#include "ui/dialogs/logic/FrameCommands.h"
#include "ui/dialogs/logic/GettingStartedModel.h"
#include "ui/dialogs/logic/HelpTopics.h"
#include "ui/dialogs/logic/UiTexts.h"

namespace qv {
namespace {

namespace start_id = getting_started_id;

TEST(HelpTopicsTest, TopicsMapToPagesOfTheHelpFolder) {
    // A page without a value means the request is refused.
    struct Case {
        const char* file;
        const char* topic;
        std::optional<std::string> page;
    };
    const Case cases[] = {
        {"TESSALY.chm", "", "index.htm"},
        {"TESSALY.chm", "#index", "keywords.htm"},
        {"TESSALY.chm", ui_text::kCommonTasksTopic, "Help_for_Common_Tasks.htm"},
        {"TESSALY.chm", "Navigating_the_Interface.htm", "Navigating_the_Interface.htm"},
        {"ERRORRESOLUTIONHELPFILE", "Virtual_Matrix_Errors.htm", "errors/Virtual_Matrix_Errors.htm"},
        {"TESSALY.chm", "TESSALY.chm::/TESSALY_rtf/../../etc/passwd", std::nullopt},
        {"TESSALY.chm", "/etc/passwd", std::nullopt},
        {"ERRORRESOLUTIONHELPFILE", "../index.htm", std::nullopt},
        {"OTHER.chm", "index.htm", std::nullopt},
    };
    // Topics of the error book are placed under errors/. A topic with .. is refused even when the
    // result would stay inside: errors/../index.htm is still in the help folder, yet no page is
    // given.
    for (const Case& c : cases) EXPECT_EQ(HelpPageFor(c.file, c.topic), c.page) << c.topic;
}

TEST(HelpTopicsTest, DefiningVirtualMatricesOpensTheTopicOfManagingThem) {
    const HelpCommand* defining = FindHelpCommand(32919);
    const HelpCommand* managing = FindHelpCommand(32915);
    ASSERT_NE(defining, nullptr);
    ASSERT_NE(managing, nullptr);
    // Compares the characters, not the pointers, so the two entries may hold separate copies of
    // the topic.
    EXPECT_STREQ(defining->topic, managing->topic);
    EXPECT_STREQ(defining->menuText, "Help Defining Virtual Matrices...");
    // An id with no help entry gives null, which callers have to check for.
    EXPECT_EQ(FindHelpCommand(57664), nullptr);
}

// Every page a command or an error class can ask for ships with the program.
TEST(HelpTopicsTest, EveryTopicHasAShippedPage) {
    const std::filesystem::path folder = std::filesystem::path(QV_SOURCE_DATA_DIR) / "help";
    for (int command : {32790, 57666, 32922, 32921, 32941, 32914, 32915, 32919}) {
        const auto page = HelpPageFor(ui_text::kHelpFile, FindHelpCommand(command)->topic);
        // Has to be an ASSERT, as the next line dereferences the optional.
        ASSERT_TRUE(page) << command;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / *page)) << *page;
    }
    // The upper bound is included: classes 0 to 16. A new error class needs a page and a larger
    // bound here.
    for (int errorClass = 0; errorClass <= 16; ++errorClass) {
        const auto page = HelpPageFor(kErrorResolutionHelpFile, ErrorResolutionHelpPage(errorClass));
        ASSERT_TRUE(page) << errorClass;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / *page)) << *page;
    }
}

// The model starts from show at startup, so the box is clear; after the tick, even Close counts as
// accepting and stores false.
TEST(GettingStartedModelTest, TickingDoNotShowAndAnyButtonTurnsThePreferenceOff) {
    for (int button : {start_id::kClose, start_id::kOpen, start_id::kDiscover, start_id::kCommonTasks}) {
        GettingStartedModel model(true);
        EXPECT_FALSE(model.DoNotShow());
        model.OnDoNotShowClicked(true);
        model.OnButton(button);
        EXPECT_TRUE(model.IsAccepted()) << button;
        EXPECT_EQ(model.ShowAtStartupToStore(), std::optional<bool>(false)) << button;
    }
}

TEST(GettingStartedModelTest, EscapeStoresNothing) {
    GettingStartedModel model(true);
    model.OnDoNotShowClicked(true);
    model.OnEscape();
    EXPECT_FALSE(model.IsAccepted());
    // No value means the preference is left untouched, which differs from a stored false.
    EXPECT_EQ(model.ShowAtStartupToStore(), std::nullopt);
    EXPECT_EQ(model.Choice(), GettingStartedChoice::None);
}

TEST(GettingStartedModelTest, ButtonsChooseAndCloseKeepsNoChoice) {
    const std::pair<int, GettingStartedChoice> cases[] = {
        {start_id::kOpen, GettingStartedChoice::OpenFile},
        {start_id::kDiscover, GettingStartedChoice::Discover},
        {start_id::kCommonTasks, GettingStartedChoice::CommonTasks},
        {start_id::kClose, GettingStartedChoice::None}};
    for (const auto& [button, choice] : cases) {
        // Starting from false the box is already ticked, so false is stored again without a click.
        // Close accepts like the others but its choice is None, the same as after Escape;
        // IsAccepted tells them apart.
        GettingStartedModel model(false);
        EXPECT_TRUE(model.DoNotShow());
        model.OnButton(button);
        EXPECT_EQ(model.Choice(), choice);
        EXPECT_EQ(model.ShowAtStartupToStore(), std::optional<bool>(false));
    }
}

TEST(GettingStartedModelTest, ToolTipsOnlyWhenShown) {
    EXPECT_STREQ(GettingStartedModel::ToolTip(start_id::kOpen, true), "Launch the standard File Open Dialog");
    EXPECT_STREQ(GettingStartedModel::ToolTip(start_id::kDiscover, true),
                 "Query Ravelle network hardware connected to COM1");
    for (int control : {start_id::kOpen, start_id::kDiscover, start_id::kCommonTasks, start_id::kClose}) {
        // Null, not an empty text, stands for no tool tip. The check box gives null even with tool
        // tips on.
        EXPECT_EQ(GettingStartedModel::ToolTip(control, false), nullptr);
    }
    EXPECT_EQ(GettingStartedModel::ToolTip(start_id::kDoNotShow, true), nullptr);
}

TEST(GettingStartedModelTest, CentredAtAQuarterOfTheParentsWidthAndHalfItsHeight) {
    // Worked through: x is 100 + 800/4 - 300/2 = 150 and y is 50 + 600/2 - 200/2 = 250. The
    // parent's own position is added, so the result is in the same coordinates as the parent.
    const ScreenRect place = GettingStartedModel::Place(ScreenRect{100, 50, 800, 600}, 300, 200);
    EXPECT_EQ(place, (ScreenRect{100 + 200 - 150, 50 + 300 - 100, 300, 200}));
}

TEST(GettingStartedModelTest, DiscoveryFromTheMenuNeedsAnEmptyModel) {
    using C = GettingStartedChoice;
    using A = GettingStartedAction;
    // The flags are whether the choice came from the menu and whether the model is empty.
    // Discovery is refused in one combination, from the menu with a model that is not empty; the
    // other choices shown ignore this.
    EXPECT_EQ(ActionForChoice(C::Discover, true, false), A::RefuseDiscover);
    EXPECT_EQ(ActionForChoice(C::Discover, true, true), A::Discover);
    EXPECT_EQ(ActionForChoice(C::Discover, false, false), A::Discover);
    EXPECT_EQ(ActionForChoice(C::OpenFile, true, false), A::OpenFile);
    EXPECT_EQ(ActionForChoice(C::CommonTasks, true, false), A::ShowCommonTasks);
    EXPECT_EQ(ActionForChoice(C::None, true, true), A::Nothing);
    // rfind with position 0 can match at the start alone, so a result of 0 means the text begins
    // with this line.
    EXPECT_EQ(std::string(ui_text::kCannotDiscoverWhileOpen).rfind(
                  "Cannot perform a System Discovery while an\n", 0),
              0u);
}

TEST(FrameCommandsTest, DisplayAccumulatedWarningsTwiceReturnsToTheFirstValue) {
    test_support::TempDir dir("qvui");
    test_support::TempStateDir state;
    test_support::ScriptedPorts ports;
    ZoApp app(ports.Ports(), dir.Path() / "QvTessaly.conf");
    // The group that holds the preference has to be added before the preference is read or
    // toggled.
    app.AddPreferenceGroup(ZoApp::CreateAdvancedGroup(app.GetPreferenceFile()));
    auto& registry = ErrorResolutionRegistry::Instance();
    // The registry is a single instance shared by the whole process, so options left by other
    // tests are cleared here, and this test's own at the end.
    registry.ResetForTests();
    // The starting value is read, not assumed, so the test holds whichever default the preference
    // has.
    const bool first = app.GetBoolPreference(Pref::kDisplayAllWarnings);
    // The toggle returns the new value and must bring the registry's option into line with the
    // preference; both are checked again after the second toggle.
    EXPECT_EQ(ToggleDisplayAccumulatedWarnings(app), !first);
    EXPECT_EQ(registry.GetOptions().at(kDisplayAllWarningsOption), !first);
    EXPECT_EQ(ToggleDisplayAccumulatedWarnings(app), first);
    EXPECT_EQ(app.GetBoolPreference(Pref::kDisplayAllWarnings), first);
    EXPECT_EQ(registry.GetOptions().at(kDisplayAllWarningsOption), first);
    registry.ResetForTests();
}

}  // namespace
}  // namespace qv
