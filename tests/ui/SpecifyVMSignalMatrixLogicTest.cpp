// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/CaptionedPrompt.h"
#include "ui/dialogs/logic/SpecifyVMSignalMatrixLogic.h"
#include "ui/dialogs/logic/VMSignalDialogTexts.h"

// "Assign Signals to Matrices" over the studio sample: "Program" takes its
// video from RTR-A and its stereo pair from RTR-B, with connectors in every
// channel. The dialog works on a working copy, as the VM command gives it.

namespace qv::ui {
namespace {

namespace T = ui_text;
using Names = std::vector<std::string>;
using test_support::CaptionedPrompt;

// Drives the dialog that gives each signal of a VM a matrix, with a recording prompt in place of
// message boxes. Open() copies the VM, wraps the copy in a decorator and builds the logic on that;
// OnInitDialog() then has to succeed before the lists are used. Choosing an enclosure and a signal
// decides which matrices are offered, and assigning moves the signal into a row. The rows belong
// to the dialog until OnOk() accepts them and writes them to the working copy, which the tests
// compare with the VM in the model.
class SpecifyVMSignalMatrixLogicTest : public test_support::VMCommandsTest {
protected:
    // The dialog over a working copy of the VM.
    SpecifyVMSignalMatrixLogic& Open(const std::string& vmName, bool strict = false) {
        // Torn down from the top: the logic works on the decorator and the decorator on the
        // working copy, so neither may outlive what it was built on when a test opens a second
        // dialog. A reference returned by an earlier Open() is no longer valid after this.
        logic_.reset();
        decorator_.reset();
        working_ = std::make_unique<VirtualMatrix>(VM(vmName), true);
        decorator_ = std::make_unique<VMConfigDecorator>(Model(), *working_, true);
        // Set before the logic is built, so the dialog works under the wanted matching rule from
        // its first list on.
        decorator_->SetStrictSignalMatching(strict);
        logic_ = std::make_unique<SpecifyVMSignalMatrixLogic>(*decorator_, prompt_);
        return *logic_;
    }
    // The id has to belong to a control of the dialog, since the result of the search is
    // dereferenced directly.
    const ControlState& Control(int id) const { return *logic_->State().Find(id); }
    // If the text is missing, the failure is recorded and the result is the index one past the
    // last row.
    int Entry(int id, const std::string& text) const {
        const auto& rows = Control(id).rows;
        const auto it = std::find(rows.begin(), rows.end(), text);
        EXPECT_NE(it, rows.end()) << text << " not in " << id;
        return static_cast<int>(it - rows.begin());
    }
    // Positions change whenever rows are added or removed, so tests look the row up right before
    // using it. A missing signal records a failure and gives -1.
    int RowOf(const std::string& signal) const {
        const auto& rows = logic_->Rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].signal == signal) return static_cast<int>(i);
        }
        ADD_FAILURE() << signal << " has no row";
        return -1;
    }
    // A null result means that the VM has the signal but no matrix for it yet. A signal the VM
    // does not have makes at() throw, which fails the test.
    Matrix* WorkingMatrixOf(const std::string& signal) const {
        return working_->GetSignalMatrixMap().at(working_->FindSignalByName(signal));
    }
    // Looks through the source and destination channels of the working copy. A map entry with a
    // null connector does not count, so the signal may still be listed in a channel after its
    // connectors are gone.
    bool HoldsConnectorFor(const std::string& signal) const {
        ZoSignal* held = working_->FindSignalByName(signal);
        for (const ChannelDirection direction :
             {ChannelDirection::Source, ChannelDirection::Destination}) {
            for (const auto& channel : working_->GetChannels(direction)) {
                const auto& map = channel->GetConnectorMap();
                const auto it = map.find(held);
                if (it != map.end() && it->second != nullptr) return true;
            }
        }
        return false;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // logic goes before the decorator, the decorator before the working copy, and the prompt last.
    CaptionedPrompt prompt_;
    std::unique_ptr<VirtualMatrix> working_;
    std::unique_ptr<VMConfigDecorator> decorator_;
    std::unique_ptr<SpecifyVMSignalMatrixLogic> logic_;
};

