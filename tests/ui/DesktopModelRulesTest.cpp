// The rules of the validation that commands reach, at the real desktop: the
// VMs an enclosure's device can list, and the channels a meta VM's
// constituents keep. Each command refuses at OK, naming the rule and what to
// change, and the validation finds nothing new; a file over the limit says
// so at the open.

#include "ui/DesktopFlowSupport.h"

#include <fstream>

#include <QTabBar>

#include "app/VirtualMatrixCommands.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/ValidationSuite.h"
#include "modelaccess/ZoModel.h"
#include "ui/dialogs/VMJoinDialogs.h"
#include "ui/dialogs/VMSignalDialogs.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/ZoTree.h"
#include "ui/views/logic/TreeCommandTexts.h"

namespace qv::ui {
namespace {

using namespace test_support;

// The row of a list whose text starts with the prefix; -1 for none.
int RowStarting(const std::vector<std::string>& rows, const std::string& prefix) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].rfind(prefix, 0) == 0) return static_cast<int>(row);
    }
    return -1;
}

class DesktopModelRulesTest : public DesktopFlowTest {
protected:
    ZoDocument& Doc() { return *Session().Document(); }

    // The errors a full validation finds, as Test Configuration runs it,
    // but the nodes' own checks (a VM just added has no channels yet).
    std::vector<std::string> Findings() {
        ExceptionAccumulator errors;
        static_cast<void>(ValidateForMode(errors, Doc().GetModel(), ValidationMode::Full));
        std::vector<std::string> texts;
        for (const auto& error : errors.Errors()) {
            const std::string text = error->GetText();
            if (error->GetRating() >= ErrorRating_Error && text.find("(AssertValid)") == std::string::npos) {
                texts.push_back(text);
            }
        }
        return texts;
    }
    std::size_t VMCount() {
        std::vector<ConfigNode*> vms;
        Doc().GetNodesOfType(ConfigNodeType_VirtualMatrix, vms);
        return vms.size();
    }
    std::size_t ListedBy(const std::string& enclosure) {
        EnclosureVMLists lists;
        lists.AddModel(Doc().GetModel());
        return lists.Count(dynamic_cast<const Enclosure*>(Doc().FindNodeByName(enclosure)));
    }

    // Selects the node's item in the tab's tree, as a click does.
    void Select(int tab, const std::string& name) {
        TabTreeView& view = *Session().TreeView();
        view.Tabs().TabBar()->setCurrentIndex(tab);
        ZoTree& tree = tab == 0 ? *view.HardwareTree() : *view.VirtualMatrixTree();
        QTreeWidgetItem* item = tree.FindItemByText(QString::fromStdString(name));
        ASSERT_NE(item, nullptr) << name;
        tree.setCurrentItem(item);
        QCoreApplication::processEvents();
        ASSERT_EQ(Doc().GetSelectedNodeName(), name);
    }

    // Add Virtual Matrix as a person fills its two dialogs: the standard
    // video signal ("Composite", which the VM then holds as 'V') on the
    // enclosure's first matrix that carries it, under the name.
    void AddVirtualMatrix(BoxResponder& boxes, const std::string& name, const std::string& enclosure) {
        boxes.SetOtherModal([&](QWidget& modal) {
            if (auto* assign = dynamic_cast<AssignSignalsDialog*>(&modal)) {
                AssignSignalsLogic& logic = assign->Logic();
                std::vector<std::string> names;
                for (const auto& row : logic.Available()) names.push_back(row.name);
                const int row = RowStarting(names, "Composite");
                EXPECT_GE(row, 0) << ::testing::PrintToString(names);
                logic.OnAssign({row});
                logic.OnNameEdited(name);
                logic.OnSpecifyMatricesClicked(true);
                assign->accept();
            } else if (auto* specify = dynamic_cast<SpecifyVMSignalMatrixDialog*>(&modal)) {
                Associate(*specify, "V", enclosure, false);
            } else if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
                dialog->reject();
            }
        });
        ASSERT_TRUE(Session().Invoke(CommandId::kAddVirtualMatrix));
        QCoreApplication::processEvents();
    }
    // The signal onto the enclosure's first (or last) matrix offered, OK;
    // a list without them fails the test and cancels the dialog.
    static void Associate(SpecifyVMSignalMatrixDialog& dialog, const std::string& signal,
                          const std::string& enclosure, bool lastMatrix) {
        using L = SpecifyVMSignalMatrixLogic;
        L& logic = dialog.Logic();
        const auto rows = [&](int id) { return logic.State().Find(id)->rows; };
        // A signal on a matrix already is taken off it first.
        for (std::size_t row = 0; row < logic.Rows().size(); ++row) {
            if (logic.Rows()[row].signal == signal) logic.OnRemoveMatrix({static_cast<int>(row)});
        }
        const int signalRow = RowStarting(rows(L::kSignals), signal);
        EXPECT_GE(signalRow, 0) << signal << ::testing::PrintToString(rows(L::kSignals));
        logic.OnSignalChosen(signalRow);
        const int enclosureRow = RowStarting(rows(L::kEnclosures), enclosure);
        EXPECT_GE(enclosureRow, 0) << enclosure << ::testing::PrintToString(rows(L::kEnclosures));
        logic.OnEnclosureChosen(enclosureRow);
        const std::vector<std::string> matrices = rows(L::kMatrices);
        EXPECT_FALSE(matrices.empty());
        if (signalRow < 0 || enclosureRow < 0 || matrices.empty()) {
            dialog.reject();
            return;
        }
        logic.OnMatrixChosen(lastMatrix ? static_cast<int>(matrices.size()) - 1 : 0);
        logic.OnAssignMatrix();
        dialog.accept();
    }
};

