/*
 * Gives the command tests a started application, a document with registered commands and dialogs
 * that answer from a script. SetUp builds these in order, and a recorder listens to the document
 * from then on. Tests act through the registry or the document and read the results from the
 * recorder, the prompt's messages and the scripted dialogs. ClearRecords separates the steps of a
 * test.
 */
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/CommandRegistry.h"
#include "app/HardwareCommands.h"
#include "app/Startup.h"
#include "app/WorkerTestSupport.h"
#include "app/WorkerThread.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "model/AbstractController.h"
#include "model/Enclosure.h"
#include "model/PushbuttonController.h"
#include "model/QRD_Controller.h"
#include "model/SimpleController.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"
#include "test_support/ScriptedHardwareDialogs.h"

namespace qv::test_support {

// Every hint in order, and for each whether the model still held its node
// when the hint came.
class HintRecorder : public IDocumentListener {
public:
    explicit HintRecorder(const ZoDocument& document) : document_(document) {}
    void OnDocumentUpdate(const ZoViewHint* hint) override {
        // An update without a hint leaves no record, so the hint counts in the tests do not
        // include it.
        if (hint == nullptr) return;
        hints.push_back(*hint);
        // Looked up while the hint is being delivered. Asked afterwards, a deleted node would be
        // gone in either case, and the order could no longer be seen.
        nodeHeld.push_back(hint->nodeId != ZoViewHint::kNoNode &&
                           document_.LookupNode(hint->nodeId) != nullptr);
    }
    std::vector<ZoViewHintKind> Kinds() const {
        std::vector<ZoViewHintKind> kinds;
        for (const ZoViewHint& hint : hints) kinds.push_back(hint.kind);
        return kinds;
    }
    std::vector<ZoViewHint> hints;
    // Runs parallel to hints, one entry for each, so both must be cleared together.
    std::vector<bool> nodeHeld;

private:
    // Usable only while the document lives. TearDown destroys the document first, so the recorder
    // must not be called after that.
    const ZoDocument& document_;
};

// A started application with the shipped hardware database, a document with
// its commands registered, and scripted dialogs (the hardware dialogs, or a
// form that adds others to them).
template <class Dialogs>
class DocumentCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppPorts ports = ports_.Ports();
        // DialogPort is virtual and is called here instead of in a constructor, so that a derived
        // fixture's version is the one used.
        ports.dialogs = &DialogPort();
        app_ = std::make_unique<ZoApp>(ports, PreferencePath());
        // A fatal failure in StartUp ends SetUp here and leaves the document null, which TearDown
        // allows for.
        ASSERT_NO_FATAL_FAILURE(StartUp());
        // These counts are shared by the whole process. Resetting them keeps a test's result from
        // depending on the tests that ran before it.
        AbstractController::ResetControllerCountForTesting();
        SimpleController::ResetSimpleControllerCountForTesting();
        PushbuttonController::ResetPushbuttonCountForTesting();
        QRD_Controller::ResetQRDCountForTesting();
        document_ = std::make_unique<ZoDocument>(App());
        hints_ = std::make_unique<HintRecorder>(*document_);
        document_->AddListener(*hints_);
        document_->RegisterCommands(registry_);
    }
    // The dialogs the commands open: the scripted ones unless a fixture
    // puts real forms in their place.
    virtual IDialogs& DialogPort() { return dialogs_; }
    void TearDown() override {
        // The worker is destroyed first, while the document that holds it is still whole.
        if (document_) document_->WorkerSlot().reset();
        document_.reset();
    }

    ZoDocument& Doc() { return *document_; }
    ZoModel& Model() { return Doc().GetModel(); }
    HintRecorder& Hints() { return *hints_; }
    // A worker in the slot is what makes the document count as busy.
    void MakeBusy() { Doc().WorkerSlot() = std::make_unique<IdleThread>(); }

    void OpenSample(const std::string& name = "studio-torvane.zcf") {
        const std::filesystem::path file = dir_ / name;
        // Tests open a copy, so the shipped sample stays as it is. Overwriting lets a test open
        // the same sample twice.
        std::filesystem::copy_file(kSampleFolder / name, file,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Doc().OpenFile(file.string()));
        // What opening the file reported is not part of the test.
        ClearRecords();
    }
    void ClearRecords() {
        hints_->hints.clear();
        hints_->nodeHeld.clear();
        ports_.prompt.messages.clear();
        ports_.prompt.questions.clear();
    }

    // An enclosure put into the model directly, boards by slot (0: empty).
    Enclosure& MakeEnclosure(const std::string& name, ZoCoreRootNode kind, std::int32_t slots,
                             std::vector<std::uint16_t> boards = {}, std::uint32_t id = 0) {
        // Goes past the commands, so no dialog opens and no hint is sent.
        BuildDecorator builder(Model());
        Enclosure* made = builder.CreateEnclosureNode(
            {name, "label", slots, kind, std::move(boards), id, 0});
        EXPECT_NE(made, nullptr) << name;
        return *made;
    }
    template <typename Node>
    Node* Find(const std::string& name, ConfigNodeType type) {
        // Null means either that no such node exists or that it is of another class.
        return dynamic_cast<Node*>(Doc().FindNode(name, type));
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : ports_.prompt.messages) texts.push_back(shown.text);
        return texts;
    }
    std::size_t CountOfType(ConfigNodeType type) {
        NodeList nodes;
        Model().GetNodesByType(type, nodes);
        return nodes.size();
    }

    Dialogs dialogs_;
    CommandRegistry registry_;
    std::unique_ptr<ZoDocument> document_;
    std::unique_ptr<HintRecorder> hints_;
};

using HardwareCommandsTest = DocumentCommandsTest<ScriptedHardwareDialogs>;

}  // namespace qv::test_support
