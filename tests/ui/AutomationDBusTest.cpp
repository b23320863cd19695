// The D-Bus side of the automation objects without a bus: the error text a
// client reads, and members called directly run at once.

#include <gtest/gtest.h>

#include "app/Automation.h"
#include "ui/automation/DBusAutomation.h"

namespace qv::ui {
namespace {

TEST(AutomationDBus, AFailedMemberSaysItsCodeAndText) {
    EXPECT_EQ(AutomationErrorMessage(AutomationFault(13398, "error: Enclosure refused")),
              QStringLiteral("13398: error: Enclosure refused"));
}

TEST(AutomationDBus, MembersCalledOutsideTheBusRunAtOnce) {
    AutoConfig config;
    QObject parent;
    DBusAutoConfig object(config, &parent);
    // Without a document a member fails; off the bus the failure is dropped
    // rather than sent.
    EXPECT_FALSE(object.OpenFile(QStringLiteral("/nowhere.zcf")));
    EXPECT_TRUE(object.ConfigureCurrentEnclosure(QStringLiteral("x")));
    EXPECT_EQ(object.Compare(QString()), 0);
}

}  // namespace
}  // namespace qv::ui
