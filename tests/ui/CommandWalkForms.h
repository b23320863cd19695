/*
 * Stands in for the person at the dialogs while commands run without a window. WalkRandom is the
 * one state behind it: WalkName, WalkAnswer and the overrides of WalkDialogs draw from the same
 * engine, so adding, dropping or reordering a draw anywhere changes the rest of a walk. A command
 * calls an override, which edits the dialog's logic and hands back its result, or an empty or
 * false answer for Cancel. The pointers random, prompt and document must be set before that. Tests
 * can replace chance through the fill strings, syncChoices and the scripted DSR and APR answers;
 * metaFault and reached carry what happened back to the walk.
 */
#pragma once
// The dialogs of the model-editing commands as a person fills them, chosen
// at random: each opens the dialog's own logic class over what the command
// hands it, makes a few random choices through the logic's events (the rows
// a person could click, names from a pool that holds the model's own names
// and over-long ones) and ends with OK or Cancel as the form would. The
// choices come from one seeded generator, so a walk repeats exactly.

// The application test support first: it names things Qt defines as macros.
#include "test_support/ScriptedVMDialogs.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/LocalPresetDecorator.h"
#include "modelaccess/NetworkValidator.h"
#include "modelaccess/VMConfigDecorator.h"
#include "modelaccess/ValidationSuite.h"
#include "modelaccess/ZoModel.h"
#include "ui/dialogs/logic/AddBoundNodeLogic.h"
#include "ui/dialogs/logic/AssignSignalsLogic.h"
#include "ui/dialogs/logic/BoardListFilter.h"
#include "ui/dialogs/logic/BreakawayDialogLogic.h"
#include "ui/dialogs/logic/JoinVmDialogLogic.h"
#include "ui/dialogs/logic/LoopingVmDialogLogic.h"
#include "ui/dialogs/logic/MsrVmDialogLogic.h"
#include "ui/dialogs/logic/NodeDialogLogic.h"
#include "ui/dialogs/logic/ParticipantSettingsLogic.h"
#include "ui/dialogs/logic/PopulationApply.h"
#include "ui/dialogs/logic/PresetDialogLogic.h"
#include "ui/dialogs/logic/SetPopulationsLogic.h"
#include "ui/dialogs/logic/SpecifyVMSignalMatrixLogic.h"

