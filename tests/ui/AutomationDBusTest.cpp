// The D-Bus side of the automation objects without a bus: the error text a
// client reads, members called directly run at once, and no member ever
// opens a box, even over the desktop's own prompt.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The model's headers go before Qt's, whose "signals" is a macro.
#include "app/AppTestSupport.h"
#include "app/Automation.h"
#include "app/WorkerTestSupport.h"
#include "app/ZoDocument.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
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

// A program whose prompt is the desktop's boxes, with the automation objects
// over its document.
class AutomationBoxesTest : public test_support::AppTest {
protected:
    void SetUp() override {
        test_support::EnsureApp();
        AppPorts ports = ports_.Ports();
        ports.prompt = &boxes_;
        app_ = std::make_unique<ZoApp>(ports, PreferencePath());
        ASSERT_NO_FATAL_FAILURE(StartUp());
        document_ = std::make_unique<ZoDocument>(App());
        automation_ = std::make_unique<DocumentAutomation>(*document_);
        sample_ = (dir_ / "studio.zcf").string();
        std::filesystem::copy_file(test_support::kSampleFolder / "studio-torvane.zcf", sample_,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        automation_.reset();
        document_.reset();
    }

    QtPrompt boxes_;
    std::unique_ptr<ZoDocument> document_;
    std::unique_ptr<DocumentAutomation> automation_;
    std::string sample_;
};

TEST_F(AutomationBoxesTest, NoMemberOpensABoxWhileAWorkerRuns) {
    QObject parent;
    DBusAutoConfig config(automation_->GetAutoConfig(), &parent);
    DBusAutoBindable bindable(automation_->GetAutoBindable(), &parent);
    ASSERT_TRUE(config.OpenFile(QString::fromStdString(sample_)));

    // Any box that shows is noted and closed, so that the test goes on.
    std::vector<std::string> shown;
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr) return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        shown.push_back(box != nullptr ? box->text().toStdString() : "a dialog");
        modal->reject();
    });
    watcher.start();

    document_->WorkerSlot() = std::make_unique<test_support::IdleThread>();
    const QString file = QString::fromStdString(sample_);
    EXPECT_FALSE(config.ForgeIDs());
    EXPECT_FALSE(config.ForgeFileIDs(file));
    EXPECT_FALSE(config.OpenFile(file));
    EXPECT_FALSE(config.SaveModel(QString::fromStdString((dir_ / "copy.zcf").string())));
    EXPECT_FALSE(config.DiscoverSystem());
    EXPECT_FALSE(config.ConfigureSystem());
    EXPECT_EQ(config.Compare(file), 0);
    EXPECT_EQ(config.CompareNode(0x1001, file), 0);
    EXPECT_FALSE(bindable.SetMonitorDestination(QStringLiteral("PNL-CR1"), 1, 1));
    document_->WorkerSlot().reset();
    QCoreApplication::processEvents();
    watcher.stop();
    EXPECT_TRUE(shown.empty()) << (shown.empty() ? std::string() : shown.front());
}

}  // namespace
}  // namespace qv::ui