TEST_F(SpecifyVMSignalMatrixLogicTest, WithoutEnclosuresTheDialogEndsAsCancelAfterTheMessage) {
    // No file is opened here, so the model has a VM but no enclosure to offer.
    MakeVM("Lone", 5, {"V"});
    SpecifyVMSignalMatrixLogic& logic = Open("Lone");
    // False means that the dialog must not be shown; the caller treats it as Cancel.
    EXPECT_FALSE(logic.OnInitDialog());
    EXPECT_EQ(prompt_.messages, (std::vector<CaptionedPrompt::Shown>{
                                    {T::kNoEnclosuresWithIOBoards, PromptIcon::None, ""}}));
}

TEST_F(SpecifyVMSignalMatrixLogicTest, EverySignalAssociatedLeavesNothingToAssignAndOkChangesNothing) {
    OpenSample();
    SpecifyVMSignalMatrixLogic& logic = Open("Program");
    ASSERT_TRUE(logic.OnInitDialog());
    EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kVMName).text, "Program");
    EXPECT_FALSE(Control(SpecifyVMSignalMatrixLogic::kVMName).enabled);
    EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kEnclosures).rows, (Names{"RTR-A", "RTR-B"}));
    EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kEnclosures).selection, 0);
    // All three signals already have a row. With no signal left to choose, there is no type to
    // match and so no matrix to offer either.
    EXPECT_TRUE(Control(SpecifyVMSignalMatrixLogic::kSignals).rows.empty());
    EXPECT_TRUE(Control(SpecifyVMSignalMatrixLogic::kMatrices).rows.empty());
    EXPECT_TRUE(Control(SpecifyVMSignalMatrixLogic::kRemove).enabled);
    ASSERT_EQ(logic.Rows().size(), 3u);
    const SpecifyVMSignalMatrixLogic::Association video = logic.Rows()[static_cast<std::size_t>(RowOf("V"))];
    EXPECT_EQ(video.enclosure, "RTR-A");
    // The expected name is taken from the VM in the model, so the test does not depend on how the
    // sample names its matrices.
    EXPECT_EQ(video.matrix, VM("Program").GetSignalMatrixMap().at(Signal("V"))->GetName());

    logic.OnAssignMatrix();
    EXPECT_EQ(prompt_.messages,
              (std::vector<CaptionedPrompt::Shown>{{T::kNoSignalsToAssign, PromptIcon::Information,
                                                    T::kAssignSignalToMatricesHelpTip}}));
    // No signal changes its matrix, so OK asks nothing about connectors.
    EXPECT_EQ(logic.OnOk(), SpecifyVMSignalMatrixLogic::OkAnswer::Accept);
    EXPECT_TRUE(prompt_.questions.empty());
    EXPECT_TRUE(working_->IsEqual(VM("Program")));
}

