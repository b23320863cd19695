/*
 * Checks how an error finds its repair and its help page through the one shared
 * ErrorResolutionRegistry. The registry maps a strategy and flags to a class name, and the class
 * name to a function that creates the resolution; a lookup also adds the current display context
 * to the flags. ERError wraps another error, answers for it, and sends its repairs through that
 * lookup. The fixture supplies a recording UI and help viewer, and RecordingResolution notes which
 * errors reach it. Registration comes before lookup, and a context must be registered before it
 * can be set.
 */
#include "foundation/ErrorResolution.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <typeinfo>

#include "ErrorExpectations.h"
#include "RecordingInformationUI.h"
#include "foundation/ERError.h"
#include "foundation/ErrorProperties.h"
#include "foundation/TypedErrors.h"

namespace qv {
namespace {

using test::ExpectERException;

// A resolution that records the errors it resolves, or throws when told to.
struct RecordingResolution : ErrorResolution {
    // Static because the registry creates the resolutions itself and the tests never hold one. The
    // pointers do not own the errors and are valid only as long as these live.
    static inline std::vector<const QvException*> resolved;
    static inline bool fail = false;
    void Resolve(QvException& error) override {
        // Throws before recording, so a failed repair adds nothing to the list.
        if (fail) throw QvError("repair failed", 2);
        resolved.push_back(&error);
    }
    static std::unique_ptr<ErrorResolution> Create() {
        return std::make_unique<RecordingResolution>();
    }
};

// A typed error of one of the classes that higher layers raise (the help page
// and the repair mappings go by class).
template <std::int32_t kClass>
class ClassError : public TypedQvError<kClass, 4> {
public:
    // The error class is fixed by the template argument, while the type within that class is given
    // at run time.
    explicit ClassError(std::int32_t type) : TypedQvError<kClass, 4>(type, 0, ErrorRating_Error) {}
    QV_ERROR_MOVE_TO_HEAP(ClassError)
};
using EnclosureClassError = ClassError<ErrorClass_EnclosureError>;
using VMClassError = ClassError<ErrorClass_VMError>;

class ErrorResolutionTest : public ::testing::Test {
protected:
    // The static members outlive a test, so without this a test would see the errors and the fail
    // flag of the one before it in the same process.
    ErrorResolutionTest() {
        RecordingResolution::resolved.clear();
        RecordingResolution::fail = false;
    }
    // The application's set-up: its UI under context 136, and a help viewer.
    void UseApplicationContext() {
        // Registering must come first: setting a context that is not registered changes nothing.
        registry_.RegisterDisplayContext(&ui_, kApplicationDisplayContext);
        registry_.SetDisplayContext(kApplicationDisplayContext);
        registry_.SetHelpViewer(&viewer_);
    }