constexpr const char* kRefused = "RTR-B would take part in 18 virtual matrices, more than the 17 its device can list";

// The studio's RTR-B filled to its device's 17 VMs by Add Virtual Matrix with
// signal 'V' on its first matrix;
// then a 17th Add, Specify Signal/Matrix Associations moving Intercom onto
// RTR-B, and Define Breakaways taking Program's 'L' (on RTR-B) each refused.
TEST_F(DesktopModelRulesTest, CommandsThatWouldPutAnEnclosureInMoreVMsThanItsDeviceListsAreRefused) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    BoxResponder boxes;
    ASSERT_EQ(ListedBy("RTR-B"), 1u);
    for (int i = 1; i <= 16; ++i) {
        AddVirtualMatrix(boxes, "Extra-" + std::to_string(i), "RTR-B");
        ASSERT_FALSE(boxes.Saw(kRefused)) << "add " << i;
    }
    ASSERT_EQ(ListedBy("RTR-B"), 17u);
    const std::vector<std::string> full = Findings();
    const std::size_t vms = VMCount();

    // A 17th Add: the VM comes (its signals on no matrix), RTR-B does not.
    AddVirtualMatrix(boxes, "Extra-17", "RTR-B");
    EXPECT_TRUE(boxes.Saw(kRefused));
    EXPECT_NE(boxes.Texts().back().find("or first take RTR-B out of one of its other virtual matrices."),
              std::string::npos)
        << boxes.Texts().back();
    EXPECT_EQ(ListedBy("RTR-B"), 17u);
    EXPECT_EQ(VMCount(), vms + 1);
    EXPECT_EQ(Findings(), full);

    // Intercom's 'L' moved onto RTR-B's last matrix.
    const std::size_t said = boxes.Texts().size();
    Select(1, "Intercom");
    boxes.SetOtherModal([](QWidget& modal) {
        if (auto* specify = dynamic_cast<SpecifyVMSignalMatrixDialog*>(&modal)) {
            Associate(*specify, "L", "RTR-B", true);
        } else if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
            dialog->reject();
        }
    });
    ASSERT_TRUE(Session().Invoke(CommandId::kSpecifyVMSignalMatrixAssociations));
    QCoreApplication::processEvents();
    ASSERT_GT(boxes.Texts().size(), said);
    EXPECT_EQ(boxes.Texts().back().rfind(kRefused, 0), 0u) << boxes.Texts().back();
    EXPECT_EQ(ListedBy("RTR-B"), 17u);
    EXPECT_EQ(Findings(), full);

    // A breakaway of Program taking 'L'.
    const std::size_t before = boxes.Texts().size();
    Select(1, "Program");
    int breakaways = 0;
    boxes.SetOtherModal([&](QWidget& modal) {
        if (auto* dialog = dynamic_cast<VMBreakawayDialog*>(&modal)) {
            using L = BreakawayDialogLogic;
            L& logic = dialog->Logic();
            const int row = RowStarting(logic.State().Find(L::kAvailable)->rows, "L");
            ASSERT_GE(row, 0);
            logic.OnAddSignals({row});
            const auto text = [&](int id) { return logic.State().Find(id)->text; };
            logic.OnFieldsChanged(text(L::kNumber), "Program-L", text(L::kDescription));
            EXPECT_FALSE(logic.OnCreate([](const std::string&) { return true; }).has_value());
            ++breakaways;
            dialog->accept();
        } else if (auto* other = qobject_cast<QDialog*>(&modal)) {
            other->reject();
        }
    });
    ASSERT_TRUE(Session().Invoke(tree_command::kDefineBreakaways));
    QCoreApplication::processEvents();
    EXPECT_EQ(breakaways, 1);
    ASSERT_GT(boxes.Texts().size(), before);
    EXPECT_EQ(boxes.Texts().back().rfind(kRefused, 0), 0u) << boxes.Texts().back();
    EXPECT_EQ(Doc().FindNodeByName("Program-L"), nullptr);
    EXPECT_EQ(ListedBy("RTR-B"), 17u);
    EXPECT_EQ(Findings(), full);
    Session().Finish();
}

