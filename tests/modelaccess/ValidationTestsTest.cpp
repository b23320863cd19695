// The nine validation tests, each run by a validator over a small model, with
// the exact texts, ratings and orders of their findings; and the tests of a
// validation per mode.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/EightWMB.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/Matrix.h"
#include "model/PushbuttonController.h"
#include "model/RemapButton.h"
#include "model/ZoModelError.h"
#include "modelaccess/ValidationSuite.h"
#include "modelaccess/ValidationTestSupport.h"
#include "modelaccess/ValidationTests.h"

namespace qv {
namespace {

using test::model::Add;
using test::model::MakeAccessory;
using test::model::MakePanel;
using test::validation::FileOf;
using test::validation::MakeFrame;
using test::validation::Texts;
using Strings = std::vector<std::string>;

// Hands a made-up connector record to the validator when it sees the first
// enclosure, as if the walk had reported it.
class InjectingTest : public ValidationTest {
public:
    // The base takes the validator as a pointer and may use it on its own; the reference kept here
    // is for reporting, so the pointer must not be null. The record is taken by value and moved
    // in, so the caller's copy can change or go afterwards.
    InjectingTest(std::string name, NetworkValidator* validator, ConnectorReport report)
        : ValidationTest(std::move(name), validator),
          validator_(*validator),
          report_(std::move(report)) {
        // Enclosures are the one kind of node this test asks for, so a model without an enclosure
        // never gets the made-up record.
        RegisterFor(VisitKey::Enclosure);
    }
    // The record goes through the validator and not straight to another test, so the connector
    // test beside this one receives it as it would a connector of the walk. Nothing remembers an
    // earlier call, so the number of injected records follows the number of enclosures visited;
    // the model used with it has one.
    void VisitEnclosure(const EnclosureReport& /*report*/) override {
        validator_.ReportConnector(report_);
    }

private:
    // Not owned: the validator must live as long as this test does.
    NetworkValidator& validator_;
    // Held by value and passed on unchanged, so fields that contradict the model, such as
    // connector 17 of a 16-connector frame, reach the other tests as they were set.
    ConnectorReport report_;
};

// Builds on the model, signal and accumulator of the base fixture. The tests below add nodes, run
// a validator that writes to the accumulator, then compare texts, types and file numbers, so the
// order of the findings is part of what is checked.
class Tests : public test::validation::ValidationModelTest {
protected:
    void SetUp() override {
        ValidationModelTest::SetUp();
        // The count belongs to the class and not to one controller, so it would carry over from an
        // earlier test in the same process. Resetting it gives each test the same start, whatever
        // ran before.
        PushbuttonController::ResetPushbuttonCountForTesting();
    }

    // Runs the tests alone; the verdict.
    bool Run(NetworkValidator& validator) { return validator.Validate(); }

    // The ZoModelError types of the findings, in order.
    std::vector<std::uint16_t> Types() const {
        // One entry for each error held, in the accumulator's order, so entry i here belongs to
        // the same finding as entry i of Texts(errors).
        std::vector<std::uint16_t> types;
        for (const auto& error : errors.Errors()) types.push_back(ErrorTypeOf(*error));
        return types;
    }
};

// --- UniqueVMNumbers -------------------------------------------------------------------

TEST_F(Tests, ReservedVMNumbersAreReportedAndNotEntered) {
    // The two numbers at the top of the 16-bit range, 0xFFFE (65534) and 0xFFFF (65535), are
    // reserved. 0xFFFF is given twice to show that a reserved number is not recorded as taken: C
    // gets the reserved error again and no duplicate error.
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    AddVM(0xFFFE, "A", studio, {1}, {1});
    AddVM(0xFFFF, "B", studio, {1}, {1});
    AddVM(0xFFFF, "C", studio, {1}, {1});
    AddVM(5, "Five", studio, {1}, {1});
    // A VM of another class shares the same range of numbers. Five is met first and takes number
    // 5, so the finding names Meta, the second holder.
    Add(model, std::make_unique<MSR_VM>(5, "Meta", "M"));
    NetworkValidator validator(errors, model);
    validator.Add<UniqueVMNumbers>("Unique VM Number Test");
    EXPECT_FALSE(Run(validator));
    EXPECT_EQ(Texts(errors),
              (Strings{"error: Invalid or reserved VM Number found: VM #65534 belonging to A",
                       "error: Invalid or reserved VM Number found: VM #65535 belonging to B",
                       "error: Invalid or reserved VM Number found: VM #65535 belonging to C",
                       "error: Duplicate VM Number found: VM #5 belonging to Meta"}));
    // Type 15 is the reserved number, type 16 the duplicate.
    EXPECT_EQ(Types(), (std::vector<std::uint16_t>{15, 15, 15, 16}));
    // FileOf drops the last four digits, the line, and keeps the three before them: a code of
    // 229970123 gives 22997, and the remainder by 1000 is 997.
    EXPECT_EQ(FileOf(errors.Errors().back()->GetLocationCode()), 997);
}

// The candidate is entered before the walk starts, so a single VM with number 5 is already the
// second holder. The finding names that VM, as the candidate itself has no name.
TEST_F(Tests, ACandidateVMNumberCountsAsTaken) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    AddVM(5, "Five", studio, {1}, {1});
    NetworkValidator validator(errors, model);
    // The braces give the candidate the exact type of a VM number; a plain 5 would be forwarded as
    // an int.
    validator.Add<UniqueVMNumbers>("Unique VM Number Test", std::uint16_t{5});
    EXPECT_FALSE(Run(validator));
    EXPECT_EQ(Texts(errors), Strings{"error: Duplicate VM Number found: VM #5 belonging to Five"});
}

TEST_F(Tests, AVirtualMatrixWithoutNameIsBadData) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // Only the name is empty: AddVM makes the label from the name plus " label", so the label
    // still holds text.
    AddVM(1, "", studio, {1}, {1});
    // Shares number 1 on purpose: if the walk went on past the nameless VM, a duplicate error
    // would follow the first text and the comparison below would fail.
    AddVM(1, "One", studio, {1}, {1});
    NetworkValidator validator(errors, model);
    validator.Add<UniqueVMNumbers>("Unique VM Number Test");
    EXPECT_FALSE(Run(validator));
    // The walk ended: the duplicate number of the second VM was never seen.
    // The VM is named by its number, with what to change.
    EXPECT_EQ(Texts(errors), Strings{"error: Bad data encountered during validation: A VM "
                                     "numbered 1 has no name: give it a name"});
}

