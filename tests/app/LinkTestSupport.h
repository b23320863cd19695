/*
 * Builds the fixture for link tests: StartApp makes the application over a set of ports and runs
 * its start-up, then MakeDocument pairs a new document with a registry holding its commands. A
 * test stores settings, invokes commands by id through the registry and reads the outcome from the
 * recorded frame calls, the prompt messages and the error rows. Document and registry are replaced
 * and released as a pair, with the registry going first. ErrorList relies on the application
 * having been made by StartApp, because it casts without a check.
 */
#pragma once
// A started application with one document whose commands are registered,
// over a scripted device link (or the simulated network); the error list
// of the application keeps rows as the desktop's error dialog does.

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/AppTestSupport.h"
#include "app/CommandRegistry.h"
#include "app/LinkCommands.h"
#include "app/Startup.h"
#include "app/WorkerTestSupport.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "devices/DeviceLinkScript.h"
#include "foundation/ExceptionAccumulator.h"

namespace qv::test_support {

// An error list with rows: each error number once, as the error dialog lists
// them.
class RowErrorList : public IErrorDialog {
public:
    bool Report(const char* text, std::uint32_t errorNumber, ErrorRecovery*) override {
        // Counts repeats too: one number reported twice gives two reports but a single row.
        ++reports;
        // Rows and numbers grow together, so an index means the same error in both. The first text
        // for a number stays; a later text under that number is dropped.
        if (std::find(numbers.begin(), numbers.end(), errorNumber) == numbers.end()) {
            numbers.push_back(errorNumber);
            rows.push_back(text);
        }
        return true;
    }
    void PrependTitle(const char* text) override { title = text + title; }
    void SetTitle(const char* text) override { title = text; }
    void AppendTitle(const char* text) override { title += text; }
    // The report counter is not reset here, so it runs over the whole life of the list. A number
    // seen before the clear gets a row again afterwards.
    void Clear() override {
        rows.clear();
        numbers.clear();
        title.clear();
    }
    void ShowDetails(const QvException&) override {}
    void SetHideButtonEnabled(bool) override {}
    int GetErrorCount() const override { return static_cast<int>(rows.size()); }

    std::vector<std::string> rows;
    std::vector<std::uint32_t> numbers;
    std::string title;
    int reports = 0;
};

class RowListApp : public ZoApp {
public:
    using ZoApp::ZoApp;
    std::unique_ptr<InformationUI> CreateInformationUI() override {
        auto made = std::make_unique<RowErrorList>();
        // The pointer is taken before ownership passes to the caller, so it does not own the list
        // and is valid only while the caller keeps it.
        list = made.get();
        return made;
    }
    RowErrorList* list = nullptr;
};

// Turns the start-up open of new documents on for the life of the object.
class OpenLastLinkOnConstruction {
public:
    OpenLastLinkOnConstruction() { DocumentLink::SetOpenLastLinkOnConstruction(true); }
    // Sets the switch to false rather than back to its earlier value, so when two of these objects
    // are nested, the end of the inner one turns it off for both.
    ~OpenLastLinkOnConstruction() { DocumentLink::SetOpenLastLinkOnConstruction(false); }
    OpenLastLinkOnConstruction(const OpenLastLinkOnConstruction&) = delete;
    OpenLastLinkOnConstruction& operator=(const OpenLastLinkOnConstruction&) = delete;
};

class LinkDocumentTest : public AppTest {
protected:
    void SetUp() override { StartApp(ports_.Ports()); }
    // The application over these ports, started with the shipped database,
    // and a document with its commands.
    void StartApp(const AppPorts& ports) {
        app_ = std::make_unique<RowListApp>(ports, PreferencePath());
        // A fatal failure in the start-up returns from here, so no document is made over a
        // half-started application.
        ASSERT_NO_FATAL_FAILURE(StartUp());
        MakeDocument();
    }
    void TearDown() override {
        // Released in reverse order of making, so no registered command outlives the document that
        // registered it.
        registry_.reset();
        document_.reset();
    }

    void MakeDocument() {
        registry_.reset();
        // The old document is destroyed before the new one is built. Assigning directly would
        // build the new one first and have two alive on one application.
        document_.reset();
        document_ = std::make_unique<ZoDocument>(App());
        registry_ = std::make_unique<CommandRegistry>();
        document_->RegisterCommands(*registry_);
    }

    ZoDocument& Doc() { return *document_; }
    DocumentLink& Link() { return document_->GetLink(); }
    RowErrorList& ErrorList() { return *static_cast<RowListApp&>(App()).list; }
    test::ScriptedDeviceLink& Device() { return scripted_.link; }

    bool Invoke(std::uint32_t id) { return registry_->Invoke(id); }
    // An id without a state reads as a default CommandState, so a test cannot tell it from a
    // command that really has that state.
    CommandState Rule(std::uint32_t id) { return registry_->Query(id).value_or(CommandState{}); }
    void MakeBusy() { Doc().WorkerSlot() = std::make_unique<IdleThread>(); }

    std::vector<std::string> StatusTexts() const {
        std::vector<std::string> texts;
        for (const std::string& call : ports_.frame.calls) {
            // Matches the prefix only at position 0 and cuts its 7 characters: "status:Ready"
            // gives "Ready".
            if (call.rfind("status:", 0) == 0) texts.push_back(call.substr(7));
        }
        return texts;
    }
    std::string LastStatus() const {
        // With no status recorded the result is empty, the same as for a blank status text.
        const auto texts = StatusTexts();
        return texts.empty() ? std::string() : texts.back();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : ports_.prompt.messages) texts.push_back(shown.text);
        return texts;
    }
    // Empties only the records of the ports; the rows and the counter of the error list stay.
    void ClearRecords() {
        ports_.frame.calls.clear();
        ports_.prompt.messages.clear();
        ports_.prompt.questions.clear();
    }

    // The stored settings of the kinds.
    void StoreSerial(std::int32_t port, std::int32_t baud) {
        App().SetNumberPreference(Pref::kPort, port, Pref::kSerialPort);
        App().SetNumberPreference(Pref::kBaud, baud, Pref::kSerialPort);
    }
    // The section is a parameter because the same two keys are stored under more than one section.
    void StoreIp(const char* section, const std::string& address, std::int32_t port) {
        App().SetStringPreference(Pref::kIPAddress, address, section);
        App().SetNumberPreference(Pref::kPortNumber, port, section);
    }
    void StoreEthernet(std::int32_t adapter, const std::string& name) {
        App().SetNumberPreference(Pref::kNICCard, adapter, Pref::kEthernet);
        App().SetStringPreference(Pref::kNICName, name, Pref::kEthernet);
    }
    std::int32_t LastLinkPreference() {
        return App().GetNumberPreference(Pref::kLastCommunicationLink, Pref::kUserPreferences);
    }

    static CommunicationSettings Udp(const std::string& address, std::uint32_t port) {
        return test::UdpTo(address, port);
    }

    // Declared before the document: the scripted link outlives it.
    test::ScriptedLinkTest scripted_;
    std::unique_ptr<ZoDocument> document_;
    std::unique_ptr<CommandRegistry> registry_;
};

}  // namespace qv::test_support