namespace qv::test_support {

// The walk's one source of choices.
class WalkRandom {
public:
    explicit WalkRandom(std::uint32_t seed) : engine_(seed) {}
    // 0 .. n-1; 0 for n of 0 or less.
    int Below(int n) {
        // No number is drawn from the engine here, so the length of a list decides not only the
        // row but also whether the sequence moves on. Drawing for a list of one would give the
        // fixed seeds of the tests other walks.
        if (n <= 1) return 0;
        // The raw output of mt19937 is laid down by the standard, while the way
        // std::uniform_int_distribution uses it is not; the plain remainder keeps a seed's choices
        // the same with another standard library.
        return static_cast<int>(engine_() % static_cast<std::uint32_t>(n));
    }
    // Below(100) gives 0 to 99, so Chance(85) holds for 0 to 84; 0 percent never holds and 100
    // always does. Each call takes one draw, whatever the percentage.
    bool Chance(int percent) { return Below(100) < percent; }
    // The list must not be empty: Below(0) gives 0 and at(0) then throws std::out_of_range. The
    // answer is a reference into the list, good only as long as the list is.
    template <class T>
    const T& Pick(const std::vector<T>& from) {
        return from.at(static_cast<std::size_t>(Below(static_cast<int>(from.size()))));
    }
    // A few distinct rows of a list of n rows (none for an empty list).
    std::vector<int> SomeRows(int n, int most) {
        // The set drops a row drawn twice and sorts the rest, so fewer rows than drawn may come
        // back. With n = 5 and most = 3, the draws 4, 1, 4 give {1, 4}.
        std::set<int> rows;
        const int count = n <= 0 ? 0 : 1 + Below(most);
        for (int i = 0; i < count; ++i) rows.insert(Below(n));
        return {rows.begin(), rows.end()};
    }

private:
    std::mt19937 engine_;
};

// Names as a person types them: new ones, the model's own (of any kind),
// ones longer than a file keeps, and the default prefixes of the program.
inline std::string WalkName(WalkRandom& random, const ZoModel& model, int& counter) {
    // Of ten draws two reuse a name of the model, one is too long, one is exactly at the limit and
    // six are new. The counter moves on with each name made here, which keeps those names apart
    // within a walk; a reused name leaves it alone.
    switch (random.Below(10)) {
        case 0:
        case 1: {
            std::vector<std::string> names;
            for (const auto& [key, entry] : model.GetNodeSet().GetEntries()) {
                if (entry.node != nullptr && !entry.node->GetName().empty()) {
                    names.push_back(entry.node->GetName());
                }
            }
            // A model without any named node falls through to a new name, as Pick must not get an
            // empty list.
            if (!names.empty()) return random.Pick(names);
            break;
        }
        // The text alone has 30 characters, so with its number the name is well past the 23 that
        // the next case treats as the limit.
        case 2: return "A name longer than files keep " + std::to_string(++counter);
        case 3: {
            // Exactly as long as a file keeps.
            const std::string number = std::to_string(++counter);
            // The number takes the place of as many N's as it has digits: 7 gives 22 N's and "7",
            // 12 gives 21 and "12". An int has far fewer than 23 digits, so the count cannot drop
            // below zero.
            return std::string(23 - number.size(), 'N') + number;
        }
        default: break;
    }
    return "Walk-" + std::to_string(++counter);
}

// The question boxes answered at random, with the buttons they have.
inline PromptAnswer WalkAnswer(WalkRandom& random, const Question& question) {
    switch (question.buttons) {
        case QuestionButtons::YesNo: return random.Chance(75) ? PromptAnswer::Yes : PromptAnswer::No;
        case QuestionButtons::YesNoCancel: {
            // Yes for 0 to 5, No for 6 and 7, Cancel for 8 and 9. One draw decides among the
            // three; two calls of Chance would move the sequence differently.
            const int pick = random.Below(10);
            return pick < 6 ? PromptAnswer::Yes : (pick < 8 ? PromptAnswer::No : PromptAnswer::Cancel);
        }
        case QuestionButtons::OkCancel: return random.Chance(75) ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    // Reached only by a value outside the three kinds above.
    return PromptAnswer::Cancel;
}

// The dialogs of the walk. Dialogs not listed here answer as the scripted
// ones do (Cancel).
class WalkDialogs : public ScriptedVMDialogs {
public:
    using ScriptedVMDialogs::CreateAPRVM;
    using ScriptedVMDialogs::CreateDSRVM;
    using ScriptedVMDialogs::JoinVirtualMatrices;
    using ScriptedVMDialogs::SelectSyncParticipants;

    // Set before the walk: its choices, the prompt the forms show their
    // boxes with, and the document.
    WalkRandom* random = nullptr;
    // Neither this nor the document is owned or tested for null before use. The fixture sets both
    // in SetUp, while random points to a generator that is local to one Walk and has to be set
    // again for the next.
    IPrompt* prompt = nullptr;
    ZoDocument* document = nullptr;
    // The counter handed to WalkName. Walk sets it to 0 at its start, so a seed gives the same
    // names whatever walks ran before; the walk's label edits use it too.
    int names = 0;
    // A meta VM a dialog made that the validation's meta-VM checks refuse:
    // what they found (the walk reports it after the step).
    std::string metaFault;
    // What the walk reached, for its summary.
    struct Reached {
        int syncDialogs = 0;
        int syncAllUnticked = 0;
        int metaDialogs = 0;
        // Counts moves, not dialogs: one dialog makes several moves and may add more than one
        // here. The counts run on over all walks of a test, since Walk does not reset them.
        int metaOneEnclosure = 0;
        int metaRefusedAtOk = 0;
        int metaMade = 0;
    } reached;

    // --- Hardware ------------------------------------------------------------------------------
    BoardPopulationResult EditBoardPopulation(Enclosure& enclosure, BuildDecorator& builder) override {
        // Answers any request for text with nothing, as if the person had closed the box.
        class NoSearch : public ui::ITextAsker {
        public:
            std::optional<std::string> AskText(const std::string&, const std::string&) override {
                return std::nullopt;
            }
        } asker;
        ZoApp& app = document->App();
        ui::SetPopulationsLogic::Options options;
        options.genericsAllowed = app.GetBoolPreference("EnableGenericBoards");
        ui::SetPopulationsLogic logic(enclosure, builder, options, app.GetErrorAccumulator(), *prompt, asker);
        ui::BuilderPopulationEditor editor(builder);
        ui::PopulationApply apply(logic, editor, *prompt, ZoApp::kWebSiteAddress);
        if (random->Chance(40)) logic.SetNameText(WalkName(*random, document->GetModel(), names));
        const int slots = static_cast<int>(logic.Slots().size());
        for (int edits = random->Below(5); edits > 0; --edits) {
            logic.SelectSlots(random->SomeRows(slots, 3));
            if (random->Chance(70)) {
                const int boards = static_cast<int>(logic.BoardList().rows.size());
                // An empty board list uses up this edit: continue still runs the loop's countdown,
                // so the loop ends even if no board is ever offered.
                if (boards == 0) continue;
                logic.SelectBoardRow(random->Below(boards));
                logic.InsertBoard();
            } else {
                logic.RemoveBoard();
            }
        }
        // Comes after the random edits and undoes whatever they inserted, so that OK also meets an
        // enclosure with all its slots selected for removal.
        if (random->Chance(15)) {
            // Every board out.
            std::vector<int> all;
            for (int i = 0; i < slots; ++i) all.push_back(i);
            logic.SelectSlots(all);
            logic.RemoveBoard();
        }
        // When the draw fails, OnOK is not called at all, which is how the form's Cancel looks to
        // the logic. The second value is asked afterwards and handed on even when ok is false, so
        // the command learns of a change separately from the answer.
        const bool ok = random->Chance(85) && apply.OnOK();
        return {ok, apply.ModelChanged()};
    }
    std::optional<int> ChooseSaberinType() override { return 1 + random->Below(2); }
    std::optional<std::string> InputText(const std::string& /*prompt*/, const std::string& /*initial*/) override {
        if (random->Chance(20)) return std::nullopt;
        return WalkName(*random, document->GetModel(), names);
    }
    std::optional<std::uint32_t> EnterQvNetID(std::uint32_t current) override {
        // Nothing in 30 of 100 cases, the present ID in 14 (20 percent of the remaining 70),
        // otherwise one of 0x1000 to 0x13FF. With only 1024 values a long walk can hit an ID that
        // it gave before.
        if (random->Chance(30)) return std::nullopt;
        if (random->Chance(20)) return current;
        return static_cast<std::uint32_t>(0x1000 + random->Below(0x400));
    }
    bool ConfirmNodeDeletion(const DeleteImpact& /*impact*/) override { return random->Chance(80); }
    std::optional<KeyPanelDimensions> AskKeyPanelDimensions(const std::string& /*caption*/,
                                                            int keyCount) override {
        if (random->Chance(10)) return std::nullopt;
        // Draws 0 to keyCount, both ends included, and the second number is the rest, so the two
        // always add up to keyCount. With 8 keys, a draw of 3 gives 3 and 5.
        const int inputs = random->Below(keyCount + 1);
        return KeyPanelDimensions{inputs, keyCount - inputs};
    }
    std::optional<std::vector<BoundNodeRequest>> AddBoundNodes(BuildDecorator& builder,
                                                               ConfigNode* initialTarget) override {
        ui::AddBoundNodeLogic logic(ui::ModelBehind(builder), initialTarget);
        for (int made = 1 + random->Below(2); made > 0; --made) {
            if (const ui::ControlState* targets = logic.State().Find(ui::AddBoundNodeLogic::kTarget)) {
                if (!targets->rows.empty() && random->Chance(70)) {
                    logic.OnTargetChanged(random->Below(static_cast<int>(targets->rows.size())));
                }
            }
            // Looked up after the target was changed, so the row is drawn from the kinds as they
            // stand for that target. If there are none, the loop ends before a node is created.
            if (const ui::ControlState* kinds = logic.State().Find(ui::AddBoundNodeLogic::kNodeTypes)) {
                if (kinds->rows.empty()) break;
                logic.OnSelectNodeType(random->Below(static_cast<int>(kinds->rows.size())));
            }
            logic.OnCreateBoundNode();
        }
        // Cancel is drawn only after the requests were made, so that requests already collected
        // are dropped with the logic.
        if (random->Chance(10)) return std::nullopt;
        return logic.TakeRequests();
    }
    std::optional<std::uint32_t> ChooseBindTarget(BuildDecorator& /*builder*/, const ConfigNode& /*device*/) override {
        std::vector<ConfigNode*> enclosures;
        document->GetNodesOfType(ConfigNodeType_Enclosure, enclosures);
        // The empty list is tested first, both to keep Pick from it and to take no draw when there
        // is nothing to choose. The device is not looked at: any enclosure of the document may be
        // the answer.
        if (enclosures.empty() || random->Chance(15)) return std::nullopt;
        return random->Pick(enclosures)->GetId();
    }

    // --- Virtual matrices ----------------------------------------------------------------------
    // Where a test sets them, Add Virtual Matrix assigns the signal (as the
    // list of standard signals names it) and puts it on the enclosure's
    // first matrix that carries it, under a new name, as a person fills an
    // enclosure.
    std::string fillSignal;
    // Set and cleared together with fillSignal. The signal switches AssignSignals to its fixed
    // path and the enclosure switches SpecifySignalMatrices, so with only one of them set one
    // dialog would still be filled at random.
    std::string fillEnclosure;
    bool AssignSignals(BuildDecorator& /*builder*/, const std::vector<Matrix*>& matrices,
                       AssignSignalsFields& fields) override {
        ui::AssignSignalsLogic logic(fields, ui::AssignSignalsLogic::MatricesSupport(matrices), *prompt);
        if (!fillSignal.empty()) {
            // The size is asked again on each pass, so an assignment that shortens the list cannot
            // carry the index past its end. This path takes no draw and never cancels, which lets
            // FillEnclosure count the VMs it adds.
            for (std::size_t row = 0; row < logic.Available().size(); ++row) {
                if (logic.Available()[row].name == fillSignal) logic.OnAssign({static_cast<int>(row)});
            }
            logic.OnNameEdited("Fill-" + std::to_string(++names));
            logic.OnSpecifyMatricesClicked(true);
            return logic.OnOk();
        }
        for (int edits = 1 + random->Below(3); edits > 0; --edits) {
            // The tab comes first because the row numbers below are drawn from the list of
            // available signals as it stands after the change.
            logic.OnTabChanged(random->Chance(30) ? ui::AssignSignalsLogic::kAggregatesTab
                                                  : ui::AssignSignalsLogic::kStandardTab);
            if (random->Chance(80)) {
                logic.OnAssign(random->SomeRows(static_cast<int>(logic.Available().size()), 3));
            } else {
                logic.OnRemove(random->SomeRows(static_cast<int>(logic.Assigned().size()), 2));
            }
        }
        // A locked name is left as it is, and no draw is taken for it.
        if (!logic.IsNameLocked() && random->Chance(60)) {
            logic.OnNameEdited(WalkName(*random, document->GetModel(), names));
        }
        if (random->Chance(20)) logic.OnNumberChanged(std::to_string(1 + random->Below(12)));
        if (random->Chance(20)) logic.OnSyncClicked(true);
        logic.OnSpecifyMatricesClicked(random->Chance(50));
        return random->Chance(85) && logic.OnOk();
    }
    bool SpecifySignalMatrices(VMConfigDecorator& decorator) override {
        using L = ui::SpecifyVMSignalMatrixLogic;
        L logic(decorator, *prompt);
        if (!logic.OnInitDialog()) return false;
        // A control that is not there counts as an empty list, so the callers need one test only:
        // more than 0 rows.
        const auto rowsOf = [&](int id) {
            const ui::ControlState* control = logic.State().Find(id);
            return control != nullptr ? static_cast<int>(control->rows.size()) : 0;
        };
        if (!fillEnclosure.empty()) {
            const auto rowOf = [&](int id, const std::string& text) {
                const std::vector<std::string>& rows = logic.State().Find(id)->rows;
                return static_cast<int>(std::find(rows.begin(), rows.end(), text) - rows.begin());
            };
            // The one signal the VM holds, whatever the list calls it.
            logic.OnSignalChosen(0);
            logic.OnEnclosureChosen(rowOf(L::kEnclosures, fillEnclosure));
            // The enclosure has to be chosen before this, since row 0 then means the first matrix
            // listed for it.
            logic.OnMatrixChosen(0);
            logic.OnAssignMatrix();
            return logic.OnOk() == L::OkAnswer::Accept;
        }
        for (int edits = 1 + random->Below(4); edits > 0; --edits) {
            if (random->Chance(75)) {
                // Each count is asked anew right before its draw, because the choice before it may
                // have changed the next list. The tests for 0 matter: Below(0) would still answer
                // row 0 of an empty list.
                if (rowsOf(L::kEnclosures) > 0) logic.OnEnclosureChosen(random->Below(rowsOf(L::kEnclosures)));
                if (rowsOf(L::kMatrices) > 0) logic.OnMatrixChosen(random->Below(rowsOf(L::kMatrices)));
                if (rowsOf(L::kSignals) > 0) logic.OnSignalChosen(random->Below(rowsOf(L::kSignals)));
                logic.OnAssignMatrix();
            } else {
                logic.OnRemoveMatrix(random->SomeRows(static_cast<int>(logic.Rows().size()), 2));
            }
        }
        return random->Chance(85) && logic.OnOk() == L::OkAnswer::Accept;
    }
    // The choices of the next sync dialogs (0 every box unticked, 1 OK as
    // shown, 2 a few boxes changed), where a test names them.
    std::deque<int> syncChoices;
    bool SelectSyncParticipants(VirtualMatrix& vm) override {
        ui::ParticipantSyncLogic logic(&vm);
        // Remembered before the queue is shortened. A named choice skips the random Cancel, but a
        // VM that is not editable still returns before the choice is taken, so an empty queue
        // afterwards tells a test that the dialog was really answered.
        const bool chosen = !syncChoices.empty();
        // A VM that fails its own test shows the explanation: Cancel.
        if (!logic.IsEditable() || (!chosen && random->Chance(10))) return false;
        const int boxes = static_cast<int>(logic.Checks().size());
        ++reached.syncDialogs;
        int choice = 0;
        if (chosen) {
            choice = syncChoices.front();
            syncChoices.pop_front();
        } else {
            choice = random->Below(3);
        }
        switch (choice) {
            case 0:
                // Every participant unticked.
                for (int i = 0; i < boxes; ++i) logic.OnCheck(i, false);
                ++reached.syncAllUnticked;
                break;
            case 1: break;  // OK as shown
            default:
                // SomeRows gives distinct rows, and that matters here: a box flipped twice would
                // end as it began.
                for (const int i : random->SomeRows(boxes, 2)) logic.OnCheck(i, !logic.Checks().at(static_cast<std::size_t>(i)));
                break;
        }
        logic.OnOk();
        return true;
    }
    std::optional<JoinVMAnswer> JoinVirtualMatrices(std::uint16_t freeNumber, ZoDocument& doc,
                                                    const std::set<std::uint16_t>& usedNumbers) override {
        using L = ui::JoinVmDialogLogic;
        L logic(ui::ReadJoinVmEntries(doc), freeNumber, usedNumbers);
        // The available list is counted again on every pass, so rows are drawn from what the
        // earlier adds left.
        for (int adds = 1 + random->Below(3); adds > 0; --adds) {
            (void)logic.OnAdd(random->SomeRows(static_cast<int>(logic.Rows(L::kAvailable).size()), 2));
        }
        if (random->Chance(30)) logic.OnRemove(random->SomeRows(static_cast<int>(logic.Rows(L::kJoined).size()), 1));
        if (random->Chance(70)) logic.OnNameChanged(WalkName(*random, doc.GetModel(), names));
        if (random->Chance(20)) logic.OnSourcesClicked(false);
        if (random->Chance(20)) logic.OnDestinationsClicked(false);
        if (random->Chance(20)) logic.OnSyncClicked(true);
        // Mind the sense: here an answer of OnOk that tests true ends without a VM, while in the
        // other dialogs of this class true accepts. With the draw failing, OnOk is not called.
        if (!random->Chance(85) || logic.OnOk()) return std::nullopt;
        return ui::MakeJoinVMAnswer(logic.GetResult(), doc);
    }
    std::optional<std::uint32_t> CreateDSRVM(const std::vector<ConfigNode*>& vms, BuildDecorator& builder,
                                             const std::set<std::uint16_t>& usedNumbers) override {
        // A scripted answer, where a test gives one, stands for the person.
        if (!dsrAnswers.empty()) return ScriptedVMDialogs::CreateDSRVM(vms, builder, usedNumbers);
        // The last argument is false here and true for APR VMs; otherwise both dialogs get their
        // services the same way. The functions are moved into the logic below, so services must
        // not be used after that.
        ui::MetaVmModelServices services = ui::ModelServicesOf(builder, vms, false);
        const std::vector<ui::MetaVmEntry> entries = ui::ReadMetaVmEntries(vms);
        ui::MsrVmDialogLogic logic(entries,
                                   {*prompt, std::move(services.isLegalUniqueName), std::move(services.create),
                                    usedNumbers, std::move(services.check)});
        for (int moves = 1 + random->Below(4); moves > 0; --moves) {
            const auto available = static_cast<int>(logic.Rows(ui::MsrVmDialogLogic::kAvailable).size());
            // The argument of value_or is evaluated even when rows in one enclosure were found, so
            // SomeRows always takes its draws. Turning this into an if would save them and so
            // change the rest of every walk.
            logic.OnSelectionChanged(ui::MsrVmDialogLogic::kAvailable,
                                     SomeRowsInOneEnclosure(logic, ui::MsrVmDialogLogic::kAvailable, entries, 1)
                                         .value_or(random->SomeRows(available, 2)));
            if (random->Chance(70)) {
                logic.OnAddPreStage();
            } else {
                logic.OnAddFinalStage();
            }
        }
        return FinishMeta(logic, builder);
    }
    std::optional<std::uint32_t> CreateAPRVM(const std::vector<ConfigNode*>& vms, BuildDecorator& builder,
                                             const std::set<std::uint16_t>& usedNumbers) override {
        // Scripted answers come before any draw, so they leave the random sequence where it was.
        if (!aprAnswers.empty()) return ScriptedVMDialogs::CreateAPRVM(vms, builder, usedNumbers);
        ui::MetaVmModelServices services = ui::ModelServicesOf(builder, vms, true);
        const std::vector<ui::MetaVmEntry> entries = ui::ReadMetaVmEntries(vms);
        ui::LoopingVmDialogLogic logic(entries,
                                       {*prompt, std::move(services.isLegalUniqueName),
                                        std::move(services.create), usedNumbers, std::move(services.check)});
        for (int moves = 1 + random->Below(3); moves > 0; --moves) {
            const auto available = static_cast<int>(logic.Rows(ui::LoopingVmDialogLogic::kAvailable).size());
            // Asks for at least two rows of one enclosure, where the DSR dialog asks for one; the
            // fallback may select up to three rows of any enclosures. As there, its draws are
            // taken in either case.
            logic.OnSelectionChanged(ui::LoopingVmDialogLogic::kAvailable,
                                     SomeRowsInOneEnclosure(logic, ui::LoopingVmDialogLogic::kAvailable, entries, 2)
                                         .value_or(random->SomeRows(available, 3)));
            logic.OnAddSupport();
        }
        return FinishMeta(logic, builder);
    }
    bool DefineBreakaways(AbstractZoModel& model, VirtualMatrix* vm, const std::set<std::uint16_t>& usedNumbers,
                          std::vector<std::unique_ptr<VirtualMatrix>>& made) override {
        using L = ui::BreakawayDialogLogic;
        L logic(vm, usedNumbers, ui::ModelNameRule(model));
        for (int created = 1 + random->Below(2); created > 0; --created) {
            const ui::ControlState* available = logic.State().Find(L::kAvailable);
            const int rows = available != nullptr ? static_cast<int>(available->rows.size()) : 0;
            logic.OnAddSignals(random->SomeRows(rows, 2));
            const auto text = [&](int id) {
                const ui::ControlState* control = logic.State().Find(id);
                return control != nullptr ? control->text : std::string();
            };
            // In 60 of 100 cases the name the dialog itself proposes stays. Number and description
            // go back just as the controls show them, since OnFieldsChanged takes all three
            // together.
            std::string name = text(L::kName);
            if (random->Chance(40)) name = WalkName(*random, document->GetModel(), names);
            logic.OnFieldsChanged(text(L::kNumber), name, text(L::kDescription));
            (void)logic.OnCreate([this](const std::string&) { return random->Chance(80); });
        }
        // Returning before TakeCreated leaves the caller's list as it came, although breakaways
        // may have been created.
        if (random->Chance(15)) return false;
        logic.TakeCreated(made);
        return true;
    }
    PresetManagerResult ManageLocalPresets(LocalPresetDecorator& decorator) override {
        // The preset manager opens its further dialogs through this class. A class local to a
        // method cannot see the method's this, so it holds the owner to reach the same generator,
        // name counter and prompt.
        class SubDialogs : public ui::IPresetSubDialogs {
        public:
            explicit SubDialogs(WalkDialogs& owner) : owner_(owner) {}
            std::optional<std::string> AddPreset(LocalPresetDecorator& decorator) override {
                ui::AddPresetLogic logic(decorator, *owner_.prompt);
                const ui::ControlState* number = logic.State().Find(ui::AddPresetLogic::kNumber);
                const std::string numberText = number != nullptr ? number->text : "1";
                // An empty name is offered now and then to reach the logic's answer to it; when it
                // refuses, no preset name is returned.
                const std::string name = owner_.random->Chance(15)
                                             ? std::string()
                                             : WalkName(*owner_.random, owner_.document->GetModel(), owner_.names);
                if (logic.OnOk(numberText, name) != ui::AddPresetLogic::Outcome::Ok) return std::nullopt;
                return logic.PresetName();
            }
            bool ModifyPreset(LocalPresetDecorator& decorator, const std::string& presetName) override {
                return owner_.EditPreset(decorator, presetName);
            }

        private:
            WalkDialogs& owner_;
        } sub(*this);
        using L = ui::PresetManagerLogic;
        L logic(decorator, sub, *prompt);
        for (int edits = 1 + random->Below(3); edits > 0; --edits) {
            const int presets = static_cast<int>(logic.List(L::kPresets).rows.size());
            // Two of four draws add a preset, one modifies and one deletes. With no presets the
            // last two do nothing, but the edit is used up.
            switch (random->Below(4)) {
                case 0:
                case 1: logic.OnNameNew(); break;
                case 2:
                    if (presets > 0) {
                        logic.OnSelectPreset(random->Below(presets));
                        logic.OnModifyPreset();
                    }
                    break;
                default:
                    if (presets > 0) {
                        logic.OnSelectPreset(random->Below(presets));
                        logic.OnDeletePreset();
                    }
                    break;
            }
        }
        const bool ok = logic.OnClose();
        return {ok, logic.Changed()};
    }
    bool ModifyLocalPreset(LocalPresetDecorator& decorator, const std::string& presetName) override {
        return EditPreset(decorator, presetName);
    }

    // Shared by the command that modifies one preset and by the preset manager's own Modify, so
    // both meet the same edits. True only when the logic accepted OK.
    bool EditPreset(LocalPresetDecorator& decorator, const std::string& presetName) {
        using L = ui::ModifyPresetLogic;
        L logic(decorator, presetName, *prompt);
        for (int edits = 1 + random->Below(4); edits > 0; --edits) {
            const int sources = static_cast<int>(logic.List(L::kAvailableSources).rows.size());
            const int destinations = static_cast<int>(logic.List(L::kAvailableDestinations).rows.size());
            // One source but up to two destinations are selected, so a single assignment can cover
            // several destinations.
            if (sources > 0) logic.Select(L::kAvailableSources, {random->Below(sources)});
            if (destinations > 0) logic.Select(L::kAvailableDestinations, random->SomeRows(destinations, 2));
            switch (random->Below(4)) {
                case 0:
                case 1: logic.OnAssignSwitch(); break;
                case 2: logic.OnDisconnect(); break;
                default: logic.OnClearDestination(); break;
            }
        }
        const auto text = [&](int id) {
            const ui::ControlState* control = logic.State().Find(id);
            return control != nullptr ? control->text : std::string();
        };
        if (random->Chance(10)) {
            logic.OnCancel();
            return false;
        }
        // Number and name are sent back as the dialog shows them; this walk edits only the
        // connections. A refused OK ends with OnCancel, since there is no second try and the
        // dialog must not end with neither.
        if (logic.OnOk(text(L::kNumber), text(L::kName))) return true;
        logic.OnCancel();
        return false;
    }

private:
    // Now and then (a third of the moves) rows of VMs that lie in one
    // enclosure, at least `least` of them, as a person tries them; none when
    // the list has too few.
    std::optional<std::vector<int>> SomeRowsInOneEnclosure(const ui::MetaVmDialogLogic& logic, int list,
                                                           const std::vector<ui::MetaVmEntry>& entries,
                                                           std::size_t least) {
        if (!random->Chance(33)) return std::nullopt;
        // Ordered by the enclosure's ID, so the groups below always come in the same order and the
        // same draw picks the same group.
        std::map<std::uint32_t, std::vector<int>> byEnclosure;
        const auto rows = logic.Rows(list);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (const ui::MetaVmEntry& entry : entries) {
                // A row carries only texts, number first and name second, so its entry is found by
                // comparing both. A VM spread over two or more enclosures belongs to no group.
                if (entry.name == rows[row].at(1) && std::to_string(entry.number) == rows[row].at(0) &&
                    entry.enclosures.size() == 1) {
                    byEnclosure[entry.enclosures.front()].push_back(static_cast<int>(row));
                    break;
                }
            }
        }
        std::vector<std::vector<int>> shared;
        for (auto& [enclosure, found] : byEnclosure) {
            // A group needs two rows even when least is 1, as a single VM shares its enclosure
            // with no other in the list.
            if (found.size() >= std::max<std::size_t>(least, 2)) shared.push_back(found);
        }
        if (shared.empty()) return std::nullopt;
        ++reached.metaOneEnclosure;
        std::vector<int> picked = random->Pick(shared);
        // Keeps the first rows of the group: least or one more. With least 2 and the rows 0, 2, 5,
        // 7, a draw of 1 leaves 0, 2, 5. The min keeps resize from growing the list, which would
        // fill it up with row 0.
        picked.resize(std::min(picked.size(), std::max<std::size_t>(least, 1) + static_cast<std::size_t>(random->Below(2))));
        return picked;
    }
    std::optional<std::uint32_t> FinishMeta(ui::MetaVmDialogLogic& logic, BuildDecorator& builder) {
        if (random->Chance(60)) logic.OnNameChanged(WalkName(*random, document->GetModel(), names));
        if (random->Chance(20)) logic.OnNumberChanged(std::to_string(1 + random->Below(20)));
        // Counted before Cancel is drawn, so cancelled dialogs are included; those answered by a
        // script never get here.
        ++reached.metaDialogs;
        if (!random->Chance(85)) return std::nullopt;
        if (!logic.OnOk()) {
            ++reached.metaRefusedAtOk;
            return std::nullopt;
        }
        if (logic.CreatedNodeId() != 0) ++reached.metaMade;
        // The meta VM made passes the validation's meta-VM checks, run over
        // the whole model as a configure runs them.
        if (const std::uint32_t id = logic.CreatedNodeId(); id != 0) {
            const ConfigNode* meta = document->LookupNode(id);
            // An accumulator of its own keeps these findings out of the application's. The
            // validator's result is ignored because it covers the whole model, and only findings
            // on the new VM count.
            ExceptionAccumulator errors;
            NetworkValidator validator(errors, builder);
            AddValidationTest(validator, ValidationTestKind::MetaVMConstituents, {});
            static_cast<void>(validator.Validate());
            for (const auto& error : errors.Errors()) {
                const std::string text = error->GetText();
                // Only a text that begins with the new VM's name and " - " is kept, so faults of
                // other meta VMs are not blamed on this dialog. CheckSaves reports the collected
                // text after the step and clears it.
                if (meta != nullptr && text.rfind(meta->GetName() + " - ", 0) == 0) metaFault += "[" + text + "] ";
            }
        }
        return logic.CreatedNodeId();
    }
};

}  // namespace qv::test_support