    // As the first member it is constructed before the others and destroyed after them.
    test::RegistryReset reset_;
    ErrorResolutionRegistry& registry_ = ErrorResolutionRegistry::Instance();
    test::RecordingInformationUI ui_;
    test::RecordingHelpViewer viewer_;
};

TEST_F(ErrorResolutionTest, RegistryErrorTable) {
    // This and the next two registrations are what the "twice" rows repeat. The context is
    // registered but not made current, which is why the second row finds no UI.
    registry_.RegisterDisplayContext(&ui_, 136);
    registry_.RegisterMapping(3, 16, "Guide");
    registry_.RegisterClass("Guide", &RecordingResolution::Create);
    struct Case {
        const char* what;
        // Held as a function so that the exception is raised inside ExpectERException, where it is
        // caught.
        std::function<void()> misuse;
        std::int32_t type;
    };
    // The rows share the registry and run in order. "mapping twice" names another class, which
    // shows that the key alone makes a duplicate.
    const Case cases[] = {
        {"display context twice", [&] { registry_.RegisterDisplayContext(&ui_, 136); },
         ErrorType_DuplicateDisplayContext},
        {"no UI for the current context", [&] { registry_.GetInformationUI(); },
         ErrorType_InformationUINotFound},
        {"mapping with flags 0", [&] { registry_.RegisterMapping(3, 0, "Guide"); },
         ErrorType_InvalidERFlags},
        {"mapping twice", [&] { registry_.RegisterMapping(3, 16, "Other"); },
         ErrorType_DuplicateResolutionMapping},
        {"class twice", [&] { registry_.RegisterClass("Guide", &RecordingResolution::Create); },
         ErrorType_DuplicateResolutionClass},
        {"resolution twice",
         [&] {
             // Both the key (2, 136) and the class name are taken here, and the mapping error is
             // the one expected, so the key is checked before the class.
             registry_.RegisterErrorResolution("DisplayWinHelp", 2, 136, &DisplayWinHelp::Create);
         },
         ErrorType_DuplicateResolutionMapping},
        {"no mapping", [&] { registry_.GetResolution(2, 16); }, ErrorType_ResolutionNotFound},
        {"mapping without class",
         [&] {
             // A mapping may name a class that is not registered. That surfaces at the lookup,
             // with the same error type as a missing mapping.
             registry_.RegisterMapping(3, 32, "Missing");
             registry_.GetResolution(3, 32);
         },
         ErrorType_ResolutionNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectERException(c.misuse, c.type);
    }
}

TEST_F(ErrorResolutionTest, KeysArePairsNotProducts) {
    // (1, 272) and (2, 136) have the same product; both are valid keys.
    registry_.RegisterMapping(1, 272, "Guide");
    registry_.RegisterClass("Guide", &RecordingResolution::Create);
    // The test has not registered this key: the registry starts out with DisplayWinHelp under (2,
    // 136).
    auto help = registry_.GetResolution(2, 136);
    EXPECT_EQ(typeid(*help), typeid(DisplayWinHelp));
    auto guide = registry_.GetResolution(1, 272);
    EXPECT_EQ(typeid(*guide), typeid(RecordingResolution));
}

TEST_F(ErrorResolutionTest, RefusedRegistrationLeavesNothingBehind) {
    // The key (3, 8) is free but the class name is taken, so the call has to fail without keeping
    // its mapping.
    ExpectERException(
        [&] { registry_.RegisterErrorResolution("DisplayWinHelp", 3, 8, &DisplayWinHelp::Create); },
        ErrorType_DuplicateResolutionClass);
    ExpectERException([&] { registry_.GetResolution(3, 8); }, ErrorType_ResolutionNotFound);
    // A mapping left behind by the refused call would make this one throw as a duplicate.
    registry_.RegisterErrorResolution("Guide", 3, 8, &RecordingResolution::Create);
    EXPECT_NE(registry_.GetResolution(3, 8), nullptr);
}

TEST_F(ErrorResolutionTest, DisplayContexts) {
    EXPECT_EQ(registry_.GetDisplayContext(), 0);
    EXPECT_EQ(registry_.SetDisplayContext(136), 0);  // not registered: nothing changes
    EXPECT_EQ(registry_.GetDisplayContext(), 0);
    registry_.ClearInformationUI();  // no UI: nothing happens
    registry_.RegisterDisplayContext(&ui_, 136);
    // The result is 0 here as for the refused call above, so GetDisplayContext is what tells
    // whether the context changed.
    EXPECT_EQ(registry_.SetDisplayContext(136), 0);
    EXPECT_EQ(registry_.GetDisplayContext(), 136);
    EXPECT_EQ(&registry_.GetInformationUI(), &ui_);
    registry_.ClearInformationUI();
    // One entry: the first clear came before the UI was registered and did not reach it.
    EXPECT_EQ(ui_.calls, std::vector<std::string>{"clear"});
    // Removing the current context falls back to 0, where no UI is registered.
    registry_.UnregisterDisplayContext(136);
    EXPECT_EQ(registry_.GetDisplayContext(), 0);
    ExpectERException([&] { registry_.GetInformationUI(); }, ErrorType_InformationUINotFound);
}

TEST_F(ErrorResolutionTest, ResolutionKeyIncludesTheDisplayContext) {
    // Under context 0 the key is looked up as it stands, and (2, 8) is not mapped.
    ExpectERException([&] { registry_.GetResolution(2, 8); }, ErrorType_ResolutionNotFound);
    UseApplicationContext();
    // 136 is 128 + 8, so 8 | 136 is 136 and the lookup hits the built-in key (2, 136).
    auto help = registry_.GetResolution(2, 8);  // (2, 8 | 136)
    EXPECT_EQ(typeid(*help), typeid(DisplayWinHelp));
    // 16 | 136 is 152, and (2, 152) has no mapping.
    ExpectERException([&] { registry_.GetResolution(2, 16); }, ErrorType_ResolutionNotFound);
}

TEST_F(ErrorResolutionTest, Options) {
    EXPECT_EQ(registry_.GetOptions(),
              (std::map<std::int32_t, bool>{{1, true}, {2, true}, {3, true}, {4, true}}));
    // Changes an option that exists; the next line adds one under a new number.
    registry_.SetOption(1, false);
    registry_.SetOption(9, true);
    EXPECT_EQ(registry_.GetOptions(), (std::map<std::int32_t, bool>{
                                          {1, false}, {2, true}, {3, true}, {4, true}, {9, true}}));
}

TEST_F(ErrorResolutionTest, DisplayHelpShowsThePageOfTheErrorClass) {
    UseApplicationContext();
    QvError plain("p", 2);
    VMClassError vmError(3);
    HostSystemError host("h", 0);
    plain.SetStrategy(ERFlag_DisplayHelp, ERStrategy_None);  // the help strategy is fixed
    plain.DisplayHelp();
    vmError.DisplayHelp();
    host.DisplayHelp();
    using Shown = std::pair<std::string, std::string>;
    // The pages are listed in the order of the calls, one for each error, all from the same help
    // file.
    EXPECT_EQ(viewer_.shown, (std::vector<Shown>{
                                 {"ERRORRESOLUTIONHELPFILE", "Unknown_QvNet_Error.htm"},
                                 {"ERRORRESOLUTIONHELPFILE", "Virtual_Matrix_Errors.htm"},
                                 {"ERRORRESOLUTIONHELPFILE", "Error_Resolution_Errors.htm"},
                             }));
    registry_.SetHelpViewer(nullptr);
    plain.DisplayHelp();  // nowhere to show it: not reported
    EXPECT_EQ(viewer_.shown.size(), 3u);
}

TEST_F(ErrorResolutionTest, HelpPages) {
    // Several classes share a page: 4 and 5 one, and 2, 3, 14 and 0 another. DisplayHelp relies on
    // this choice by class.
    const std::pair<std::int32_t, const char*> pages[] = {
        {1, "System_Errors.htm"},
        {2, "Error_Resolution_Errors.htm"},
        {3, "Error_Resolution_Errors.htm"},
        {4, "QvNet_Errors.htm"},
        {5, "QvNet_Errors.htm"},
        {6, "Enclosure_Errors.htm"},
        {7, "Virtual_Matrix_Errors.htm"},
        {8, "Controller_Errors.htm"},
        {9, "Unknown_QvNet_Error.htm"},
        {10, "ZO_Model_Errors.htm"},
        {11, "_INI_File.htm"},
        {12, "Accessory_Errors.htm"},
        {14, "Error_Resolution_Errors.htm"},
        {0, "Error_Resolution_Errors.htm"},
    };
    for (const auto& [errorClass, page] : pages) {
        EXPECT_STREQ(ErrorResolutionHelpPage(errorClass), page) << errorClass;
    }
}

TEST_F(ErrorResolutionTest, ERErrorAnswersForItsError) {
    ERError e(QvError("wrapped", 9, 0, 0, 220050010, ErrorRating_Alarm), ERContext_Discover,
              ERStrategy_None, ERStrategy_None);
    EXPECT_STREQ(e.GetText(), "alarm: wrapped");
    // The class is in the top byte, the type in the middle 16 bits and the sequence in the lowest
    // byte: class 9, type 0, first error.
    EXPECT_EQ(e.GetErrorNumber(), 0x09000001u);
    EXPECT_EQ(e.GetErrorClass(), 9);
    EXPECT_EQ(e.GetRating(), 3);
    EXPECT_EQ(e.GetLocationCode(), 220050010);
    // The constructor was given None twice, for the two repairs; help keeps its own strategy.
    EXPECT_EQ(e.GetStrategy(ERFlag_DisplayHelp), ERStrategy_DisplayHelpFile);
    EXPECT_EQ(e.GetStrategy(ERFlag_GuideRepair), ERStrategy_None);
    // None ends the call before a lookup. A strategy without a mapping would throw, as the next
    // test shows.
    e.AutoRepair();  // both None: nothing happens
    e.GuideRepair();

    // SetStrategy returns the strategy it replaces, so the guided repair answers None although it
    // is now ReplaceWord.
    EXPECT_EQ(e.SetStrategy(ERFlag_GuideRepair, ERStrategy_ReplaceWord), ERStrategy_None);
    EXPECT_EQ(e.GetStrategy(ERFlag_GuideRepair), ERStrategy_ReplaceWord);
    EXPECT_EQ(e.SetStrategy(ERFlag_AutoRepair, ERStrategy_DisplayHelpFile), ERStrategy_None);
    EXPECT_EQ(e.GetStrategy(ERFlag_AutoRepair), ERStrategy_DisplayHelpFile);
    EXPECT_EQ(e.SetStrategy(ERFlag_DisplayHelp, ERStrategy_None), ERStrategy_DisplayHelpFile);
    // The change made through the wrapper has to arrive in the wrapped error.
    EXPECT_EQ(e.GetError().GetStrategy(ERFlag_DisplayHelp), ERStrategy_None);
    EXPECT_EQ(e.SetContext(ERContext_ConstructModel), ERContext_Discover);
    EXPECT_EQ(e.GetContext(), ERContext_ConstructModel);

    PropertyList properties;
    // The list carries the values set above under their full constant names; the help strategy is
    // not part of it.
    e.AddProperties(properties);
    EXPECT_EQ(properties, (PropertyList{{"Error Recovery Context", "ERContext_ConstructModel"},
                                        {"Auto Repair Strategy", "ERStrategy_DisplayHelpFile"},
                                        {"Guide Repair Strategy", "ERStrategy_ReplaceWord"}}));

    // The move takes the wrapped error along. A live count of 1 shows that it was neither lost nor
    // left a second time in e.
    auto heap = std::move(e).MoveToHeap();
    EXPECT_EQ(typeid(*heap), typeid(ERError));
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 1);  // the wrapped error lives on
    heap.reset();
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 0);
}

TEST_F(ErrorResolutionTest, ERErrorRepairsThroughTheRegistry) {
    ERError e(EnclosureClassError(1), ERContext_Configuration, ERStrategy_ReplaceWord,
              ERStrategy_ReplaceWord);
    // Wrapping keeps the error's own class rather than cutting it down to the base.
    EXPECT_EQ(typeid(e.GetError()), typeid(EnclosureClassError));
    ExpectERException([&] { e.GuideRepair(); }, ErrorType_ResolutionNotFound);

    UseApplicationContext();
    // The registered flags include 136 because the lookup adds the current context to
    // ERFlag_GuideRepair.
    registry_.RegisterErrorResolution("Guide", ERStrategy_ReplaceWord, ERFlag_GuideRepair | 136,
                                      &RecordingResolution::Create);
    e.GuideRepair();
    ASSERT_EQ(RecordingResolution::resolved.size(), 1u);
    EXPECT_EQ(RecordingResolution::resolved[0], &e);  // resolved with the ERError itself

    RecordingResolution::fail = true;
    // An exception from the resolution itself reaches the caller unchanged, not as a registry
    // error.
    EXPECT_THROW(e.GuideRepair(), QvError);  // passes on

    // A creating function may return null. The automatic repair then has to report an error of
    // unknown type instead of calling through the null pointer.
    registry_.RegisterErrorResolution("Null", ERStrategy_ReplaceWord, ERFlag_AutoRepair | 136,
                                      [] { return std::unique_ptr<ErrorResolution>(); });
    ExpectERException([&] { e.AutoRepair(); }, ErrorType_Unknown);

    e.DisplayHelp();
    ASSERT_EQ(viewer_.shown.size(), 1u);
    // The page follows the class of the wrapped error, not that of the ERError around it.
    EXPECT_EQ(viewer_.shown[0].second, "Enclosure_Errors.htm");
}

TEST_F(ErrorResolutionTest, ErrorPropertiesOfOddErrors) {
    struct Case {
        std::int32_t location;
        std::vector<std::string> source;  // version, version, file, line
    };
    // The code is cut by position from the left: one digit, one digit, three for the file, four
    // for the line. 229999999 gives 2, 2, 999 and 9999; 1234 runs out after the file digits 34,
    // which leaves the line empty.
    const Case cases[] = {
        {0, {"unknown", "unknown", "unknown", "unknown"}},
        {-7, {"unknown", "unknown", "unknown", "unknown"}},  // an assertion-log code
        {229999999, {"2", "2", "999", "9999"}},
        {1234, {"1", "2", "34", ""}},
    };
    for (const Case& c : cases) {
        QvCodingError e(c.location);
        const ErrorPropertiesFields f = FormatErrorProperties(e);
        EXPECT_EQ((std::vector<std::string>{f.versionMajor, f.versionMinor, f.file, f.line}),
                  c.source)
            << c.location;
    }
    ERError wrapped(QvError("w", 2), ERContext_Control, ERStrategy_None, ERStrategy_ReplaceWord);
    // This text drops the "ERStrategy_" that AddProperties keeps for the same strategy.
    EXPECT_EQ(FormatErrorProperties(wrapped).guideRepair, "ReplaceWord");
    QvNetworkError info(0x00000001);  // rating 0 has no text: shown as the number
    const ErrorPropertiesFields f = FormatErrorProperties(info);
    EXPECT_EQ(f.severity, "0");
    EXPECT_EQ(f.errorClass, "NetworkError");
}

}  // namespace
}  // namespace qv
