// Every way in by which a person types a name or a text into the model -
// the trees' labels, the property page, the board population dialog of a new
// or an existing enclosure, the name prompt of the creation commands, the
// meta-VM, breakaway and preset dialogs, the device-discovery string's
// dialog and the automation client - refuses a control character and says
// which one, so that a save never fails over a text typed in.

// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Automation.h"
#include "app/ConfigureCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/LocalPresetDecorator.h"
#include "ui/dialogs/logic/BreakawayDialogLogic.h"
#include "ui/dialogs/logic/DDStringLogic.h"
#include "ui/dialogs/logic/LoopingVmDialogLogic.h"
#include "ui/dialogs/logic/MsrVmDialogLogic.h"
#include "ui/dialogs/logic/NodeEdits.h"
#include "ui/dialogs/logic/PopulationApply.h"
#include "ui/dialogs/logic/PresetDialogLogic.h"
#include "ui/dialogs/logic/PropertyPresentation.h"
#include "ui/dialogs/logic/SetPopulationsLogic.h"

namespace qv {
namespace {

constexpr const char* kAskName = "Please enter a unique, legal name.";

// The board search is never used here.
class NoSearch : public ui::ITextAsker {
public:
    std::optional<std::string> AskText(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// The scripted dialogs, with the board population and the device-discovery
// string run as their forms run them: the logic takes the typed text at OK,
// and a refused OK leaves the form open until the person cancels it.
class TypingDialogs : public test_support::ScriptedVMDialogs {
public:
    BoardPopulationResult EditBoardPopulation(Enclosure& enclosure,
                                              BuildDecorator& builder) override {
        ExceptionAccumulator errors;
        NoSearch search;
        ui::SetPopulationsLogic logic(enclosure, builder, {}, errors, *prompt, search);
        logic.SetNameText(typed);
        ui::BuilderPopulationEditor editor(builder);
        ui::PopulationApply apply(logic, editor, *prompt, "https://example.invalid");
        const bool ok = apply.OnOK();
        return {ok, apply.ModelChanged()};
    }
    using ScriptedVMDialogs::EditDDConfigString;
    bool EditDDConfigString(std::string& text, const std::string& defaultText) override {
        const ui::DDStringLogic logic(text, defaultText);
        const ui::ReadBack<std::string> read = logic.OnOk(typed);
        if (!read) {
            prompt->Message(read.refusal, PromptIcon::None, ui::DDStringLogic::RefusalCaption());
            return false;
        }
        text = *read.value;
        return true;
    }

    std::string typed;
    IPrompt* prompt = nullptr;
};

class TypedTextTest : public test_support::DocumentCommandsTest<TypingDialogs> {
public:
    // What the entry points of the table below reach.
    ZoDocument& Document() { return Doc(); }
    ZoModel& TheModel() { return Model(); }
    TypingDialogs& Dialogs() { return dialogs_; }
    IPrompt& Prompt() { return ports_.prompt; }
    CommandRegistry& Registry() { return registry_; }
    Enclosure& Router() { return *Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure); }
    // An enclosure without a name yet ("????").
    Enclosure& Unnamed() { return MakeEnclosure("????", ZoCoreRootNode_Torvane128, 16); }
    VirtualMatrix& Program() { return *Find<VirtualMatrix>("Program", ConfigNodeType_VirtualMatrix); }
    // What the person was told or asked, in order (boxes, then name prompts).
    std::vector<std::string> Said() const {
        std::vector<std::string> said = Messages();
        said.insert(said.end(), dialogs_.inputPrompts.begin(), dialogs_.inputPrompts.end());
        return said;
    }

protected:
    void SetUp() override {
        DocumentCommandsTest::SetUp();
        dialogs_.prompt = &ports_.prompt;
    }
    void Reset() {
        ClearRecords();
        dialogs_.inputPrompts.clear();
        dialogs_.texts.clear();
        dialogs_.assignAnswers.clear();
        dialogs_.joins.clear();
    }
};

// What became of one typed text.
struct Attempt {
    bool taken = false;
    std::vector<std::string> said;
};

// How a refusal shows: a box that names the character (for the DD config
// string, with what that string is), or the name prompt asked again (the
// typed answer to the first prompt is refused too).
enum class Refusal { Told, ToldForTheDDString, AskedAgain };

struct EntryPoint {
    const char* name;
    Refusal refusal;
    std::function<Attempt(TypedTextTest&, const std::string&)> type;
};

// The meta-VM dialogs over stand-in VMs on enclosures of their own, with the
// model's name rule.
ui::MetaVmDialogLogic::Services MetaServices(BuildDecorator& builder, IPrompt& prompt,
                                             bool& created) {
    return {prompt, ui::ModelServicesOf(builder, {}, false).isLegalUniqueName,
            [&created](const ui::MetaVmRequest&) {
                created = true;
                return 500u;
            },
            {}};
}

ui::MetaVmEntry StandIn(std::uint32_t id, const std::string& name, std::uint16_t in,
                        std::uint16_t out) {
    ui::MetaVmEntry vm;
    vm.nodeId = id;
    vm.number = static_cast<std::uint16_t>(id + 10);
    vm.name = name;
    vm.inputHeight = in;
    vm.outputHeight = out;
    vm.enclosures = {id + 1000};
    return vm;
}

Attempt LabelEdit(TypedTextTest& t, ZoTreeLabelMode mode, const std::string& typed) {
    Enclosure& router = t.Router();
    const LabelEditResult result = ApplyLabelEdit(t.Document(), router.GetId(), mode, typed, nullptr);
    return {result.accepted, t.Said()};
}

Attempt PropertyApply(TypedTextTest& t, bool name, const std::string& typed) {
    Enclosure& router = t.Router();
    t.Document().SetCurrentTab(0);
    t.Document().SelectNode(router.GetName(), ConfigNodeType_Enclosure, router.GetId());
    PropertyPresentation presentation;
    const FormTexts loaded{router.GetName(), "", router.GetAbbreviation(),
                           router.GetSerialNumber(), "", ""};
    FormTexts entered = loaded;
    (name ? entered.name : entered.description) = typed;
    static_cast<void>(ApplyPropertyEdits(t.Document(), presentation, loaded, entered, nullptr));
    return {(name ? router.GetName() : router.GetAbbreviation()) == typed, t.Said()};
}

Attempt Breakaway(TypedTextTest& t, const std::string& name, const std::string& description) {
    ui::BreakawayDialogLogic logic(&t.Program(), {1, 2, 3}, ui::ModelNameRule(t.TheModel()));
    logic.OnAddSignals({0});
    logic.OnFieldsChanged("77", name, description);
    const std::optional<ui::DialogNotice> notice =
        logic.OnCreate([](const std::string&) { return true; });
    Attempt attempt{!notice.has_value(), t.Said()};
    if (notice) attempt.said.push_back(notice->text);
    return attempt;
}

const std::vector<EntryPoint>& EntryPoints() {
    static const std::vector<EntryPoint> table{
        {"the tree's label, name mode", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             return LabelEdit(t, ZoTreeLabelMode::Name, typed);
         }},
        {"the tree's label, description mode", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             return LabelEdit(t, ZoTreeLabelMode::Description, typed);
         }},
        {"the property page's name", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) { return PropertyApply(t, true, typed); }},
        {"the property page's description", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) { return PropertyApply(t, false, typed); }},
        // Only an enclosure that still bears the placeholder takes a name there.
        {"Manage Board Slots", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             static_cast<void>(ManageBoardSlots(t.Document(), &t.Unnamed()));
             return Attempt{t.Document().FindNodeByName(typed) != nullptr, t.Said()};
         }},
        {"a new enclosure's board population", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             AddEnclosure(t.Document(), ZoCoreRootNode_Torvane128, 16, "New Torvane 128", 0);
             return Attempt{t.Document().FindNodeByName(typed) != nullptr, t.Said()};
         }},
        {"Add Virtual Matrix and its name prompt", Refusal::AskedAgain,
         [](TypedTextTest& t, const std::string& typed) {
             t.Dialogs().assignAnswers.push_back([typed](AssignSignalsFields& fields) {
                 fields.name = typed;
                 return true;
             });
             t.Dialogs().texts = {typed, std::nullopt};
             CreateVirtualMatrix(t.Document(), nullptr);
             return Attempt{t.Document().FindNodeByName(typed) != nullptr, t.Said()};
         }},
        {"Join Virtual Matrices and its name prompt", Refusal::AskedAgain,
         [](TypedTextTest& t, const std::string& typed) {
             JoinVMAnswer join;
             join.number = 9;
             join.name = typed;
             join.description = "Joined";
             t.Dialogs().joins.push_back(join);
             t.Dialogs().texts = {typed, std::nullopt};
             JoinVirtualMatrices(t.Document());
             return Attempt{t.Document().FindNodeByName(typed) != nullptr, t.Said()};
         }},
        {"the dual-stage router dialog", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             BuildDecorator builder(t.TheModel());
             bool created = false;
             ui::MsrVmDialogLogic logic(
                 {StandIn(1, "P1", 16, 8), StandIn(2, "P2", 16, 8), StandIn(3, "F", 32, 8)},
                 MetaServices(builder, t.Prompt(), created));
             logic.OnSelectionChanged(ui::MsrVmDialogLogic::kAvailable, {0, 1});
             logic.OnAddPreStage();
             logic.OnSelectionChanged(ui::MsrVmDialogLogic::kAvailable, {0});
             logic.OnAddFinalStage();
             logic.OnNameChanged(typed);
             const bool closed = logic.OnOk();
             return Attempt{closed || created, t.Said()};
         }},
        {"the looping router dialog", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             BuildDecorator builder(t.TheModel());
             bool created = false;
             ui::LoopingVmDialogLogic logic({StandIn(1, "S1", 16, 8), StandIn(2, "S2", 16, 8)},
                                            MetaServices(builder, t.Prompt(), created));
             logic.OnSelectionChanged(ui::LoopingVmDialogLogic::kAvailable, {0, 1});
             logic.OnAddSupport();
             logic.OnNameChanged(typed);
             const bool closed = logic.OnOk();
             return Attempt{closed || created, t.Said()};
         }},
        {"the breakaway dialog's name", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             return Breakaway(t, typed, "Breakaway VM");
         }},
        {"the breakaway dialog's description", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             return Breakaway(t, "Break VM", typed);
         }},
        {"the add-preset dialog", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             LocalPresetDecorator decorator(t.TheModel(), t.Program());
             ui::AddPresetLogic logic(decorator, t.Prompt());
             const bool ok = logic.OnOk("9", typed) == ui::AddPresetLogic::Outcome::Ok;
             return Attempt{ok || decorator.FindPresetNumber(typed) != 0, t.Said()};
         }},
        {"the modify-preset dialog", Refusal::Told,
         [](TypedTextTest& t, const std::string& typed) {
             LocalPresetDecorator decorator(t.TheModel(), t.Program());
             EXPECT_TRUE(decorator.SelectPreset("Morning"));
             ui::ModifyPresetLogic logic(decorator, "Morning", t.Prompt());
             const bool ok = logic.OnOk("1", typed);
             return Attempt{ok || decorator.FindPresetNumber(typed) != 0, t.Said()};
         }},
        {"Customize DD Config String", Refusal::ToldForTheDDString,
         [](TypedTextTest& t, const std::string& typed) {
             EXPECT_TRUE(t.Registry().Invoke(CommandId::kCustomizeDDConfigString));
             return Attempt{t.TheModel().GetDDConfigString() == typed, t.Said()};
         }},
        {"the automation client's SetDDDPConfigString", Refusal::ToldForTheDDString,
         [](TypedTextTest& t, const std::string& typed) {
             DocumentAutomation automation(t.Document());
             Attempt attempt;
             try {
                 automation.GetAutoConfig().SetDDDPConfigString(typed);
             } catch (const AutomationFault& fault) {
                 // The client's error text leads with the error's rating.
                 const std::string rating = "error: ";
                 const std::string text = fault.what();
                 EXPECT_EQ(text.rfind(rating, 0), 0u) << text;
                 attempt.said.push_back(text.substr(text.rfind(rating, 0) == 0 ? rating.size() : 0));
             }
             attempt.taken = t.TheModel().GetDDConfigString() == typed;
             return attempt;
         }},
    };
    return table;
}

