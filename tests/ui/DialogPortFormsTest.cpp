// Every dialog the application core can ask for has a desktop form: the
// Qt ports override each of the core's dialog methods, so that none is left
// on the default that answers Cancel without showing anything. The list of
// methods is read from the ports' header, so a method added there without a
// desktop form (or without a row here) fails this test.

#include <QDialog>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/AppPorts.h"
#include "app/LinkDialogs.h"
#include "test_support/TestPaths.h"
#include "ui/ErrorDialog.h"
#include "ui/QtPorts.h"

namespace qv::ui {
namespace {

// The result is of no interest, since what counts is whether a call compiles. With T named
// explicitly, the address of an overloaded method resolves to the overload whose type fits T, so
// each overload can be asked about separately.
template <class T>
constexpr bool Accepts(T) {
    return true;
}

// For a function type this is a pointer to a member function, and a trailing const in Sig, as in
// int() const, becomes part of it. The macro below relies on one conversion rule: a member pointer
// of a base converts to one of a derived class, not the other way round.
template <class Sig, class Class>
using MemberOf = Sig Class::*;

// Whether Form declares its own Name of signature Sig (an override of
// Port's): its address is then a member of Form, which does not convert to a
// member of Port.
#define QV_OVERRIDES(Form, Port, Name, Sig)                                     \
    ([]<class F>() {                                                            \
        return requires { Accepts<MemberOf<Sig, F>>(&F::Name); } &&                     \
               !requires { Accepts<MemberOf<Sig, Port>>(&F::Name); };                   \
    }.template operator()<Form>())

// One row per overload, so the same name may stand in several rows.
struct PortMethod {
    const char* name;
    bool overridden;
};

// The preprocessor splits arguments at commas that are not inside parentheses. Commas in a
// parameter list are fine, but a return type such as a map of two types would need an alias first.
#define QV_DIALOG(Name, Sig) PortMethod{#Name, QV_OVERRIDES(QtDialogs, IDialogs, Name, Sig)}

using Request = IDialogs::ControllerPasswordRequest;
using Answer = IDialogs::ControllerPasswordAnswer;
using PortNumbers = const std::set<std::uint16_t>&;

// A signature that fits no method of QtDialogs still compiles: its row just gets overridden as
// false, and the test reports it by name. Overloads need a row each because the rows per name are
// counted against the header.
const PortMethod kDialogMethods[] = {
    QV_DIALOG(ChooseFileToOpen, std::optional<std::string>(const FileDialogRequest&)),
    QV_DIALOG(ChooseFileToSave, std::optional<std::string>(const FileDialogRequest&)),
    QV_DIALOG(EditDDConfigString, bool(std::string&)),
    QV_DIALOG(EditDDConfigString, bool(std::string&, const std::string&)),
    QV_DIALOG(EditSerialLink, bool(SerialLinkFields&)),
    QV_DIALOG(EditEthernetLink, bool(EthernetLinkFields&)),
    QV_DIALOG(EditUDPLink, bool(UDPLinkFields&)),
    QV_DIALOG(EditTCPLink, bool(TCPLinkFields&)),
    QV_DIALOG(EditControllerPassword, std::optional<Answer>(const Request&)),
    QV_DIALOG(EditBoardPopulation, BoardPopulationResult(Enclosure&, BuildDecorator&)),
    QV_DIALOG(ChooseSaberinType, std::optional<int>()),
    QV_DIALOG(EditSerialPorts, SerialPortDialogResult(const std::vector<Enclosure*>&, ZoDocument&,
                                                      SerialPort*)),
    QV_DIALOG(InputText, std::optional<std::string>(const std::string&, const std::string&)),
    QV_DIALOG(EnterQvNetID, std::optional<std::uint32_t>(std::uint32_t)),
    QV_DIALOG(ConfirmNodeDeletion, bool(const DeleteImpact&)),
    QV_DIALOG(AskKeyPanelDimensions, std::optional<KeyPanelDimensions>(const std::string&, int)),
    QV_DIALOG(AddBoundNodes,
              std::optional<std::vector<BoundNodeRequest>>(BuildDecorator&, ConfigNode*)),
    QV_DIALOG(ChooseBindTarget, std::optional<std::uint32_t>(BuildDecorator&, const ConfigNode&)),
    QV_DIALOG(RunModelCompare, bool(ModelCompareDialog&)),
    QV_DIALOG(AssignSignals,
              bool(BuildDecorator&, const std::vector<Matrix*>&, AssignSignalsFields&)),
    QV_DIALOG(SpecifySignalMatrices, bool(VMConfigDecorator&)),
    QV_DIALOG(Pick422System, std::optional<std::string>(const std::string&)),
    QV_DIALOG(OpenConnectorGroupings, std::unique_ptr<IModelessWindow>(ConnectorGroupingsAccess&)),
    QV_DIALOG(SetVirtualMatrixFlags, bool(const std::vector<VirtualMatrix*>&)),
    QV_DIALOG(JoinVirtualMatrices, std::optional<JoinVMAnswer>(std::uint16_t, ZoDocument&)),
    QV_DIALOG(JoinVirtualMatrices,
              std::optional<JoinVMAnswer>(std::uint16_t, ZoDocument&, PortNumbers)),
    QV_DIALOG(SwapChannelDefinitions,
              std::optional<SwapChannelsAnswer>(VirtualMatrix&, std::int32_t, std::int32_t)),
    QV_DIALOG(SelectMonitorDestination, bool(AbstractZoModel&, ConfigNode&)),
    QV_DIALOG(CreateDSRVM,
              std::optional<std::uint32_t>(const std::vector<ConfigNode*>&, BuildDecorator&)),
    QV_DIALOG(CreateDSRVM, std::optional<std::uint32_t>(const std::vector<ConfigNode*>&,
                                                        BuildDecorator&, PortNumbers)),
    QV_DIALOG(CreateAPRVM,
              std::optional<std::uint32_t>(const std::vector<ConfigNode*>&, BuildDecorator&)),
    QV_DIALOG(CreateAPRVM, std::optional<std::uint32_t>(const std::vector<ConfigNode*>&,
                                                        BuildDecorator&, PortNumbers)),
    QV_DIALOG(DefineBreakaways, bool(AbstractZoModel&, VirtualMatrix*, PortNumbers,
                                     std::vector<std::unique_ptr<VirtualMatrix>>&)),
    QV_DIALOG(ManageLocalPresets, PresetManagerResult(LocalPresetDecorator&)),
    QV_DIALOG(ModifyLocalPreset, bool(LocalPresetDecorator&, const std::string&)),
    QV_DIALOG(OpenNamedSignals, std::unique_ptr<INamedSignalWindow>()),
    QV_DIALOG(OpenNamedSignals, std::unique_ptr<INamedSignalWindow>(ZoDocument&)),
    QV_DIALOG(SetPhysicalMatrixFlags, bool(VirtualMatrix&)),
    QV_DIALOG(EditParticipantPriorities, bool(VirtualMatrix&)),
    QV_DIALOG(SelectSyncParticipants, bool(VirtualMatrix&)),
    QV_DIALOG(RemapControllerKeys, bool(AbstractZoModel&, AbstractController&, bool)),
};

// The virtual methods the class of that name declares in the header, by
// name: how many overloads each has.
std::map<std::string, int> DeclaredVirtuals(const std::string& header, const std::string& name) {
    // A header that cannot be opened leaves the text empty, so the class is not found and the
    // result is an empty map.
    std::ifstream in(header);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    // Comments go first, so that a class name or the word virtual in prose is not taken for a
    // declaration.
    source = std::regex_replace(source, std::regex("//[^\n]*"), "");
    source = std::regex_replace(source, std::regex("/\\*[^*]*\\*/"), "");
    // The space after the name passes over a forward declaration, where a semicolon follows, and
    // over longer names that start with the same letters.
    const auto begin = source.find("class " + name + " ");
    if (begin == std::string::npos) return {};
    // A closing brace at the start of a line ends the class; the indented ones of nested types do
    // not match.
    const auto end = source.find("\n};", begin);
    const std::string body = source.substr(begin, end - begin);
    std::map<std::string, int> methods;
    // The part before the name may not contain a semicolon, a brace or an opening parenthesis, so
    // a match cannot run on into the next declaration. From "virtual bool
    // EditTCPLink(TCPLinkFields&)" the group takes EditTCPLink. An override written without
    // virtual is not counted.
    const std::regex method("virtual\\s+[^;{(]*?\\b(\\w+)\\s*\\(");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), method);
         it != std::sregex_iterator(); ++it) {
        // The tilde falls into the skipped part of the pattern, so a destructor is captured under
        // the class name itself.
        if ((*it)[1].str() != name) ++methods[(*it)[1].str()];  // not the destructor
    }
    return methods;
}