TEST_F(SpecifyVMSignalMatrixLogicTest, RemovingTwoRowsPutsBothSignalsBackAndKeepsTheThird) {
    OpenSample();
    SpecifyVMSignalMatrixLogic& logic = Open("Program");
    ASSERT_TRUE(logic.OnInitDialog());
    // A copy, because the removal below changes the list it comes from.
    const SpecifyVMSignalMatrixLogic::Association video = logic.Rows()[static_cast<std::size_t>(RowOf("V"))];
    // Both indexes refer to the list as it is before the call, and they are not given in list
    // order. Taking out one row must not shift the meaning of the other.
    logic.OnRemoveMatrix({RowOf("Rt"), RowOf("L")});
    EXPECT_EQ(logic.Rows(), std::vector<SpecifyVMSignalMatrixLogic::Association>{video});
    // The signals return in the order L, Rt, although Rt was passed first; V later joins them at
    // the end.
    EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kSignals).rows, (Names{"L", "Rt"}));
    EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kSignals).selection, 0);
    EXPECT_EQ(logic.SignalText(), "L");
    EXPECT_TRUE(Control(SpecifyVMSignalMatrixLogic::kRemove).enabled);
    // RTR-A is chosen: its matrices that carry stereo are offered.
    EXPECT_FALSE(Control(SpecifyVMSignalMatrixLogic::kMatrices).rows.empty());
    EXPECT_TRUE(Control(SpecifyVMSignalMatrixLogic::kAssign).enabled);

    // An empty selection only brings up the hint and removes nothing.
    logic.OnRemoveMatrix({});
    EXPECT_EQ(prompt_.messages.back(),
              (CaptionedPrompt::Shown{T::kSelectItemToRemove, PromptIcon::Information,
                                      T::kAssignByPatternHelpTipUpper}));
    logic.OnRemoveMatrix({0});
    EXPECT_TRUE(logic.Rows().empty());
    EXPECT_FALSE(Control(SpecifyVMSignalMatrixLogic::kRemove).enabled);
    EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kSignals).rows, (Names{"L", "Rt", "V"}));
    // Until OK the rows are the dialog's own: Cancel finds the working copy
    // as it was.
    EXPECT_TRUE(working_->IsEqual(VM("Program")));
}

TEST_F(SpecifyVMSignalMatrixLogicTest, AssigningMovesTheSignalIntoARowAndOkAppliesIt) {
    OpenSample();
    SpecifyVMSignalMatrixLogic& logic = Open("Program");
    ASSERT_TRUE(logic.OnInitDialog());
    logic.OnRemoveMatrix({RowOf("L"), RowOf("Rt")});
    // The offered matrices depend on the enclosure and on the signal, so both are chosen before
    // the list is read.
    logic.OnEnclosureChosen(Entry(SpecifyVMSignalMatrixLogic::kEnclosures, "RTR-B"));
    logic.OnSignalChosen(Entry(SpecifyVMSignalMatrixLogic::kSignals, "Rt"));
    ASSERT_FALSE(Control(SpecifyVMSignalMatrixLogic::kMatrices).rows.empty());
    const std::string matrix = Control(SpecifyVMSignalMatrixLogic::kMatrices).rows.back();
    // Takes the last entry and not the one selected by default, so that an ignored choice would
    // show in the new row wherever more than one matrix is offered.
    logic.OnMatrixChosen(static_cast<int>(Control(SpecifyVMSignalMatrixLogic::kMatrices).rows.size()) - 1);
    logic.OnAssignMatrix();
    EXPECT_EQ(logic.Rows().back(), (SpecifyVMSignalMatrixLogic::Association{"Rt", "RTR-B", matrix}));
    EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kSignals).rows, Names{"L"});
    // After an assignment the next open signal is chosen by itself, so the user can go on
    // assigning at once.
    EXPECT_EQ(logic.SignalText(), "L");

    // One signal left: OK refuses.
    EXPECT_EQ(logic.OnOk(), SpecifyVMSignalMatrixLogic::OkAnswer::StayOpen);
    EXPECT_EQ(prompt_.messages.back(),
              (CaptionedPrompt::Shown{T::kAssignEverySignal, PromptIcon::Information,
                                      T::kMatrixAssignmentHelpTip}));
    // Assigns "L" with the enclosure and matrix that are selected at this point; nothing has to be
    // chosen again.
    logic.OnAssignMatrix();
    EXPECT_TRUE(Control(SpecifyVMSignalMatrixLogic::kSignals).rows.empty());
    EXPECT_FALSE(Control(SpecifyVMSignalMatrixLogic::kAssign).enabled);
    EXPECT_EQ(logic.OnOk(), SpecifyVMSignalMatrixLogic::OkAnswer::Accept);
    // Only now is the working copy checked: the accepted OK has carried the row over to it.
    EXPECT_EQ(WorkingMatrixOf("Rt")->GetName(), matrix);
    EXPECT_EQ(WorkingMatrixOf("Rt")->GetEnclosureName(), "RTR-B");
}