TEST_F(TypedTextTest, EveryWayInRefusesAControlCharacterAndSaysWhichOne) {
    struct Character {
        std::string byte;
        std::string said;
    } const characters[] = {
        {"\n", "a line feed"},
        {"\t", "a tab"},
        {"\x1b", "the control character 0x1B"},
    };
    const std::string saved = (dir_ / "saved.zcf").string();
    for (const Character& c : characters) {
        const std::string typed = "Main" + c.byte + "VM";
        const std::string told =
            "The entry contains " + c.said + ", which names and descriptions cannot hold.";
        const std::string toldForTheDDString =
            "The entry contains " + c.said +
            ", which the DD config string cannot hold: a saved configuration file keeps the "
            "string on its first comment line.";
        for (const EntryPoint& entry : EntryPoints()) {
            SCOPED_TRACE(std::string(entry.name) + ", " + c.said);
            OpenSample();
            Reset();
            dialogs_.typed = typed;
            const Attempt attempt = entry.type(*this, typed);
            EXPECT_FALSE(attempt.taken);
            if (entry.refusal == Refusal::Told) {
                EXPECT_EQ(attempt.said, std::vector<std::string>{told});
            } else if (entry.refusal == Refusal::ToldForTheDDString) {
                EXPECT_EQ(attempt.said, std::vector<std::string>{toldForTheDDString});
            } else {
                EXPECT_EQ(attempt.said, (std::vector<std::string>{kAskName, kAskName}));
            }
            // Nothing typed stands in the way of a save.
            EXPECT_TRUE(Doc().SaveTo(saved)) << (Messages().empty() ? "" : Messages().back());
        }
    }
}