// QV_SOURCE_DATA_DIR has to name a folder that stands beside src, since the path goes up one level
// from it.
const std::string kPortsHeader =
    (std::filesystem::path(QV_SOURCE_DATA_DIR) / ".." / "src" / "app" / "AppPorts.h").string();

TEST(DialogPortForms, EveryDialogMethodOfTheCoreHasADesktopForm) {
    const std::map<std::string, int> declared = DeclaredVirtuals(kPortsHeader, "IDialogs");
    // Stops early and prints the path when the header was not found or could not be parsed,
    // instead of showing a long difference between the maps.
    ASSERT_GT(declared.size(), 30u) << kPortsHeader;
    std::map<std::string, int> listed;
    for (const PortMethod& method : kDialogMethods) {
        ++listed[method.name];
        EXPECT_TRUE(method.overridden) << method.name << " is left on the default of IDialogs";
    }
    // Compares names and overload counts in both directions. EditDDConfigString has two rows, so
    // the header must declare it twice; a third overload there would fail here until it gets a
    // row.
    EXPECT_EQ(listed, declared) << "a dialog method of IDialogs has no row in this test";
}

TEST(DialogPortForms, TheErrorDialogCountsItsRows) {
    EXPECT_TRUE(QV_OVERRIDES(ErrorDialog, IErrorDialog, GetErrorCount, int() const));
    // The map is exact, so a virtual method added to IErrorDialog fails here until someone looks
    // at this test.
    const std::map<std::string, int> declared = DeclaredVirtuals(kPortsHeader, "IErrorDialog");
    EXPECT_EQ(declared, (std::map<std::string, int>{{"GetErrorCount", 1}, {"SetHideButtonEnabled", 1}}));
}

