/*
 * Checks the behaviour that controllers share, using PanelNode as the concrete type: default
 * names, password digits, reports, property edits and comparison. Default names draw on a
 * controller count shared by the whole process, so the naming test relies on starting from zero.
 * Password support is a fixed trait of a panel and separate from the stored digits, which can be
 * set either way. Compare returns a score and fills both a set of grade flags and a list of
 * differences.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "model/AbstractController.h"
#include "model/ControllerTestNodes.h"
#include "model/DeviceErrors.h"
#include "model/ReportRecords.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

using test::ControllerTest;
using test::DeviceNode;
using test::Difference;
using test::DifferencesIn;
using test::kIncompatible;
using test::kWarning;
using test::PanelNode;
using test::ReportCatcher;
using test::TargetNode;

using AbstractControllerTest = ControllerTest;
using Digits = std::array<std::int32_t, 5>;
using Stored = AbstractController::PasswordDigits;

// Each new panel raises the count, whether or not it needs a default name. The second keeps both
// its names but still uses up number 2, so the third gets "-3" for its abbreviation and the fourth
// "FPC-4". Name and abbreviation are defaulted independently.
TEST_F(AbstractControllerTest, DefaultNamesTakeTheControllerCount) {
    struct Case {
        std::string name, abbreviation, expectedName, expectedAbbreviation;
    };
    const std::vector<Case> cases = {
        {"None", "None", "FPC-1", "Front Panel Controller -1"},
        {"none", "NONE", "none", "NONE"},  // only the exact word
        {"Desk", "None", "Desk", "Front Panel Controller -3"},
        {"None", "Desk panel", "FPC-4", "Desk panel"},
    };
    std::vector<std::unique_ptr<PanelNode>> panels;
    for (const Case& c : cases) {
        panels.push_back(std::make_unique<PanelNode>(c.name, c.abbreviation));
        EXPECT_EQ(panels.back()->GetName(), c.expectedName);
        EXPECT_EQ(panels.back()->GetAbbreviation(), c.expectedAbbreviation);
    }
    EXPECT_EQ(AbstractController::GetControllerCount(), 4);
    // Asked on the first panel, this gives 4 and not 1: it reads the shared count, not the panel's
    // own number.
    EXPECT_EQ(panels.front()->GetInstanceCount(), 4);
    panels.clear();
    // Since destroyed panels are not subtracted, a later default name cannot repeat a number
    // already given out.
    EXPECT_EQ(AbstractController::GetControllerCount(), 4);  // never goes down
}

TEST_F(AbstractControllerTest, NodeBasics) {
    PanelNode panel("P", "Panel", true, 0x1234, ZoCoreRootNode_FrontPanel, "S-1");
    ExceptionAccumulator errors;
    EXPECT_EQ(panel.GetNodeType(), ConfigNodeType_Controller);
    EXPECT_EQ(panel.Clone(), nullptr);
    EXPECT_EQ(panel.CreateStencil(), nullptr);
    EXPECT_TRUE(panel.AssertValid());
    // Tells that the panel supports a password, not that one has been set; the next check is false
    // for that reason.
    EXPECT_TRUE(panel.HasPassword());
    EXPECT_FALSE(panel.HasValidPassword());
    EXPECT_EQ(panel.GetQvNetID(), 0x1234u);
    EXPECT_EQ(panel.GetSerialNumber(), "S-1");
    EXPECT_EQ(panel.GetRootNodeType(), ZoCoreRootNode_FrontPanel);

    ControllerError e(&panel, ControllerError::ErrorType_InvalidQvNetID, 0);
    EXPECT_EQ(e.GetController(), &panel);  // the error keeps the controller
    EXPECT_STREQ(e.GetText(), "error: Invalid QvNetID on controller P");
}

// Each digit must lie in 0 to 7, and one bad digit refuses all five. The bad digit appears first,
// in the middle and last, because storing while checking would leave a mix: {1, 2, 8, 3, 4} over 5
// 4 3 2 1 would give 1 2 3 2 1.
TEST_F(AbstractControllerTest, PasswordIsCheckedWholeBeforeItIsStored) {
    struct Case {
        // Signed and wider than the stored digits, so that -1 reaches the range check as itself
        // instead of as 255.
        Digits digits;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 0}, true},  {{7, 7, 7, 7, 7}, true},   {{1, 2, 8, 3, 4}, false},
        {{1, 2, 3, 4, 8}, false}, {{-1, 0, 0, 0, 0}, false}, {{8, 1, 1, 1, 1}, false},
        {{0, 1, 6, 7, 3}, true},
    };
    for (const Case& c : cases) {
        PanelNode panel("P");
        EXPECT_EQ(panel.GetPasswordDigits(), (Stored{0, 0, 0, 0, 0}));  // until one is set
        // Sets a known password first, so that a refusal can be told apart from a reset to zeros.
        ASSERT_TRUE(panel.SetPassword({5, 4, 3, 2, 1}));
        EXPECT_EQ(panel.SetPassword(c.digits), c.accepted);
        Stored expected{5, 4, 3, 2, 1};  // a refused password leaves the old one
        if (c.accepted) {
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // The narrowing loses nothing, since accepted digits are at most 7.
                expected[i] = static_cast<std::uint8_t>(c.digits[i]);
            }
        }
        EXPECT_EQ(panel.GetPasswordDigits(), expected);
    }
}

// The target must hold exactly five digits. A longer or shorter one is refused and left untouched,
// so a caller has to check the result before using the buffer.
TEST_F(AbstractControllerTest, GetPasswordCopiesOnlyIntoFiveDigits) {
    PanelNode panel("P");
    ASSERT_TRUE(panel.SetPassword({1, 2, 3, 4, 5}));
    // 9 is outside the digit range, so any digit that was not copied would show.
    std::array<std::uint8_t, 5> five{9, 9, 9, 9, 9};
    EXPECT_TRUE(panel.GetPassword(five));
    EXPECT_EQ(five, (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
    std::array<std::uint8_t, 6> six{9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(panel.GetPassword(six));
    EXPECT_FALSE(panel.GetPassword(std::span(six).first(4)));
    EXPECT_EQ(six, (std::array<std::uint8_t, 6>{9, 9, 9, 9, 9, 9}));
}

// The report carries identity, bindings in the order they were made, and the password only for a
// panel that supports one.
TEST_F(AbstractControllerTest, AcceptReportsAControllerRecord) {
    TargetNode e1("E1");
    TargetNode e2("E2");
    PanelNode locked("Locked", "L", true, 0x31);
    PanelNode open("Open", "O", false, 0x32);
    // Setting the digits succeeds on the panel without support too, so the zeros expected in its
    // report come from the reporting and not from an empty password.
    for (PanelNode* panel : {&locked, &open}) ASSERT_TRUE(panel->SetPassword({1, 2, 3, 4, 5}));
    locked.BindToEnclosure(e1);
    locked.BindToEnclosure(e2);

    ReportCatcher catcher;
    locked.Accept(catcher);
    open.Accept(catcher);
    ASSERT_EQ(catcher.calls, (std::vector<std::string>{"Controller", "Controller"}));
    const ControllerReport& l = catcher.controllers[0];
    EXPECT_EQ(l.name, "Locked");
    EXPECT_EQ(l.abbreviation, "L");
    EXPECT_EQ(l.typeName, "Test Panel");
    EXPECT_EQ(l.qvNetId, 0x31u);
    EXPECT_EQ(l.serialNumber, "123-456");
    EXPECT_EQ(l.nodeId, locked.GetId());
    EXPECT_EQ(l.kind, ZoCoreRootNode_LM10Controller);
    EXPECT_EQ(l.boundTargets, (std::vector<BindTarget*>{&e1, &e2}));
    EXPECT_TRUE(l.monitors.empty());
    EXPECT_TRUE(l.hasPassword);
    EXPECT_EQ(l.password, (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
    const ControllerReport& o = catcher.controllers[1];
    EXPECT_FALSE(o.hasPassword);
    EXPECT_EQ(o.password, (std::array<std::uint8_t, 5>{}));  // not reported without support
}

// The record is first filled from the panel and then edited, as a caller changing properties would
// do. The altered QvNet ID is ignored without an error.
TEST_F(AbstractControllerTest, SetPropertiesTakesNamesAndSerialNumber) {
    PanelNode panel("P", "Panel", true, 0x30);
    BindableReport edited;
    panel.FillReport(edited);
    edited.name = "Q";
    edited.abbreviation = "Quiet panel";
    edited.serialNumber = "999";
    edited.qvNetId = 0x99;
    panel.SetProperties(edited);
    EXPECT_EQ(panel.GetName(), "Q");
    EXPECT_EQ(panel.GetAbbreviation(), "Quiet panel");
    EXPECT_EQ(panel.GetSerialNumber(), "999");
    EXPECT_EQ(panel.GetQvNetID(), 0x30u);  // only the three
}

// The scores fit six equal checks, cut to whole percent: one miss gives 500 / 6 = 83, two give 66
// and four give 33. Names are not scored, as "same" reaches 100 although the panels are called A
// and B.
TEST_F(AbstractControllerTest, CompareScoresAndGrades) {
    const std::string prefix = "Controller Comparison: A > B";
    struct Case {
        const char* what;
        std::uint32_t qvNetId;
        std::string serial;
        bool hasPassword;
        // A different model is the one mismatch here rated as an error; the others are warnings.
        ZoCoreRootNode model;
        int score;
        // Identical stays set in every case, joined by at most one lower grade, that of the worst
        // mismatch. A QvNet ID alone gives Fundamental, but with the serial number as well only
        // Functional remains, and a model mismatch leaves only Virtual.
        std::vector<CompareGrade> flags;
        // Listed in the order of the checks: QvNet ID, serial number, password support, model. The
        // comparison below depends on that order.
        std::vector<Difference> differences;
    };
    const std::vector<Case> cases = {
        {"same",
         0x30,
         "123-456",
         true,
         ZoCoreRootNode_LM10Controller,
         100,
         {CompareGrade_Identical},
         {}},
        {"QvNet ID",
         0x31,
         "123-456",
         true,
         ZoCoreRootNode_LM10Controller,
         83,
         {CompareGrade_Identical, CompareGrade_Fundamental},
         {{kWarning, ErrorRating_Warning, "warning: " + prefix + " - QvNetIDs Do Not Match"}}},
        {"QvNet ID and serial",
         0x31,
         "1",
         true,
         ZoCoreRootNode_LM10Controller,
         66,
         {CompareGrade_Identical, CompareGrade_Functional},
         {{kWarning, ErrorRating_Warning, "warning: " + prefix + " - QvNetIDs Do Not Match"},
          {kWarning, ErrorRating_Warning,
           "warning: " + prefix + " - Serial Numbers Do Not Match"}}},
        {"password support",
         0x30,
         "123-456",
         false,
         ZoCoreRootNode_LM10Controller,
         83,
         {CompareGrade_Identical, CompareGrade_Functional},
         {{kWarning, ErrorRating_Warning,
           "warning: " + prefix + " - Do Not Both Support Passwords"}}},
        {"model",
         0x30,
         "123-456",
         true,
         ZoCoreRootNode_LM20Controller,
         83,
         {CompareGrade_Identical, CompareGrade_Virtual},
         {{kIncompatible, ErrorRating_Error,
           "error: " + prefix + " - Are Not The Same Type Of Controller"}}},
        {"everything",
         0x31,
         "1",
         false,
         ZoCoreRootNode_LM20Controller,
         33,
         {CompareGrade_Identical, CompareGrade_Virtual},
         {{kWarning, ErrorRating_Warning, "warning: " + prefix + " - QvNetIDs Do Not Match"},
          {kWarning, ErrorRating_Warning, "warning: " + prefix + " - Serial Numbers Do Not Match"},
          {kWarning, ErrorRating_Warning,
           "warning: " + prefix + " - Do Not Both Support Passwords"},
          {kIncompatible, ErrorRating_Error,
           "error: " + prefix + " - Are Not The Same Type Of Controller"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The left side stays the same in all cases; its model and serial number are the helper's
        // defaults, which the "same" case spells out for the right side.
        PanelNode a("A", "A", true, 0x30);
        PanelNode b("B", "B", c.hasPassword, c.qvNetId, c.model, c.serial);
        ExceptionAccumulator errors;
        CompareFlags flags;
        EXPECT_EQ(a.Compare(b, errors, flags), c.score);
        CompareFlags expected;
        for (CompareGrade g : c.flags) expected.set(g);
        EXPECT_EQ(flags, expected);
        // Compares the whole list, so an extra difference fails the case just as a missing one
        // does.
        EXPECT_EQ(DifferencesIn(errors), c.differences);
    }
}

// With a node that is not a controller no property is compared: the score is 0 and there is a
// single error.
TEST_F(AbstractControllerTest, CompareWithAnotherNodeTypeIsIncompatible) {
    PanelNode a("A");
    DeviceNode b("B");
    ExceptionAccumulator errors;
    CompareFlags flags;
    EXPECT_EQ(a.Compare(b, errors, flags), 0);
    // Identical must be absent here, unlike in a comparison between two controllers.
    EXPECT_EQ(flags, CompareFlags().set(CompareGrade_Incompatible));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kIncompatible, ErrorRating_Error,
                   "error: Controller Comparison: A and B - Incompatible Note Types"}}));
}

}  // namespace
}  // namespace qv