// A file names its enclosures by name (bindings, VM statements): an
// enclosure given the name of a key panel or of a bound device would have
// those read as that device's. Every way an enclosure's name comes in refuses
// such a name with its name-taken message, and the bindings stay whole.
TEST_F(TypedTextTest, EveryWayInRefusesAnEnclosureNameThatAFileWouldFindOnAnotherNode) {
    const std::string uniqueName = "This type of item requires a unique name";
    struct Way {
        const char* name;
        std::function<Attempt(TypedTextTest&, const std::string&)> type;
        std::vector<std::string> said;
    } const ways[] = {
        {"the tree's label", [](TypedTextTest& t, const std::string& typed) {
             return LabelEdit(t, ZoTreeLabelMode::Name, typed);
         }, {uniqueName}},
        {"the property page's name", [](TypedTextTest& t, const std::string& typed) {
             return PropertyApply(t, true, typed);
         }, {kAskName}},
        {"Manage Board Slots", [](TypedTextTest& t, const std::string& typed) {
             static_cast<void>(ManageBoardSlots(t.Document(), &t.Unnamed()));
             return Attempt{t.TheModel().FindNodeByNameAndType(typed, ConfigNodeType_Enclosure) != nullptr,
                            t.Said()};
         }, {kAskName}},
        {"a new enclosure's board population", [](TypedTextTest& t, const std::string& typed) {
             AddEnclosure(t.Document(), ZoCoreRootNode_Torvane128, 16, "New Torvane 128", 0);
             return Attempt{t.TheModel().FindNodeByNameAndType(typed, ConfigNodeType_Enclosure) != nullptr,
                            t.Said()};
         }, {kAskName}},
    };
    const std::string saved = (dir_ / "saved.zcf").string();
    // A key panel, a bound device, a bound key panel.
    for (const std::string typed : {"PNL-CR2", "FP-A", "PNL-CR1"}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + ", " + typed);
            OpenSample();
            Reset();
            dialogs_.typed = typed;
            const Attempt attempt = way.type(*this, typed);
            EXPECT_FALSE(attempt.taken);
            EXPECT_EQ(attempt.said, way.said);
            ASSERT_TRUE(Doc().SaveTo(saved));
            ASSERT_TRUE(Doc().OpenFile(saved));
            const ExceptionAccumulator& errors = Doc().GetErrorAccumulator();
            EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary();
        }
    }
    // A name no node bears is still taken.
    OpenSample();
    Reset();
    EXPECT_TRUE(LabelEdit(*this, ZoTreeLabelMode::Name, "RTR-Z").taken);
}

}  // namespace
}  // namespace qv