// --- UniqueAddress ---------------------------------------------------------------------

TEST_F(Tests, AddressesOfEveryKindOfNode) {
    // A VM's address is 0x80000000 | its number; the matrix frame reaches the
    // test as an enclosure.
    Add(model, std::make_unique<EightWMB>(
                   EnclosureRecord{"Frame", "", 0, ZoCoreRootNode_8WMBa, 0x80000005}));
    // The enclosure's address 0x10 equals the number of the Looping_VM below, yet that VM's
    // address has the high bit set, so the two differ.
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // The address is 0x80000000 | 5 = 0x80000005, the one given to the matrix frame above, which
    // makes the first expected pair.
    AddVM(5, "Five", studio, {1}, {1});
    Add(model, std::make_unique<Looping_VM>(0x10, "Loop", "L"));  // 0x80000010: no clash
    Add(model, MakeAccessory("Spare", 0));
    Add(model, MakeAccessory("Other", 0));  // address 0 is not part of the test
    // The panel and the controller after it both hold 0x30 and make the second pair, which shows
    // that one set of addresses serves different kinds of nodes.
    Add(model, MakePanel("Desk", 0x30));
    Add(model, std::make_unique<PushbuttonController>(ZoCoreRootNode_8x4JWController, 0x30, "JW",
                                                      "JW label"));
    // The texts write an address with at least six hex digits: 0x30 appears as 0x000030, while
    // 0x80000005 keeps its eight. Within a pair, the node met first is named first.
    NetworkValidator validator(errors, model);
    validator.Add<UniqueAddress>("Unique QvNet Address Test");
    EXPECT_FALSE(Run(validator));
    // Each names the two nodes that hold the address and what to change.
    EXPECT_EQ(Texts(errors), (Strings{"error: Duplicate QvNetID found: 0x80000005 ('Frame' and "
                                      "'Five'): give one of them another QvNetID",
                                      "error: Duplicate QvNetID found: 0x000030 ('Desk' and "
                                      "'JW'): give one of them another QvNetID"}));
    EXPECT_EQ(Types(), (std::vector<std::uint16_t>{1, 1}));
    EXPECT_EQ(FileOf(errors.Errors().front()->GetLocationCode()), 999);
}

TEST_F(Tests, ACandidateAddress) {
    Add(model, MakeFrame("Studio", 0x10));
    Add(model, MakePanel("Desk", 0x30));
    // Studio holds 0x10 and Desk holds 0x30, so 0x31 is the one free address of the three. The
    // pairs cover a panel, no node and an enclosure as holders.
    for (const auto& [candidate, duplicate] :
         {std::pair{0x30u, true}, {0x31u, false}, {0x10u, true}}) {
        // A fresh accumulator for each candidate keeps the findings of one round out of the count
        // of the next.
        ExceptionAccumulator found;
        NetworkValidator validator(found, model);
        validator.Add<UniqueAddress>("Unique QvNet Address Test", candidate);
        EXPECT_EQ(validator.Validate(), !duplicate) << candidate;
        // A candidate held by one node gives one finding, and a free one leaves the accumulator
        // empty, with no warning either.
        EXPECT_EQ(found.Count(), duplicate ? 1 : 0) << candidate;
        // The node that holds the address is named, with what to change.
        if (candidate == 0x30u) {
            EXPECT_EQ(Texts(found), Strings{"error: Duplicate QvNetID found: 0x000030 ('Desk' "
                                            "holds it): choose another QvNetID"});
        }
    }
}

// --- UniqueAbbreviation ----------------------------------------------------------------

TEST_F(Tests, AbbreviationsOfBoundDevicesAndPanelsAreNotCompared) {
    // The signal must be in the model for its name V to be compared with the VM's. The fixture
    // still owns it and clears the model before it destroys the signal.
    model.InsertSignal(*video);
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // Carries the enclosure's name. Binding it to that enclosure is what keeps it out of the
    // comparison, so the binding is asserted before the run.
    auto& bound = Add(model, MakePanel("Studio", 0x30));
    ASSERT_EQ(bound.BindToEnclosure(studio), 1u);
    Add(model, std::make_unique<PushbuttonController>(ZoCoreRootNode_8x4JWController, 0x32,
                                                      "Studio", "JW label"));
    Add(model, MakePanel("studio", 0x31));  // names compare with case
    AddVM(1, "V", studio, {1}, {1});        // the signal's name
    // An accessory is compared, unlike the panel and the controller of the same name above, so it
    // is the one node that clashes with the enclosure Studio. Its finding comes after that of the
    // VM.
    Add(model, MakeAccessory("Studio", 0x40));
    NetworkValidator validator(errors, model);
    validator.Add<UniqueAbbreviation>("Unique QvNet Abbreviation Test");
    EXPECT_FALSE(Run(validator));
    EXPECT_EQ(Texts(errors), (Strings{"error: Duplicate abbreviation found: V",
                                      "error: Duplicate abbreviation found: Studio"}));
    // Both findings have type 17, whether the clash is with a signal or with an enclosure.
    EXPECT_EQ(Types(), (std::vector<std::uint16_t>{17, 17}));
    EXPECT_EQ(FileOf(errors.Errors().front()->GetLocationCode()), 998);
}