// The check itself tells a form that keeps a default from one that does not.
class OnlyFiles : public IDialogs {
public:
    std::optional<std::string> ChooseFileToOpen(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> ChooseFileToSave(const FileDialogRequest&) override { return {}; }
    // Declares one overload and thereby hides the other one of IDialogs, which gives the check its
    // second way to answer false.
    bool EditDDConfigString(std::string&) override { return false; }
};

TEST(DialogPortForms, TheCheckSeesADefaultLeftInPlace) {
    // RunModelCompare is inherited, so its address is a member of IDialogs. It converts to both
    // member types, and the negated second condition makes the answer false.
    EXPECT_FALSE((QV_OVERRIDES(OnlyFiles, IDialogs, RunModelCompare, bool(ModelCompareDialog&))));
    // This fails at the first condition instead: name lookup stops at the single overload in
    // OnlyFiles, and no two-argument form is found there.
    EXPECT_FALSE((QV_OVERRIDES(OnlyFiles, IDialogs, EditDDConfigString,
                               bool(std::string&, const std::string&))));
    EXPECT_TRUE((QV_OVERRIDES(OnlyFiles, IDialogs, EditDDConfigString, bool(std::string&))));
    EXPECT_TRUE((QV_OVERRIDES(OnlyFiles, IDialogs, ChooseFileToOpen,
                              std::optional<std::string>(const FileDialogRequest&))));
}

}  // namespace
}  // namespace qv::ui