TEST_F(SpecifyVMSignalMatrixLogicTest, AConstituentsAssociationsStayInOneEnclosure) {
    // Stage-B lies in HX-STB and Stage-A in HX-STA, which carries stereo.
    OpenSample("halvex-suite.zcf");
    for (const char* stage : {"Stage-B", "Stage-A"}) {
        SCOPED_TRACE(stage);
        // Added with no matrix to the VM in the model before Open() copies it, so the dialog finds
        // exactly this signal still to be assigned.
        VM(stage).AddSignal(Signal("L"), nullptr);
        // The prompt outlives each dialog, so messages from the previous stage have to go before
        // the next one is checked.
        prompt_.messages.clear();
        SpecifyVMSignalMatrixLogic& logic = Open(stage);
        ASSERT_TRUE(logic.OnInitDialog());
        // The same choice for both stages: for Stage-B it is a second enclosure beside its own,
        // for Stage-A it is the one it already uses.
        logic.OnEnclosureChosen(Entry(SpecifyVMSignalMatrixLogic::kEnclosures, "HX-STA"));
        logic.OnSignalChosen(Entry(SpecifyVMSignalMatrixLogic::kSignals, "L"));
        logic.OnAssignMatrix();
        ASSERT_TRUE(prompt_.messages.empty());
        // The conversion to std::string makes this compare the text and not two pointers.
        if (std::string(stage) == "Stage-B") {
            EXPECT_EQ(logic.OnOk(), SpecifyVMSignalMatrixLogic::OkAnswer::StayOpen);
            EXPECT_EQ(prompt_.messages, (std::vector<CaptionedPrompt::Shown>{
                                            {"Stage-B is a constituent of DSR and cannot have "
                                             "signals on the matrices of more than one enclosure.",
                                             PromptIcon::Warning, ""}}));
            // A refused OK writes nothing to the working copy: the signal still has no matrix.
            EXPECT_EQ(WorkingMatrixOf("L"), nullptr);
        } else {
            EXPECT_EQ(logic.OnOk(), SpecifyVMSignalMatrixLogic::OkAnswer::Accept);
            EXPECT_TRUE(prompt_.messages.empty());
            EXPECT_EQ(WorkingMatrixOf("L")->GetEnclosureName(), "HX-STA");
        }
    }
}

TEST_F(SpecifyVMSignalMatrixLogicTest, StrictMatchingHidesAMatrixThatOnlyAllowsTheType) {
    OpenSample();
    for (const bool strict : {false, true}) {
        prompt_.messages.clear();
        SpecifyVMSignalMatrixLogic& logic = Open("Program", strict);
        ASSERT_TRUE(logic.OnInitDialog());
        // Only "L" is freed, so it is the signal whose type filters the matrices of RTR-B.
        logic.OnRemoveMatrix({RowOf("L")});
        logic.OnEnclosureChosen(Entry(SpecifyVMSignalMatrixLogic::kEnclosures, "RTR-B"));
        ASSERT_EQ(logic.SignalText(), "L");
        // The audio boards' connectors are mono audio and allow stereo.
        EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kMatrices).rows.empty(), strict) << strict;
        EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kMatrices).enabled, !strict) << strict;
        EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kAssign).enabled, !strict) << strict;
        if (!strict) continue;
        // The button is disabled at this point, but the handler is called directly and has to hold
        // by itself: it explains the lack of matrices and keeps the signal in the list.
        logic.OnAssignMatrix();
        EXPECT_EQ(prompt_.messages,
                  (std::vector<CaptionedPrompt::Shown>{
                      {"There are no matrices in RTR-B that match the selected Signal type",
                       PromptIcon::Information, T::kAssignByPatternHelpTip}}));
        EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kSignals).rows, Names{"L"});
    }
}