// --- ValidAbbreviation -----------------------------------------------------------------

TEST_F(Tests, ForbiddenCharactersInNamesAndLabels) {
    // Built by hand because MakeFrame would derive the label from the name, and here each needs a
    // forbidden character of its own: the apostrophe in the name, the angle brackets in the label.
    Enclosure& studio = Add(model, std::make_unique<Enclosure>(EnclosureRecord{
                                       "Stu'dio", "Main <room>", 2, ZoCoreRootNode_Torvane, 0x10}));
    // The same sequence as in MakeFrame: boards, then connector lists, then matrices. The matrices
    // must exist before AddVM, which takes matrix 1 of the frame for the video signal.
    studio.PopulateGenericBoards();
    studio.RebuildConnectorLists();
    ASSERT_TRUE(studio.CreateMatrixFactory()->CreateMatrices());
    AddVM(1, "A=B", studio, {1}, {1});
    auto& desk = Add(model, MakePanel("Desk?", 0x30));  // bound: still checked
    ASSERT_EQ(desk.BindToEnclosure(studio), 1u);
    // The name is J\W once the escape is read, and the label has no forbidden character, so this
    // node gives one finding. With two each for the enclosure, the panel and the VM, that makes
    // seven.
    Add(model, std::make_unique<PushbuttonController>(ZoCoreRootNode_8x4JWController, 0x32, "J\\W",
                                                      "JW label"));
    NetworkValidator validator(errors, model);
    validator.Add<ValidAbbreviation>("Valid Abbreviation Test");
    EXPECT_FALSE(Run(validator));
    // The name, then the label; the test nodes' labels carry their names.
    EXPECT_EQ(
        Texts(errors),
        (Strings{"error: Invalid Abbreviation: Stu'dio", "error: Invalid Abbreviation: Main <room>",
                 "error: Invalid Abbreviation: Desk?", "error: Invalid Abbreviation: Desk? label",
                 "error: Invalid Abbreviation: A=B", "error: Invalid Abbreviation: A=B label",
                 "error: Invalid Abbreviation: J\\W"}));
    EXPECT_EQ(FileOf(errors.Errors().front()->GetLocationCode()), 990);
}

// A name past the 23 bytes or a description past the 63 bytes that the
// devices keep, which no file or editor gives but a model may hold from
// elsewhere, is refused before anything is sent, naming the node; a name
// and a description of exactly those lengths pass.
TEST_F(Tests, NamesAndDescriptionsPastWhatTheDevicesKeep) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // The limit counts bytes, not characters: 21 letters plus the two UTF-8 bytes of one accented
    // letter make 23 bytes in 22 characters, which is just allowed.
    VirtualMatrix& fits = AddVM(1, std::string(21, 'F') + "\xC3\x89", studio, {1}, {1});
    // Likewise 61 + 2 = 63 bytes, the longest description allowed.
    fits.SetAbbreviation(std::string(61, 'd') + "\xC3\x89");
    VirtualMatrix& longer = AddVM(2, "Show", studio, {2}, {2});
    // The qualified call runs ConfigNode's own SetName, without dispatch to a derived class. The
    // name is 23 + 1 = 24 bytes, one past the limit, and the assertion makes sure that the node
    // took it.
    ASSERT_TRUE(longer.ConfigNode::SetName(std::string(23, 'L') + "x"));
    // One byte past the limit of 63. The finding for the description cites the node's name and not
    // the long text.
    longer.SetAbbreviation(std::string(64, 'd'));
    NetworkValidator validator(errors, model);
    validator.Add<ValidAbbreviation>("Valid Abbreviation Test");
    EXPECT_FALSE(Run(validator));
    // The expected texts hold the whole 24-byte name: it is not cut to what the devices keep.
    const std::string name = std::string(23, 'L') + "x";
    EXPECT_EQ(Texts(errors),
              (Strings{"error: Invalid Abbreviation: the name '" + name +
                           "' is longer than the 23 bytes that the devices keep",
                       "error: Invalid Abbreviation: the description of '" + name +
                           "' is longer than the 63 bytes that the devices keep"}));

    // The same VM is now brought to exactly 63 and 23 bytes, and a second validator with its own
    // accumulator must find nothing. This fixes the limits from both sides.
    ExceptionAccumulator none;
    longer.SetAbbreviation(std::string(63, 'd'));
    ASSERT_TRUE(longer.ConfigNode::SetName(std::string(23, 'L')));
    NetworkValidator again(none, model);
    again.Add<ValidAbbreviation>("Valid Abbreviation Test");
    EXPECT_TRUE(again.Validate()) << Texts(none).size();
}

