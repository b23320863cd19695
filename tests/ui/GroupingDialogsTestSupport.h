#pragma once
// The grouping hub on screen (offscreen), opened by the groupings command
// through the Qt dialog port.

// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <QApplication>

#include <string>
#include <vector>

#include "app/VirtualMatrixCommands.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/ConnectorGroupingDialogs.h"
#include "ui/framework/ZoListControl.h"

namespace qv::test_support {

// The texts of one column of a report list, top to bottom.
inline std::vector<std::string> Column(const ui::ZoListControl& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.RowCount(); ++row)
        texts.push_back(list.ItemText(row, column).toStdString());
    return texts;
}

class GroupingDialogsTest : private WithQtApp, public VMCommandsTest {
protected:
    IDialogs& DialogPort() override { return qtDialogs_; }
    // The hub the document opened over the VM.
    ui::AssignConnectorsDialog& OpenHub(const std::string& vmName) {
        ManageConnectorGroupings(Doc(), &VM(vmName));
        ui::AssignConnectorsDialog* hub = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* candidate = qobject_cast<ui::AssignConnectorsDialog*>(widget);
            if (candidate != nullptr && candidate->isVisible()) hub = candidate;
        }
        EXPECT_NE(hub, nullptr);
        return *hub;
    }

    ui::QtDialogs qtDialogs_;
};

}  // namespace qv::test_support
