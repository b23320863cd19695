// Every way in by which a person types a name or a text into the model -
// the trees' labels, the property page, the board population dialog of a new
// or an existing enclosure, the name prompt of the creation commands, the
// meta-VM, breakaway and preset dialogs, the device-discovery string's
// dialog and the automation client - refuses a control character and says
// which one, so that a save never fails over a text typed in.

// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPreferences.h"
#include "app/Automation.h"
#include "app/ConfigureCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/TypedText.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/LocalPresetDecorator.h"
#include "ui/dialogs/logic/BreakawayDialogLogic.h"
#include "ui/dialogs/logic/DDStringLogic.h"
#include "ui/dialogs/logic/LoopingVmDialogLogic.h"
#include "ui/dialogs/logic/MsrVmDialogLogic.h"
#include "ui/dialogs/logic/NodeEdits.h"
#include "ui/views/logic/TreeLabels.h"
#include "ui/dialogs/logic/PopulationApply.h"
#include "ui/dialogs/logic/PresetDialogLogic.h"
#include "ui/dialogs/logic/PropertyPresentation.h"
#include "ui/dialogs/logic/SetPopulationsLogic.h"
#include "ui/NamesAroundTheLimit.h"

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
    const LabelEditResult result = ApplyLabelEdit(t.Document(), router.GetId(), mode, typed, nullptr,
                                                    ui::NodeTreeLabel(router, mode).value_or(""));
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
            "string on its first comment line, which holds a tab but not a line break.";
        for (const EntryPoint& entry : EntryPoints()) {
            SCOPED_TRACE(std::string(entry.name) + ", " + c.said);
            OpenSample();
            Reset();
            dialogs_.typed = typed;
            const Attempt attempt = entry.type(*this, typed);
            // The DD config string's comment line holds every byte but a line break.
            if (entry.refusal == Refusal::ToldForTheDDString && c.byte != "\n") {
                EXPECT_TRUE(attempt.taken);
                EXPECT_EQ(attempt.said, std::vector<std::string>{});
                continue;
            }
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

// The model's own discovery string is taken as it stands by the dialog and
// the automation client, also when a VM name read from a file holds a tab
// or another control byte; saved and reopened, the file holds it whole.
TEST_F(TypedTextTest, TheModelsOwnDDStringIsTakenAsItStands) {
    std::string text = test_support::ReadText(test_support::kSampleFolder / "studio-torvane.zcf");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"'Preview'", "'Pre\tview'"},
                                   {"'Intercom'", "'Inter\x1b" "com'"}}) {
        text.replace(text.find(from), from.size(), to);
    }
    const std::filesystem::path file = dir_ / "tabbed.zcf";
    test_support::WriteText(file, text);
    struct Way {
        const char* what;
        std::function<void(TypedTextTest&, const std::string&)> set;
    } const ways[] = {
        {"String Data",
         [](TypedTextTest& t, const std::string& own) {
             t.Dialogs().typed = own;
             EXPECT_TRUE(t.Registry().Invoke(CommandId::kCustomizeDDConfigString));
         }},
        {"SetDDDPConfigString",
         [](TypedTextTest& t, const std::string& own) {
             DocumentAutomation automation(t.Document());
             automation.GetAutoConfig().SetDDDPConfigString(own);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(Doc().OpenFile(file.string()));
        Reset();
        const std::string own = Model().MakeDefaultDDConfigString();
        ASSERT_NE(own.find("Pre\tview"), std::string::npos) << own;
        ASSERT_NE(own.find("Inter\x1b" "com"), std::string::npos) << own;
        way.set(*this, own);
        EXPECT_EQ(Said(), std::vector<std::string>{});
        EXPECT_EQ(Model().GetDDConfigString(), own);
        const std::string saved = (dir_ / "saved.zcf").string();
        ASSERT_TRUE(Doc().SaveTo(saved));
        EXPECT_NE(test_support::ReadText(saved).find("//  " + own + "\n"), std::string::npos);
        ASSERT_TRUE(Doc().OpenFile(saved));
        EXPECT_EQ(Model().MakeDefaultDDConfigString(), own);
    }
}

// --- A name's length: each way in, each kind of node ------------------------------------------
//
// A name is held to 23 bytes of UTF-8, cut before a character that would not
// fit, by every way it comes in, the way the editors stop the typing (their
// own tests show that they show FittedName of what was typed). Two nodes of
// a kind are named as typed, one name told apart from the other by its last
// letter or its first: what the model stores is what the editor showed; a
// name that the cut makes equal to the other node's is refused with the
// name-taken message; saved, reopened and saved again, every name is as it
// was and the two files are one; nothing is "used twice", merged or given a
// default name.

using test_support::NamesAroundTheLimit;
using test_support::TypedName;

// The studio sample with a dual-stage meta VM.
std::string StudioWithMetaVMs() {
    std::string text = test_support::ReadText(test_support::kSampleFolder / "studio-torvane.zcf");
    text +=
        "\ndeclare MSRVM 'DSR' \"Dual stage\" 0x1e\n\tsub_vm 0 = 'Preview'\n\tsub_vm 1 = 'Intercom'\n"
        "end declare\n";
    return text;
}

// Every name the model holds, by kind, with the channels and presets of
// each VM: what a save and reopen must give back.
std::vector<std::string> Names(ZoModel& model) {
    std::vector<std::string> names;
    for (const ConfigNodeType type :
         {ConfigNodeType_Enclosure, ConfigNodeType_Bindable, ConfigNodeType_Controller,
          ConfigNodeType_VirtualMatrix, ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
        NodeList nodes;
        model.GetNodesByType(type, nodes);
        for (const ConfigNode* node : nodes) {
            names.push_back(std::to_string(type) + " " + node->GetName());
            const auto* vm = dynamic_cast<const VirtualMatrix*>(node);
            if (vm == nullptr) continue;
            for (const ChannelDirection direction :
                 {ChannelDirection::Source, ChannelDirection::Destination}) {
                for (const auto& channel : vm->GetChannels(direction)) {
                    names.push_back(node->GetName() + " channel " + channel->GetChannelName());
                }
            }
            for (std::int32_t number = 1; number <= 3; ++number) {
                if (const LocalPreset* preset = vm->GetLocalPreset(number)) {
                    names.push_back(node->GetName() + " preset " + preset->GetName());
                }
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class NameLengthTest : public TypedTextTest {
public:
    void OpenNames() {
        const std::filesystem::path file = dir_ / "names.zcf";
        test_support::WriteText(file, StudioWithMetaVMs());
        Doc().GetErrorAccumulator().Clear();
        ASSERT_TRUE(Doc().OpenFile(file.string()));
        ASSERT_EQ(Doc().GetErrorAccumulator().Errors().size(), 0u);
        Reset();
    }
    // The answer to a question the next way in may ask (a name in use).
    void AnswerNext(PromptAnswer answer) {
        ports_.prompt.answers.clear();
        ports_.prompt.answers.push_back(answer);
    }
    // Told or asked anything since the last Reset.
    bool Told() const { return !Said().empty() || !ports_.prompt.questions.empty(); }
    VirtualMatrix& Vm(const std::string& name) {
        return *Find<VirtualMatrix>(name, ConfigNodeType_VirtualMatrix);
    }
    // Saved, reopened and saved again: the names as they were, one file
    // twice, and no error at the open.
    void ExpectKeptOverSaveAndReopen() {
        const std::vector<std::string> before = Names(Model());
        const std::string first = (dir_ / "first.zcf").string();
        const std::string second = (dir_ / "second.zcf").string();
        ASSERT_TRUE(Doc().SaveTo(first)) << (Messages().empty() ? "" : Messages().back());
        ASSERT_TRUE(Doc().OpenFile(first));
        for (const auto& error : Doc().GetErrorAccumulator().Errors()) {
            // A VM made without signals is not yet valid; that is no name's doing.
            const std::string text = error->GetText();
            if (text.find("did not pass Assert Valid") == std::string::npos) ADD_FAILURE() << text;
        }
        EXPECT_EQ(Names(Model()), before);
        ASSERT_TRUE(Doc().SaveTo(second));
        EXPECT_EQ(test_support::ReadText(first), test_support::ReadText(second));
    }
};

// One kind of node: two of them in the file.
struct NodeKind {
    const char* what;
    int tab;  // the tab where its property page stands
    std::function<std::pair<ConfigNode*, ConfigNode*>(NameLengthTest&)> two;
};

const std::vector<NodeKind>& Kinds() {
    using Two = std::pair<ConfigNode*, ConfigNode*>;
    static const std::vector<NodeKind> kinds{
        {"enclosure", 0,
         [](NameLengthTest& t) {
             return Two{t.Document().FindNode("RTR-A", ConfigNodeType_Enclosure),
                        t.Document().FindNode("RTR-B", ConfigNodeType_Enclosure)};
         }},
        {"controller", 0,
         [](NameLengthTest& t) {
             return Two{t.Document().FindNode("PNL-CR1", ConfigNodeType_Controller),
                        t.Document().FindNode("PNL-CR2", ConfigNodeType_Controller)};
         }},
        {"bindable device", 0,
         [](NameLengthTest& t) {
             return Two{t.Document().FindNodeByName("STAT-A"),
                        t.Document().FindNodeByName("PSU-A1")};
         }},
        {"VM", 1, [](NameLengthTest& t) { return Two{&t.Vm("Program"), &t.Vm("Preview")}; }},
        // The other node of the name is a VM: names are unique over every kind.
        {"meta VM", 1,
         [](NameLengthTest& t) {
             return Two{t.Document().FindNode("DSR", ConfigNodeType_MSRVM), &t.Vm("Intercom")};
         }},
        {"source channel", 1,
         [](NameLengthTest& t) {
             const auto& channels = t.Vm("Program").GetChannels(ChannelDirection::Source);
             return Two{channels.at(0).get(), channels.at(1).get()};
         }},
        {"destination channel", 1,
         [](NameLengthTest& t) {
             const auto& channels = t.Vm("Program").GetChannels(ChannelDirection::Destination);
             return Two{channels.at(0).get(), channels.at(1).get()};
         }},
        {"preset", 1,
         [](NameLengthTest& t) {
             return Two{t.Vm("Program").GetLocalPreset(1), t.Vm("Program").GetLocalPreset(2)};
         }},
    };
    return kinds;
}

// A way to rename a node: true when the name was taken.
struct Renaming {
    const char* what;
    std::function<void(NameLengthTest&, const NodeKind&, ConfigNode&, const std::string&)> rename;
};

const std::vector<Renaming>& Renamings() {
    static const std::vector<Renaming> ways{
        {"the tree's label",
         [](NameLengthTest& t, const NodeKind&, ConfigNode& node, const std::string& typed) {
             static_cast<void>(
                 ApplyLabelEdit(t.Document(), node.GetId(), ZoTreeLabelMode::Name, typed, nullptr,
                                ui::NodeTreeLabel(node, ZoTreeLabelMode::Name).value_or("")));
         }},
        {"the property page",
         [](NameLengthTest& t, const NodeKind& kind, ConfigNode& node, const std::string& typed) {
             t.Document().SetCurrentTab(kind.tab);
             t.Document().SelectNode(node.GetName(), node.GetNodeType(), node.GetId());
             PropertyPresentation presentation;
             const FormTexts loaded{node.GetName(), "", "", "", "1", ""};
             FormTexts entered = loaded;
             entered.name = typed;
             static_cast<void>(ApplyPropertyEdits(t.Document(), presentation, loaded, entered, nullptr));
         }},
    };
    return ways;
}

TEST_F(NameLengthTest, EveryRenameStoresWhatTheEditorShowedAndASaveAndReopenKeepsIt) {
    for (const Renaming& way : Renamings()) {
        for (const NodeKind& kind : Kinds()) {
            const std::vector<TypedName> firsts = NamesAroundTheLimit('A');
            const std::vector<TypedName> seconds = NamesAroundTheLimit('B');
            for (std::size_t i = 0; i < firsts.size(); ++i) {
                SCOPED_TRACE(std::string(way.what) + ", " + kind.what + ", " + firsts[i].what);
                ASSERT_NO_FATAL_FAILURE(OpenNames());
                auto [first, second] = kind.two(*this);
                ASSERT_NE(first, nullptr);
                ASSERT_NE(second, nullptr);
                const std::string secondBefore = second->GetName();
                const std::string shownFirst = FittedName(firsts[i].typed);
                const std::string shownSecond = FittedName(seconds[i].typed);
                way.rename(*this, kind, *first, firsts[i].typed);
                EXPECT_EQ(first->GetName(), shownFirst);
                Reset();
                way.rename(*this, kind, *second, seconds[i].typed);
                if (shownSecond != shownFirst || second->GetName() != secondBefore) {
                    // Told apart as typed, or a name two nodes of the kind may
                    // share (devices bound to enclosures): stored as shown.
                    EXPECT_EQ(second->GetName(), shownSecond);
                    EXPECT_EQ(Said(), std::vector<std::string>{});
                } else {
                    // Refused as any name in use is refused.
                    EXPECT_FALSE(Said().empty());
                }
                ExpectKeptOverSaveAndReopen();
            }
        }
    }
}

// A way to make a node of a name: the new enclosure's board population, Add
// Virtual Matrix, Join Virtual Matrices (both with the name prompt that
// follows a refused name), and the add-preset dialog, whose field stops the
// typing where the name is held (it is handed what the field showed, and
// refuses a longer text).
struct Making {
    const char* what;
    std::function<void(NameLengthTest&, const std::string& typed, int nth)> make;
    // The node of that name, made by this way.
    std::function<bool(NameLengthTest&, const std::string& name)> holds;
};

bool HoldsNode(NameLengthTest& t, const std::string& name) {
    return t.Document().FindNodeByName(name) != nullptr;
}

const std::vector<Making>& Makings() {
    static const std::vector<Making> ways{
        {"a new enclosure's board population",
         [](NameLengthTest& t, const std::string& typed, int) {
             t.Dialogs().typed = typed;
             AddEnclosure(t.Document(), ZoCoreRootNode_Torvane128, 16, "New Torvane 128", 0);
         },
         HoldsNode},
        {"Add Virtual Matrix",
         [](NameLengthTest& t, const std::string& typed, int) {
             t.Dialogs().assignAnswers.push_back([typed](AssignSignalsFields& fields) {
                 fields.name = typed;
                 return true;
             });
             t.Dialogs().texts = {std::nullopt};
             CreateVirtualMatrix(t.Document(), nullptr);
         },
         HoldsNode},
        {"Join Virtual Matrices",
         [](NameLengthTest& t, const std::string& typed, int nth) {
             JoinVMAnswer join;
             join.number = static_cast<std::uint16_t>(20 + nth);
             join.name = typed;
             join.description = "Joined";
             t.Dialogs().joins.push_back(join);
             t.Dialogs().texts = {std::nullopt};
             JoinVirtualMatrices(t.Document());
         },
         HoldsNode},
        {"the add-preset dialog",
         [](NameLengthTest& t, const std::string& typed, int nth) {
             LocalPresetDecorator decorator(t.TheModel(), t.Program());
             ui::AddPresetLogic logic(decorator, t.Prompt());
             t.AnswerNext(PromptAnswer::Ok);
             static_cast<void>(logic.OnOk(std::to_string(8 + nth), FittedName(typed)));
         },
         [](NameLengthTest& t, const std::string& name) {
             return LocalPresetDecorator(t.TheModel(), t.Program()).FindPresetNumber(name) != 0;
         }},
    };
    return ways;
}

TEST_F(NameLengthTest, EveryDialogThatMakesANodeStoresWhatItsFieldShowed) {
    for (const Making& way : Makings()) {
        const std::vector<TypedName> firsts = NamesAroundTheLimit('A');
        const std::vector<TypedName> seconds = NamesAroundTheLimit('B');
        for (std::size_t i = 0; i < firsts.size(); ++i) {
            SCOPED_TRACE(std::string(way.what) + ", " + firsts[i].what);
            ASSERT_NO_FATAL_FAILURE(OpenNames());
            const std::string shownFirst = FittedName(firsts[i].typed);
            const std::string shownSecond = FittedName(seconds[i].typed);
            way.make(*this, firsts[i].typed, 0);
            EXPECT_TRUE(way.holds(*this, shownFirst));
            EXPECT_FALSE(Told());
            Reset();
            way.make(*this, seconds[i].typed, 1);
            if (shownSecond != shownFirst) {
                EXPECT_TRUE(way.holds(*this, shownSecond));
                EXPECT_FALSE(Told());
            } else {
                // Refused as any name in use is refused.
                EXPECT_TRUE(Told());
            }
            ExpectKeptOverSaveAndReopen();
        }
    }
}

// A file read holds every name as the editors let it be typed, and a name
// of 23 single-byte Windows-1252 letters whole; saved and reopened, the
// file is the same.
TEST_F(NameLengthTest, AFileHoldsEveryNameTheEditorsLetThrough) {
    const std::string cp1252 = "Z\xC9\xE9\xE4\xA9\xFC\xF6\xC4\xD6\xDC\xDF\xE8\xE0\xF1\xE7\xEA\xEE\xF4\xFB\xE2\xEB\xEF\xFF";
    ASSERT_EQ(cp1252.size(), 23u);
    std::vector<TypedName> names = NamesAroundTheLimit('A');
    names.push_back({"23 Windows-1252 letters", cp1252});
    const char* const quoted[] = {"'RTR-B'", "'PNL-CR2'", "'PSU-A1'", "'Preview'",
                                  "'DSR'",   "'CAM 2'",   "'PGM 2'",  "'Late'", "'V'"};
    for (const char* const from : quoted) {
        for (const TypedName& name : names) {
            SCOPED_TRACE(std::string(from) + ", " + name.what);
            const std::string stored = FittedName(name.typed);
            std::string text = StudioWithMetaVMs();
            for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;
                 at += stored.size() + 2) {
                text.replace(at, std::strlen(from), "'" + stored + "'");
            }
            const std::filesystem::path file = dir_ / "typed.zcf";
            test_support::WriteText(file, text);
            ASSERT_TRUE(Doc().OpenFile(file.string()));
            for (const auto& error : Doc().GetErrorAccumulator().Errors()) {
                ADD_FAILURE() << error->GetText();
            }
            const std::vector<std::string> held = Names(Model());
            const std::string plain = std::string(from).substr(1, std::strlen(from) - 2);
            if (plain != "V") {
                EXPECT_TRUE(std::any_of(held.begin(), held.end(), [&](const std::string& entry) {
                    return entry.size() >= stored.size() &&
                           entry.compare(entry.size() - stored.size(), stored.size(), stored) == 0;
                })) << stored;
            }
            ExpectKeptOverSaveAndReopen();
            const std::string saved = test_support::ReadText(dir_ / "first.zcf");
            EXPECT_NE(saved.find("'" + stored + "'"), std::string::npos);
        }
    }
}

// Two nodes of a kind in the studio file, as it quotes their names.
struct FilePair {
    const char* kind;
    const char* first;
    const char* second;
};

constexpr FilePair kFilePairs[] = {
    {"enclosure", "'RTR-A'", "'RTR-B'"},
    {"controller", "'PNL-CR1'", "'PNL-CR2'"},
    {"bindable device", "'STAT-A'", "'PSU-A1'"},
    {"VM", "'Program'", "'Preview'"},
    {"meta VM and VM", "'DSR'", "'Intercom'"},
    {"source channel", "'CAM 1'", "'CAM 2'"},
    {"destination channel", "'PGM 1'", "'PGM 2'"},
    {"preset", "'Morning'", "'Late'"},
};

std::string AllTexts(const ExceptionAccumulator& errors) {
    std::string all;
    for (const auto& error : errors.Errors()) all += std::string(error->GetText()) + "\n";
    return all;
}

bool AnyTextHolds(const ExceptionAccumulator& errors, std::int32_t rating,
                  const std::vector<std::string>& parts) {
    return std::any_of(errors.Errors().begin(), errors.Errors().end(), [&](const auto& error) {
        const std::string text = error->GetText();
        return error->GetRating() == rating &&
               std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
                   return text.find(part) != std::string::npos;
               });
    });
}

// A file's name longer than the devices keep (23 bytes) is read as its start
// that fits, and the open says so, naming both forms; what is read is what a
// save writes and a reopen reads without a word. Two names of a file that the
// fitting would make one are refused at the open, naming both: never merged,
// never renamed.
TEST_F(NameLengthTest, AFilesNamePastTheLimitIsReadAsTheDevicesKeepItAndTwoItWouldMergeAreRefused) {
    const std::vector<TypedName> firsts = test_support::FileNamesAroundTheLimit('A');
    const std::vector<TypedName> seconds = test_support::FileNamesAroundTheLimit('B');
    for (const FilePair& pair : kFilePairs) {
        for (std::size_t i = 0; i < firsts.size(); ++i) {
            SCOPED_TRACE(std::string(pair.kind) + ", " + firsts[i].what);
            const std::string& first = firsts[i].typed;
            const std::string& second = seconds[i].typed;
            using test_support::ReplacedEverywhere;
            const std::string text = ReplacedEverywhere(
                ReplacedEverywhere(StudioWithMetaVMs(), pair.first, "'" + first + "'"), pair.second,
                "'" + second + "'");
            const std::filesystem::path file = dir_ / "long.zcf";
            test_support::WriteText(file, text);
            ExceptionAccumulator& errors = Doc().GetErrorAccumulator();
            errors.Clear();
            const std::string keptFirst = FittedName(first);
            const std::string keptSecond = FittedName(second);
            if (keptFirst == keptSecond) {
                EXPECT_FALSE(Doc().OpenFile(file.string()));
                EXPECT_TRUE(AnyTextHolds(errors, ErrorRating_Error,
                                         {"'" + first + "'", "'" + second + "'", "23 bytes"}))
                    << errors.Summary();
                continue;
            }
            ASSERT_TRUE(Doc().OpenFile(file.string())) << errors.Summary();
            EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << AllTexts(errors);
            std::size_t fitted = 0;
            for (const auto& [whole, kept] : {std::pair{first, keptFirst}, {second, keptSecond}}) {
                if (whole == kept) continue;
                ++fitted;
                EXPECT_TRUE(AnyTextHolds(errors, ErrorRating_Warning,
                                         {"'" + whole + "'", "'" + kept + "'", "23 bytes"}))
                    << errors.Summary();
            }
            EXPECT_EQ(errors.Errors().size(), fitted) << AllTexts(errors);
            const std::vector<std::string> held = Names(Model());
            for (const std::string& kept : {keptFirst, keptSecond}) {
                EXPECT_TRUE(std::any_of(held.begin(), held.end(), [&](const std::string& entry) {
                    return entry.size() >= kept.size() &&
                           entry.compare(entry.size() - kept.size(), kept.size(), kept) == 0;
                })) << kept;
            }
            // Saved and reopened: nothing more said, nothing changed.
            errors.Clear();
            ExpectKeptOverSaveAndReopen();
        }
    }
}

// A file that gives two channels of a VM and direction one name keeps the
// first; the second takes its default name, and the open says so.
TEST_F(NameLengthTest, ASecondChannelOfANameInAFileIsNamedByDefaultAndSaidSo) {
    const std::filesystem::path file = dir_ / "twice.zcf";
    test_support::WriteText(file, test_support::ReplacedEverywhere(StudioWithMetaVMs(), "'CAM 2'",
                                                                   "'CAM 1'"));
    ExceptionAccumulator& errors = Doc().GetErrorAccumulator();
    errors.Clear();
    ASSERT_TRUE(Doc().OpenFile(file.string()));
    EXPECT_EQ(AllTexts(errors),
              "warning: The name 'CAM 1' of the input channel 2 of the VM 'Program' is another "
              "channel's of the VM and direction: the channel is read as 'I_Ch:0002'.\n");
    const auto& channels = Vm("Program").GetChannels(ChannelDirection::Source);
    EXPECT_EQ(channels.at(0)->GetChannelName(), "CAM 1");
    EXPECT_EQ(channels.at(1)->GetChannelName(), "I_Ch:0002");
    errors.Clear();
    ExpectKeptOverSaveAndReopen();
}

// The desktop's open shows what it fitted of a file's names with Display
// Accumulated Warnings off (as it is by default): the error list names the
// node and both forms and is brought up. A file without such names opens
// without a word, and the other warnings of an open stay as the preference
// says.
TEST_F(NameLengthTest, TheOpenShowsTheNamesItFittedWithWarningsOff) {
    ASSERT_FALSE(App().GetBoolPreference(Pref::kDisplayAllWarnings));
    const std::string fitted =
        "The name 'Studio-Program-Bus-Long25' of the VM is longer than the 23 bytes that the "
        "devices keep: it is read as 'Studio-Program-Bus-Long'.";
    struct Case {
        const char* what;
        std::string text;
        bool told;
        bool otherWarning = false;
    };
    using test_support::ReplacedEverywhere;
    const std::string plain = StudioWithMetaVMs();
    const Case cases[] = {
        {"no long name", plain, false},
        {"a 25-byte VM name", ReplacedEverywhere(plain, "'Program'", "'Studio-Program-Bus-Long25'"),
         true},
        // A VM without signals is a plain warning of the open: not shown.
        {"a 25-byte VM name and a VM without signals",
         ReplacedEverywhere(ReplacedEverywhere(plain, "'Program'", "'Studio-Program-Bus-Long25'"),
                            "define 'Preview'",
                            "define 'Bare' \"no signals\" 9\nend define\n"
                            "define 'Preview'"),
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir_ / "shown.zcf";
        test_support::WriteText(file, c.text);
        ports_.frame.calls.clear();
        ports_.diagnostics.str("");
        ASSERT_TRUE(Doc().OnOpenDocument(file.string()));
        const std::string shown = ports_.diagnostics.str();
        const bool raised =
            std::count(ports_.frame.calls.begin(), ports_.frame.calls.end(), "errors:show") == 1;
        EXPECT_EQ(raised, c.told);
        if (!c.told) {
            EXPECT_EQ(shown, "");
            continue;
        }
        EXPECT_NE(shown.find(fitted), std::string::npos) << shown;
        // Of the open's warnings, only the fitted name's is shown.
        const ExceptionAccumulator& errors = Doc().GetErrorAccumulator();
        EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << AllTexts(errors);
        EXPECT_EQ(errors.Errors().size(), c.otherWarning ? 2u : 1u) << AllTexts(errors);
        for (const auto& error : errors.Errors()) {
            const std::string text = error->GetText();
            EXPECT_EQ(shown.find(text) != std::string::npos,
                      text.find("bytes that the devices keep") != std::string::npos)
                << text;
        }
    }
}

// A name or description stored longer than its editor holds (a model of an
// older program or made by code) is never cut by an edit that leaves it
// alone: the property pane's Apply that changes another field or none, the
// tree's editor confirmed as it showed the text. Two such VMs that share
// their first 23 bytes keep their names without a question.
TEST_F(NameLengthTest, AnEditOfAnotherFieldOrOfNothingKeepsEveryByteOfALongNameAndDescription) {
    const std::string longName = std::string(23, 'P') + "rogram-Bus";
    std::string longDescription;
    while (longDescription.size() < 390) longDescription += "Studio A " + test_support::kTwoByteLetter;
    const auto shown = [](const std::string& text, std::size_t limit) {
        return FittedText(text, limit);
    };
    struct Edit {
        const char* what;
        std::function<void(NameLengthTest&, ConfigNode&, const FormTexts& loaded)> apply;
        const char* number;  // the VM's number after the edit
    };
    const auto apply = [](NameLengthTest& t, ConfigNode& node, const FormTexts& loaded,
                          const FormTexts& entered) {
        t.Document().SetCurrentTab(1);
        t.Document().SelectNode(node.GetName(), node.GetNodeType(), node.GetId());
        PropertyPresentation presentation;
        static_cast<void>(ApplyPropertyEdits(t.Document(), presentation, loaded, entered, nullptr));
    };
    const Edit edits[] = {
        {"Apply of the number alone",
         [&](NameLengthTest& t, ConfigNode& node, const FormTexts& loaded) {
             FormTexts entered{shown(loaded.name, kNameBytes), "", shown(loaded.description, 63), "",
                               "7", ""};
             apply(t, node, loaded, entered);
         },
         "7"},
        {"Apply of nothing",
         [&](NameLengthTest& t, ConfigNode& node, const FormTexts& loaded) {
             FormTexts entered{shown(loaded.name, kNameBytes), "", shown(loaded.description, 63), "",
                               loaded.number, ""};
             apply(t, node, loaded, entered);
         },
         "1"},
        {"the tree's name editor confirmed",
         [&](NameLengthTest& t, ConfigNode& node, const FormTexts& loaded) {
             static_cast<void>(ApplyLabelEdit(t.Document(), node.GetId(), ZoTreeLabelMode::Name,
                                              shown(loaded.name, kNameBytes), nullptr,
                                              ui::NodeTreeLabel(node, ZoTreeLabelMode::Name).value_or("")));
         },
         "1"},
        {"the tree's description editor confirmed",
         [&](NameLengthTest& t, ConfigNode& node, const FormTexts& loaded) {
             static_cast<void>(ApplyLabelEdit(t.Document(), node.GetId(),
                                              ZoTreeLabelMode::Description,
                                              shown(loaded.description, 63), nullptr,
                                              ui::NodeTreeLabel(node, ZoTreeLabelMode::Description).value_or("")));
         },
         "1"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        ASSERT_NO_FATAL_FAILURE(OpenNames());
        VirtualMatrix& program = Vm("Program");
        VirtualMatrix& preview = Vm("Preview");
        ASSERT_TRUE(program.ConfigNode::SetName(longName));
        ASSERT_TRUE(preview.ConfigNode::SetName(longName + "2"));
        program.SetAbbreviation(longDescription);
        for (VirtualMatrix* vm : {&program, &preview}) {
            Reset();
            const std::string name = vm->GetName();
            const FormTexts loaded{name, "", longDescription, "", "1", ""};
            vm->SetAbbreviation(longDescription);
            vm->SetNumber(1);
            edit.apply(*this, *vm, loaded);
            EXPECT_EQ(vm->GetName(), name);
            EXPECT_EQ(vm->GetAbbreviation(), longDescription);
            EXPECT_EQ(std::to_string(vm->GetNumber()), edit.number);
            EXPECT_FALSE(Told()) << (Said().empty() ? "" : Said().front());
        }
    }
    // An enclosure's description, when only its name is changed.
    ASSERT_NO_FATAL_FAILURE(OpenNames());
    Enclosure& router = *Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    router.SetDescription(longDescription);
    Document().SetCurrentTab(0);
    Document().SelectNode(router.GetName(), ConfigNodeType_Enclosure, router.GetId());
    PropertyPresentation presentation;
    const FormTexts loaded{"RTR-A", "", longDescription, router.GetSerialNumber(), "", ""};
    FormTexts entered = loaded;
    entered.name = "RTR-Z";
    entered.description = shown(longDescription, 63);
    static_cast<void>(ApplyPropertyEdits(Document(), presentation, loaded, entered, nullptr));
    EXPECT_EQ(router.GetName(), "RTR-Z");
    EXPECT_EQ(router.GetDescription(), longDescription);
}

// In every label mode a channel takes no name another channel of its VM and
// direction bears: the Number mode refuses it as the Name mode does, and the
// file saved and reopened keeps every name.
TEST_F(NameLengthTest, EveryLabelModeRefusesAChannelNameInUse) {
    for (const ZoTreeLabelMode mode : {ZoTreeLabelMode::Name, ZoTreeLabelMode::Number}) {
        SCOPED_TRACE(GetLabelModeName(static_cast<std::int32_t>(mode)));
        ASSERT_NO_FATAL_FAILURE(OpenNames());
        const auto& channels = Vm("Program").GetChannels(ChannelDirection::Source);
        VirtualChannel& second = *channels.at(1);
        const std::string before = second.GetChannelName();
        const LabelEditResult result =
            ApplyLabelEdit(Document(), second.GetId(), mode, channels.at(0)->GetChannelName(), nullptr,
                           ui::NodeTreeLabel(second, mode).value_or(""));
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(second.GetChannelName(), before);
        EXPECT_EQ(Said(), std::vector<std::string>{"This type of item requires a unique name"});
        // A free name is taken in both modes.
        Reset();
        static_cast<void>(ApplyLabelEdit(Document(), second.GetId(), mode, "CAM 2B", nullptr,
                                         ui::NodeTreeLabel(second, mode).value_or("")));
        EXPECT_EQ(second.GetChannelName(), "CAM 2B");
        ExpectKeptOverSaveAndReopen();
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