// A candidate is checked once, also in a model that holds nothing.
TEST_F(Tests, ACandidateAbbreviationIsCheckedItself) {
    // The empty round must come first: nothing removes the nodes that the second round adds to the
    // shared model.
    for (const bool empty : {true, false}) {
        if (!empty) AddVM(1, "Show", Add(model, MakeFrame("Studio", 0x10)), {1}, {1});
        ExceptionAccumulator found;
        NetworkValidator validator(found, model);
        validator.Add<ValidAbbreviation>("Valid Abbreviation Test", std::string("A=B"));
        EXPECT_FALSE(validator.Validate());
        // The same single text in both rounds: the candidate is not checked again for the frame or
        // the VM in the model.
        EXPECT_EQ(Texts(found), Strings{"error: Invalid Abbreviation: A=B"});
    }
}

// --- ConnectorUsed ---------------------------------------------------------------------

TEST_F(Tests, UnusedConnectors) {
    // The frame has 16 inputs and 16 outputs. The VM takes input 1 and output 1, so 32 - 2 = 30
    // connectors stay unused.
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    AddVM(1, "Show", studio, {1}, {1});
    NetworkValidator validator(errors, model);
    validator.Add<ConnectorUsed>("Connectors all used once test");
    EXPECT_TRUE(Run(validator));  // warnings only
    const Strings texts = Texts(errors);
    // An assertion that ends the test, as front() and back() below need a vector that is not
    // empty.
    ASSERT_EQ(texts.size(), 30u);
    EXPECT_EQ(
        texts.front(),
        "warning: Input Connector Studio *_IN_002 in Enclosure Studio never used in any VM\n");
    // Inputs are reported before outputs, each in rising order, so the list runs from input 2 to
    // output 16. The newline at the end is part of the text.
    EXPECT_EQ(texts.back(),
              "warning: Output Connector Studio *_OUT_016 in Enclosure Studio never used in any "
              "VM\n");
    EXPECT_EQ(Types().front(), ZoModelError::ErrorType_Validation_ConnectorNotUsed);
    EXPECT_EQ(FileOf(errors.Errors().front()->GetLocationCode()), 996);
}

// Only the connectors of the replicated matrix count on such an enclosure.
TEST_F(Tests, ConnectorsOutsideAReplicatedMatrixAreNotReported) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // MakeFrame has already made a matrix, which must go first so that the small one added next is
    // the enclosure's only matrix.
    studio.ClearMatrices();
    // The enclosure takes ownership of the matrix, which points back to it. A null result means
    // that the matrix was accepted.
    ASSERT_EQ(studio.AddMatrix(std::make_unique<Matrix>(1, 1, 4, 1, 4, 1, "M", &studio, 1)),
              nullptr);  // the range of connectors 1 to 4 of each direction
    NetworkValidator validator(errors, model);
    validator.Add<ConnectorUsed>("Connectors all used once test");
    EXPECT_TRUE(Run(validator));
    const Strings texts = Texts(errors);
    // There is no VM, so each connector in range is unused: 4 inputs + 4 outputs = 8, although the
    // boards carry 32 connectors.
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(
        texts[3],
        "warning: Input Connector Studio *_IN_004 in Enclosure Studio never used in any VM\n");
    // Entry 3 is input 4 and entry 4 is already output 1, so inputs 5 to 16 were left out between
    // them.
    EXPECT_EQ(texts[4],
              "warning: Output Connector Studio *_OUT_001 in Enclosure Studio never used in any "
              "VM\n");
}