TEST_F(SpecifyVMSignalMatrixLogicTest, AnEnclosureWithoutOutputsOnTheFirstPathIsNotOffered) {
    OpenSample();
    Enclosure& inputsOnly = MakeEnclosure("IN-ONLY", ZoCoreRootNode_Torvane128, 16, {0x0101});
    // These three checks make sure that the new enclosure has matrices and inputs on path 0, so
    // the missing outputs are what keeps it out of the list.
    ASSERT_GT(inputsOnly.GetMatrixCount(), 0);
    ASSERT_GT(inputsOnly.GetInputCount(0), 0);
    ASSERT_EQ(inputsOnly.GetOutputCount(0), 0);
    SpecifyVMSignalMatrixLogic& logic = Open("Program");
    ASSERT_TRUE(logic.OnInitDialog());
    EXPECT_EQ(Control(SpecifyVMSignalMatrixLogic::kEnclosures).rows, (Names{"RTR-A", "RTR-B"}));
}

TEST_F(SpecifyVMSignalMatrixLogicTest, MovingASignalWithConnectorsAsksAndNoKeepsEverything) {
    OpenSample();
    SpecifyVMSignalMatrixLogic& logic = Open("Program");
    // Without a connector to lose, OK would have no reason to ask, so the sample has to provide
    // one.
    ASSERT_TRUE(HoldsConnectorFor("V"));
    ASSERT_TRUE(logic.OnInitDialog());
    logic.OnRemoveMatrix({RowOf("V")});
    logic.OnEnclosureChosen(Entry(SpecifyVMSignalMatrixLogic::kEnclosures, "RTR-B"));
    ASSERT_EQ(logic.SignalText(), "V");
    ASSERT_FALSE(Control(SpecifyVMSignalMatrixLogic::kMatrices).rows.empty());
    const std::string matrix = logic.MatrixText();
    logic.OnAssignMatrix();
    // Copied before the first OK, to show that answering No keeps the user's rows.
    const std::vector<SpecifyVMSignalMatrixLogic::Association> rows = logic.Rows();

    const std::string question = std::string(T::kAssociationDropsConnectors) + "V" +
                                 T::kDeleteConnectorsQuestion;
    // No stops at the question: neither the working copy nor the rows change, so the same OK can
    // be tried again below.
    prompt_.answers = {PromptAnswer::No};
    EXPECT_EQ(logic.OnOk(), SpecifyVMSignalMatrixLogic::OkAnswer::StayOpen);
    ASSERT_EQ(prompt_.questions.size(), 1u);
    EXPECT_EQ(prompt_.questions[0].text, question);
    EXPECT_EQ(prompt_.questions[0].buttons, QuestionButtons::YesNo);
    EXPECT_TRUE(prompt_.questions[0].caption.empty());
    EXPECT_TRUE(working_->IsEqual(VM("Program")));
    EXPECT_EQ(logic.Rows(), rows);

    prompt_.answers = {PromptAnswer::Yes};
    // The question comes up a second time because the first answer is not remembered; with Yes the
    // move is carried out.
    EXPECT_EQ(logic.OnOk(), SpecifyVMSignalMatrixLogic::OkAnswer::Accept);
    EXPECT_EQ(prompt_.questions.size(), 2u);
    EXPECT_EQ(WorkingMatrixOf("V")->GetEnclosureName(), "RTR-B");
    EXPECT_EQ(WorkingMatrixOf("V")->GetName(), matrix);
    // Accepting the move takes the connectors of "V" out of every channel in both directions.
    EXPECT_FALSE(HoldsConnectorFor("V"));
    // The other signals keep their matrices and connectors.
    EXPECT_EQ(WorkingMatrixOf("L"), VM("Program").GetSignalMatrixMap().at(Signal("L")));
    EXPECT_TRUE(HoldsConnectorFor("L"));
}

}  // namespace
}  // namespace qv::ui