// Delete All Source/Destination Channels on a constituent of a meta VM is
// refused as deleting one of its channels is: the DSR's prestage and final
// stage, and the APR's support VM, keep their channels.
TEST_F(DesktopModelRulesTest, DeleteAllChannelsOfAConstituentIsRefusedAsDeletingOneIs) {
    ASSERT_EQ(Start({Sample("halvex-suite.zcf", "halvex.zcf")}).outcome, StartupResult::Outcome::Running);
    const std::vector<std::string> findings = Findings();
    const struct {
        const char* vm;
        std::uint32_t command;
    } cases[] = {
        {"Stage-B", tree_command::kDeleteAllDestinationChannels},
        {"Stage-Final", tree_command::kDeleteAllSourceChannels},
        {"Loop-Support1", tree_command::kDeleteAllDestinationChannels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vm);
        Select(1, c.vm);
        auto* vm = dynamic_cast<VirtualMatrix*>(Doc().FindNodeByName(c.vm));
        ASSERT_NE(vm, nullptr);
        ASSERT_TRUE(vm->IsConstituent());
        const std::uint16_t sources = vm->GetSourceChannelCount();
        const std::uint16_t destinations = vm->GetDestinationChannelCount();
        BoxResponder boxes;
        ASSERT_TRUE(Session().Invoke(c.command));
        QCoreApplication::processEvents();
        EXPECT_TRUE(boxes.Saw(tree_command_text::kConstituentChannel)) << ::testing::PrintToString(boxes.Texts());
        EXPECT_EQ(vm->GetSourceChannelCount(), sources);
        EXPECT_EQ(vm->GetDestinationChannelCount(), destinations);
        EXPECT_EQ(Findings(), findings);
    }
    Session().Finish();
}

// A file whose RTR-B takes part in 18 VMs says so at the open: a warning
// naming the enclosure, the count and the limit, whatever the preference for
// warnings.
TEST_F(DesktopModelRulesTest, AFileWithAnEnclosureInMoreVMsThanItsDeviceListsWarnsAtTheOpen) {
    const std::string file = Sample("studio-torvane.zcf", "crowded.zcf");
    {
        std::ofstream out(file, std::ios::app);
        for (int i = 1; i <= 17; ++i) {
            out << "\ndefine 'Extra-" << i << "' \"Extra\" " << 100 + i << "\n\n"
                << "\tsignal set = 'V':'RTR-B':1\n\nend define\n";
        }
    }
    ASSERT_EQ(Start().outcome, StartupResult::Outcome::Running);
    BoxResponder boxes;
    Session().OpenFiles({file});
    QCoreApplication::processEvents();
    ASSERT_EQ(Doc().GetPathName(), file);
    EXPECT_EQ(ListedBy("RTR-B"), 18u);
    const std::string warning = "RTR-B takes part in 18 virtual matrices, more than the 17 its device can list.\n";
    int found = 0;
    for (const auto& error : Doc().GetErrorAccumulator().Errors()) {
        const std::string text = error->GetText();
        if (text.find(warning) == std::string::npos) continue;
        ++found;
        EXPECT_EQ(error->GetRating(), ErrorRating_Warning);
        EXPECT_NE(text.find("until RTR-B is taken out of some of them"), std::string::npos) << text;
    }
    EXPECT_EQ(found, 1);
    Session().Finish();
}

}  // namespace
}  // namespace qv::ui