// Each row breaks one thing in the injected record: the enclosure's name, the direction or the
// number. Each must end the walk with a single error.
TEST_F(Tests, ConnectorRecordsThatNameNoConnector) {
    struct Case {
        const char* what;
        std::string enclosure;
        ConnectorDirection direction;
        std::int32_t number;
        // The expected error type: a record that does not fit is bad data, while an enclosure name
        // that the model does not hold is an unexpected node type.
        std::uint16_t type;
        // The expected result of FileOf, which is 0 for a location code without a file part, such
        // as 0 / 10000 % 1000 = 0.
        std::int32_t file;
        const char* text;
    };
    const Case cases[] = {
        {"no enclosure name", "", ConnectorDirection_Input, 1,
         ZoModelError::ErrorType_Validation_BadData, 0,
         "error: Bad data encountered during validation: Connector 'X' of enclosure '' is no "
         "numbered input or output (Input, #1): assign the VM's channel another connector of "
         "the enclosure"},
        {"both directions", "Studio", ConnectorDirection_Both, 1,
         ZoModelError::ErrorType_Validation_BadData, 0,
         "error: Bad data encountered during validation: Connector 'X' of enclosure 'Studio' is "
         "no numbered input or output (Bi-directional, #1): assign the VM's channel another "
         "connector of the enclosure"},
        {"number 0", "Studio", ConnectorDirection_Output, 0,
         ZoModelError::ErrorType_Validation_BadData, 0,
         "error: Bad data encountered during validation: Connector 'X' of enclosure 'Studio' is "
         "no numbered input or output (Output, #0): assign the VM's channel another connector "
         "of the enclosure"},
        {"beyond the enclosure", "Studio", ConnectorDirection_Output, 17,
         ZoModelError::ErrorType_Validation_BadData, 996,
         "error: Bad data encountered during validation: Enclosure 'Studio' has no Output "
         "Connector #17 on signal path 1 (connector 'X'): assign the VM's channel a connector "
         "the enclosure holds, or change the enclosure's boards"},
        {"unknown enclosure", "Nowhere", ConnectorDirection_Input, 1,
         ZoModelError::ErrorType_Validation_UnexpectedNodeType, 996,
         "error: Unexpected node type: no enclosure named Nowhere holds connector X"},
    };
    // One frame serves all rows, since the record is only reported and never added to the model.
    // Its 16 outputs make number 17 the first one past the end.
    Add(model, MakeFrame("Studio", 0x10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectorReport report;
        report.enclosureName = c.enclosure;
        report.direction = c.direction;
        report.normalizedNumber = c.number;
        report.signalPath = 1;
        report.name.assign(1, 'X');
        ExceptionAccumulator found;
        NetworkValidator validator(found, model);
        // The connector test is the one under test; the injecting test only feeds it. Both must be
        // in the suite before Validate() starts the walk.
        validator.Add<ConnectorUsed>("Connectors all used once test");
        validator.Add<InjectingTest>("inject", report);
        EXPECT_FALSE(validator.Validate());
        // The frame's 32 connectors are all unused, yet no warning about them joins the error,
        // because the walk does not reach its end. The count is asserted since front() follows.
        ASSERT_EQ(found.Count(), 1);  // the walk ended there
        const QvException& error = *found.Errors().front();
        EXPECT_EQ(ErrorTypeOf(error), c.type);
        EXPECT_EQ(error.GetRating(), ErrorRating_Error);
        EXPECT_EQ(FileOf(error.GetLocationCode()), c.file);
        // A row with a null text is compared by type, rating and file alone.
        if (c.text) {
            EXPECT_EQ(error.GetText(), std::string(c.text));
        }
    }
}

// --- ConnectorGrouped ------------------------------------------------------------------

TEST_F(Tests, AConnectorTwiceInOneVirtualMatrix) {
    // AddVM gives each channel the connector of its own number, so channel 2 starts on connector 2
    // in both directions.
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    VirtualMatrix& show = AddVM(3, "Show", studio, {1, 2}, {1, 2});
    // Set before the two assignments below, which move channel 2 to connector 1 while channel 1 of
    // the same VM still holds it.
    show.SetCheckDuplicateConnectors(false);
    show.AssignConnector(ChannelDirection::Source, 2, &studio, video.get(), 1, 0);
    show.AssignConnector(ChannelDirection::Destination, 2, &studio, video.get(), 1, 0);
    // Use is counted for each VM on its own: connector 1 is used here too, yet VM 3 alone is
    // reported, once for the input and once for the output.
    AddVM(4, "Other", studio, {1}, {1});  // the same connectors in another VM
    NetworkValidator validator(errors, model);
    validator.Add<ConnectorGrouped>("Connectors only assigned once per grouping test");
    EXPECT_TRUE(Run(validator));
    EXPECT_EQ(
        Texts(errors),
        (Strings{"warning: Input Connector #1 in Enclosure Studio used more than once in VM 3\n",
                 "warning: Output Connector #1 in Enclosure Studio used more than once in VM "
                 "3\n"}));
    EXPECT_EQ(Types().front(), ZoModelError::ErrorType_Validation_MultipleConnectorUsePerVM);
    EXPECT_EQ(FileOf(errors.Errors().front()->GetLocationCode()), 995);
}

// --- Consistent422Signals --------------------------------------------------------------

TEST_F(Tests, The422ModeOfEachPhysicalMatrix) {
    // Two frames give two physical matrices, so the same signal can be in mode 1 on one and in
    // mode 2 on the other without a clash.
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    Enclosure& rack = Add(model, MakeFrame("Rack", 0x11));
    // A local signal, which the model only refers to once the VMs below carry it.
    ZoSignal control("C", "Control", ConnectorSignalType_Video);
    VirtualMatrix& first = AddVM(1, "First", studio, {1}, {1});
    // The words 0x11 here and 0x01 in the next VM both count as mode 1, so the 0x10 bit plays no
    // part in the comparison.
    first.SetSignalPMFlagsWord(0x11, video.get());  // mode 1
    VirtualMatrix& same = AddVM(2, "Same", studio, {2}, {2});
    same.SetSignalPMFlagsWord(0x01, video.get());  // mode 1 too
    VirtualMatrix& elsewhere = AddVM(3, "Elsewhere", rack, {1}, {1});
    elsewhere.SetSignalPMFlagsWord(0x02, video.get());  // another matrix
    VirtualMatrix& clash = AddVM(4, "Clash", studio, {3}, {3});
    clash.SetSignalPMFlagsWord(0x01, video.get());
    // Signals without a matrix pass through none: their modes are never
    // compared, also not with each other.
    clash.AddSignal(&control, nullptr);
    // Mode 3 here and mode 0 in the VM Elsewhere would clash if signals without a matrix were
    // compared.
    clash.SetSignalPMFlagsWord(0x03, &control);
    elsewhere.AddSignal(&control, nullptr);
    elsewhere.SetSignalPMFlagsWord(0x00, &control);
    NetworkValidator validator(errors, model);
    validator.Add<Consistent422Signals>("422 flags must be consistent across physical matrices");
    EXPECT_TRUE(Run(validator));
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors).front();

    // On Studio's matrix, video is in mode 1 for First and Same and now in mode 0 for Clash. The
    // finding names First, the VM that set the mode for the matrix, and does not repeat itself for
    // Same.
    clash.SetSignalPMFlagsWord(0x00, video.get());  // none counts as mode 0
    errors.Clear();
    NetworkValidator again(errors, model);
    again.Add<Consistent422Signals>("422 flags must be consistent across physical matrices");
    EXPECT_FALSE(again.Validate());
    // The VM, the signal and the matrix, and the VM it clashes with.
    EXPECT_EQ(Texts(errors),
              Strings{"error: All 422 signal types must be consistent across all VMs (physical "
                      "matrices): VM 'Clash' routes signal 'V' through matrix 'Matrix 1.1' in "
                      "422 mode 0, VM 'First' in mode 1: give the signal one 422 mode in every VM "
                      "on that matrix (Assign Signals, physical matrix flags)"});
    EXPECT_EQ(FileOf(errors.Errors().front()->GetLocationCode()), 993);
    // The local signal is destroyed when this function returns, and TearDown clears the model only
    // after that, so the VMs that refer to the signal must go here.
    model.Clear();  // before the signal goes
}

TEST_F(Tests, AVirtualMatrixWithoutSignalsStopsThe422Test) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // Added before the other VMs, so the walk meets it first and stops before it compares their
    // numbers.
    Add(model, test::model::MakeVM(1, "Empty"));
    AddVM(2, "Show", studio, {1}, {1});
    NetworkValidator validator(errors, model);
    validator.Add<Consistent422Signals>("422 flags must be consistent across physical matrices");
    validator.Add<UniqueVMNumbers>("Unique VM Number Test");
    // Added after the validator was made and still part of the run, as the model is read when
    // Validate() is called. Its number 2 is a duplicate that would give a second text if the walk
    // went on.
    AddVM(2, "Again", studio, {1}, {1});
    EXPECT_FALSE(Run(validator));
    // The VM and what to do with it.
    EXPECT_EQ(Texts(errors),
              Strings{"error: Bad data encountered during validation: VM 'Empty' carries no "
                      "signal: assign it a signal (Assign Signals) or delete the VM"});
}

// --- CombinedSignalValidation ----------------------------------------------------------

TEST_F(Tests, BreakawaysOfCombinedSignals) {
    // Owns the signals of all rows. It is declared ahead of the maps and VMs of the loop, so the
    // signals outlive each use.
    std::vector<std::unique_ptr<ZoSignal>> signals;
    // Returns a plain pointer that stays good as more signals are added: the vector may move its
    // unique_ptr elements, but not the signals they own.
    const auto signal = [&](const std::string& name) {
        signals.push_back(std::make_unique<ZoSignal>(name, name, ConnectorSignalType_Video));
        return signals.back().get();
    };
    const std::string dvi =
        "Individual routing (breakaway) of any digital generation DVI video signal will result "
        "in an unusable signal.";
    const std::string rgb =
        "Individual routing (breakaway) of any RGB video signal will result in an unusable "
        "signal.";
    const std::string advice =
        "\nWe strongly discourage this practice unless the user is fully aware of the "
        "implications.";
    struct Case {
        const char* what;
        Strings names;
        Strings warnings;
        // The expected message of the check, or empty where it is not compared.
        std::string message;
    };
    // A group is fine when all of its members or none are present; a part of it gives one warning.
    // A row with several incomplete groups gets one warning for each, while the message holds only
    // the last, as the row with SDI, Fiber and B shows.
    const Case cases[] = {
        {"DVI 1 and 3", {"QJ_DVI_1", "QJ_DVI_3"}, {"warning: " + dvi}, dvi + advice},
        {"all of DVI", {"QJ_DVI_1", "QJ_DVI_2", "QJ_DVI_3", "QJ_DVI_4"}, {}, ""},
        {"none", {"V", "A"}, {}, ""},
        {"R and G", {"R", "G"}, {"warning: " + rgb}, rgb + advice},
        {"R, G and B", {"B", "G", "R"}, {}, ""},
        {"SDI 4 and Fiber 2, then RGB",
         {"QJ_SDI_4", "QJ_Fiber_2", "B"},
         {"warning: Individual routing (breakaway) of any digital generation Fiber video signal "
          "will result in an unusable signal.",
          "warning: Individual routing (breakaway) of any digital generation SDI video signal "
          "will result in an unusable signal.",
          "warning: " + rgb},
         rgb + advice},
        {"HD-15",
         {"QJ_HD-15_2"},
         {"warning: Individual routing (breakaway) of any digital "
          "generation HD-15 video signal will result in an unusable "
          "signal."},
         ""},
    };
    // Needs no validator, because the loop calls the check on each VM directly instead of walking
    // a model. One object serves all rows, so a message left from the row before must be gone:
    // "all of DVI" follows a row that had one.
    CombinedSignalValidation check("Combined Signal Test", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignalMatrixMap map;
        // The matrix may be null, as the names of the signals alone decide the outcome. The order
        // of the names does not matter either: B, G, R counts as complete.
        for (const std::string& name : c.names) map.emplace(signal(name), nullptr);
        VirtualMatrix vm(1, "Show", "S", map);
        ExceptionAccumulator found;
        check.CheckVirtualMatrix(vm, found);
        EXPECT_EQ(Texts(found), c.warnings);
        EXPECT_EQ(check.HasMessage(), !c.warnings.empty());
        // The HD-15 row has a warning and thus a message, but leaves its text empty, so only the
        // presence of the message is checked.
        if (!c.message.empty()) {
            EXPECT_EQ(check.GetMessage(), c.message);
        }
    }
}

// --- RemapKeyValidation ----------------------------------------------------------------

TEST_F(Tests, KeyMappingsOfAnUnboundPanel) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // VM 0 with channels 1 and 2 makes key 0 valid among the VM keys, keys 8 and 9 among the
    // source keys and keys 16 and 17 among the destination keys.
    AddVM(0, "Zero", studio, {1, 2}, {1, 2});
    // VM keys 0-7 (VMs 0-7), source keys 8-15 (channels 1-8), destination
    // keys 16-19 (channels 1-4).
    Add(model, std::make_unique<PushbuttonController>(ZoCoreRootNode_8x4JWController, 0x32, "JW",
                                                      "JW label"));
    NetworkValidator validator(errors, model);
    validator.Add<RemapKeyValidation>("Keys are mapped to valid VMs and Channels test",
                                      ErrorRating_Error);
    EXPECT_FALSE(Run(validator));
    const Strings texts = Texts(errors);
    // Missing are VMs 1 to 7 (7 keys), source channels 3 to 8 (6 keys) and destination channels 3
    // and 4 (2 keys), 15 in all. The findings come in that order, so the groups start at entries
    // 0, 7 and 13.
    ASSERT_EQ(texts.size(), 7u + 6u + 2u);
    EXPECT_EQ(texts[0],
              "error: VM Level key # 1 is mapped to VM # 1.  There is no VM defined with an ID "
              "of 1");
    // The VM the key names, not the one after it.
    EXPECT_EQ(texts[6],
              "error: VM Level key # 7 is mapped to VM # 7.  There is no VM defined with an ID "
              "of 7");
    // Key 10 is the third source key, as they begin at key 8: 10 - 8 + 1 = channel 3, the first
    // one that the VM lacks.
    EXPECT_EQ(texts[7],
              "error: Source key # 10 is mapped to literal channel # 3.  Channel # 3 does not "
              "exist.");
    EXPECT_EQ(texts[12],
              "error: Source key # 15 is mapped to literal channel # 8.  Channel # 8 does not "
              "exist.");
    // Destination keys begin at key 16, so key 18 maps to 18 - 16 + 1 = channel 3.
    EXPECT_EQ(texts[13],
              "error: Destination key # 18 is mapped to literal channel # 3.  Channel # 3 does "
              "not exist.");
    EXPECT_EQ(texts[14],
              "error: Destination key # 19 is mapped to literal channel # 4.  Channel # 4 does "
              "not exist.");
    EXPECT_EQ(Types()[0], ZoModelError::ErrorType_InvalidVMKeyMapping);
    EXPECT_EQ(Types()[7], ZoModelError::ErrorType_InvalidSourceKeyMapping);
    EXPECT_EQ(Types()[13], ZoModelError::ErrorType_InvalidDestKeyMapping);
    EXPECT_EQ(FileOf(errors.Errors().front()->GetLocationCode()), 88);

    // Rated as warnings, they do not fail the validation.
    errors.Clear();
    // The model is unchanged, so the same 15 findings return; only the rating passed to the test
    // differs, and with it the verdict.
    NetworkValidator lenient(errors, model);
    lenient.Add<RemapKeyValidation>("Keys are mapped to valid VMs and Channels test",
                                    ErrorRating_Warning);
    EXPECT_TRUE(lenient.Validate());
    EXPECT_EQ(errors.Count(ErrorRating_Warning), 15);
}

// A bound panel is reported with its enclosure, before any VM; without VMs
// nothing is examined at all.
TEST_F(Tests, KeyMappingsMeetOnlyTheVirtualMatricesBeforeThem) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    auto& panel = Add(model, std::make_unique<PushbuttonController>(
                                 ZoCoreRootNode_16Key_LM15Controller, 0x32, "LM", "LM label"));
    {
        NetworkValidator validator(errors, model);
        validator.Add<RemapKeyValidation>("Keys are mapped to valid VMs and Channels test",
                                          ErrorRating_Error);
        // The controller's keys name VMs and channels that do not exist, but with no VM in the
        // model the test passes instead of reporting each key.
        EXPECT_TRUE(validator.Validate());  // no VM
    }
    // From here on there is a VM to compare with, which alone turns the pass above into a failure.
    AddVM(0, "Zero", studio, {1}, {1});
    {
        NetworkValidator validator(errors, model);
        validator.Add<RemapKeyValidation>("Keys are mapped to valid VMs and Channels test",
                                          ErrorRating_Error);
        EXPECT_FALSE(validator.Validate());
        // Sources and destinations alternate in groups of four keys, each
        // key on the channel of its number + 1: of the source keys only key
        // 0 finds its channel.
        EXPECT_EQ(errors.Count(), 7 + 8);
    }
    // Binding changes where the walk meets the panel, not its key mappings: it now comes with
    // Studio, ahead of VM 0, so the 15 findings of the unbound panel drop to none.
    ASSERT_EQ(panel.BindToEnclosure(studio), 1u);
    errors.Clear();
    NetworkValidator validator(errors, model);
    validator.Add<RemapKeyValidation>("Keys are mapped to valid VMs and Channels test",
                                      ErrorRating_Error);
    EXPECT_TRUE(validator.Validate());
    EXPECT_TRUE(errors.IsEmpty());
}

// Calls the mapping step on its own, without a model. Each map goes from key number to the VM or
// channel that the key selects.
TEST_F(Tests, OnlyValidKeysAreMapped) {
    RemapButton vmKey(ZoCoreKeyClass_VirtualMatrix, 0);
    vmKey.SetVM(4);
    RemapButton noVM(ZoCoreKeyClass_VirtualMatrix, 1);  // VM 0xFFFF: not valid
    RemapButton source(ZoCoreKeyClass_Source, 2);
    // Channels count from 1 on the key and from 0 in the map, so channel 3 is expected as 2.
    source.SetChannel(3);
    RemapButton noChannel(ZoCoreKeyClass_Destination, 3);  // channel 0: not valid
    // An index key is entered in the same map as plain destination keys: key 4 with channel 1
    // becomes the pair 4, 0.
    RemapButton index(ZoCoreKeyClass_DestinationIndex, 4);
    index.SetChannel(1);
    // A valid key, but it names neither a VM nor a channel, so it appears in none of the three
    // maps.
    RemapButton preset(ZoCoreKeyClass_GlobalPreset, 5);
    preset.SetGlobalPreset(2);
    const auto maps = RemapKeyValidation::MapKeys({vmKey, noVM, source, noChannel, index, preset});
    using Map = std::map<std::uint16_t, std::uint16_t>;
    EXPECT_EQ(maps.vmKeys, (Map{{0, 4}}));
    EXPECT_EQ(maps.sourceKeys, (Map{{2, 2}}));
    EXPECT_EQ(maps.destinationKeys, (Map{{4, 0}}));
}

// --- Validation per mode ---------------------------------------------------------------

TEST_F(Tests, TheTestsOfEachMode) {
    using K = ValidationTestKind;
    // The lists are compared with their order, which is the order in which the tests are added to
    // a validator below.
    EXPECT_EQ(TestsOfMode(ValidationMode::Full),
              (std::vector<K>{K::UniqueVMNumbers, K::UniqueAddress, K::UniqueAbbreviation,
                              K::ConnectorUsed, K::ConnectorGrouped, K::Consistent422Signals,
                              K::CombinedSignals, K::ValidAbbreviation, K::RemapKeys,
                              K::MetaVMConstituents, K::EnclosureVMLists}));
    EXPECT_EQ(TestsOfMode(ValidationMode::Communication), std::vector<K>{K::UniqueAddress});
    EXPECT_EQ(TestsOfMode(ValidationMode::Time), std::vector<K>{K::UniqueAddress});
    EXPECT_EQ(TestsOfMode(ValidationMode::Hardware),
              (std::vector<K>{K::UniqueAddress, K::UniqueAbbreviation, K::ValidAbbreviation}));
    // Beside the full list, this mode leaves out the 422 test and the key mappings, and checks the
    // abbreviations ahead of the connectors.
    EXPECT_EQ(TestsOfMode(ValidationMode::VirtualMatrix),
              (std::vector<K>{K::UniqueVMNumbers, K::UniqueAddress, K::UniqueAbbreviation,
                              K::ValidAbbreviation, K::ConnectorUsed, K::ConnectorGrouped,
                              K::CombinedSignals, K::MetaVMConstituents, K::EnclosureVMLists}));
    EXPECT_EQ(TestsOfMode(ValidationMode::LocalPreset),
              (std::vector<K>{K::UniqueVMNumbers, K::UniqueAddress, K::UniqueAbbreviation,
                              K::ValidAbbreviation}));
    // A mode value without tests gives an empty list and no failure.
    EXPECT_TRUE(TestsOfMode(static_cast<ValidationMode>(10)).empty());

    // The display names.
    NetworkValidator validator(errors, model);
    // The validator is only filled, never run, so the empty model does not matter; the empty
    // braces stand for default options.
    for (K kind : TestsOfMode(ValidationMode::Full)) AddValidationTest(validator, kind, {});
    Strings names;
    for (std::size_t i = 0; i < validator.GetSuite().GetTestCount(); ++i) {
        names.push_back(validator.GetSuite().GetTest(i).GetName());
    }
    EXPECT_EQ(
        names,
        (Strings{"Unique VM Number Test", "Unique QvNet Address Test",
                 "Unique QvNet Abbreviation Test", "Connectors all used once test",
                 "Connectors only assigned once per grouping test",
                 "422 flags must be consistent across physical matrices", "Combined Signal Test",
                 "Valid Abbreviation Test", "Keys are mapped to valid VMs and Channels test",
                 "Meta VM Constituent Test", "Enclosure VM List Test"}));
}

TEST_F(Tests, AFullValidationPerMode) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    AddVM(0, "Zero", studio, {1}, {1});
    // With VM 0 and only channel 1, the keys miss VMs 1 to 7, source channels 2 to 8 and
    // destination channels 2 to 4: 7 + 7 + 3 = 17 findings, whose rating decides the verdict of a
    // full validation.
    Add(model, std::make_unique<PushbuttonController>(ZoCoreRootNode_8x4JWController, 0x32, "JW",
                                                      "JW label"));
    // Key mappings to missing VMs are errors unless the preference says
    // otherwise; unused connectors are warnings.
    EXPECT_FALSE(ValidateForMode(errors, model, ValidationMode::Full));
    errors.Clear();
    // The option in braces rates the key findings as warnings, so the same model passes. The
    // accumulator is cleared between runs since the counts below must cover one run each.
    EXPECT_TRUE(ValidateForMode(errors, model, ValidationMode::Full, {true}));
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0);
    errors.Clear();
    // This mode runs the address test alone. The addresses 0x10, 0x80000000 (VM 0) and 0x32
    // differ, and without the connector test even the warnings are absent.
    EXPECT_TRUE(ValidateForMode(errors, model, ValidationMode::Communication));
    EXPECT_TRUE(errors.IsEmpty());
}

}  // namespace
}  // namespace qv
