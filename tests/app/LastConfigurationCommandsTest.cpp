/*
 * Tests how a device's record of its last configuration is read, shown and refused. Most tests
 * script the record's entries into a fake device, select a node of the sample document and run the
 * command, then compare the message box. The last test writes a record to a simulated network
 * first and reads it back the same way. The link is shared state in QvNetQuery, so tests that
 * change it put it back, and several check that no link user is left over.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/LastConfigurationCommands.h"
#include "app/LinkTestSupport.h"
#include "app/LinkTexts.h"
#include "devices/requests/DeviceNamespace.h"
#include "devices/requests/QvNetConfigurator.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/QvError.h"
#include "foundation/TimeStamp.h"
#include "model/ConfigNode.h"
#include "sim/SimStack.h"

namespace qv {
namespace {

// The full box text for RTR-A, built from kStampEntries: entries 0 and 1 share the first line,
// entry 4 is the file and entry 2 the time. Entry 3 does not appear.
const std::string kDetailsRtrA =
    "Last Configuration Details for: RTR-A\n"
    "     Configured With: QvTessaly v2.12.3, 8.1.24\n"
    "     Configuration File: studio.zcf\n"
    "     Configured On: 12/14/2026  21:05:09.123\n";

class LastConfigurationTest : public test_support::LinkDocumentTest {
protected:
    void SetUp() override {
        LinkDocumentTest::SetUp();
        const std::string sample = (test_support::kSampleFolder / "studio-torvane.zcf").string();
        ASSERT_TRUE(Doc().OpenFile(sample));
        // Drops whatever opening the sample reported, so that the tests see their own messages
        // alone.
        ClearRecords();
    }

    void Select(const std::string& name) {
        ConfigNode* node = Doc().FindNodeByName(name);
        ASSERT_NE(node, nullptr) << name;
        // The id is passed along with the name, because a selection whose id no node holds does
        // not count as an enclosure.
        Doc().SelectNode(name, node->GetNodeType(), node->GetId());
    }
    // The device's stamp entries (the same for every device of the script).
    void Stamp(const std::vector<std::string>& entries) {
        for (std::uint16_t entry = 0; entry < entries.size(); ++entry) {
            // The key is table, entry number and a last part that is 0 throughout; the position in
            // the list becomes the entry number.
            Device().script.names[{DeviceNamespaceTable_ApplicationDetails, entry, 0}] = entries[entry];
        }
    }
    // Without this call the document has no link configured, and some tests rely on that.
    void UseLink() { scripted_.UseSettings(Udp("10.0.0.1", 4000)); }
};

const std::vector<std::string> kStampEntries{"QvTessaly v2.12.3", "8.1.24",
                                             "12/14/2026  21:05:09.123", "Undefined", "studio.zcf"};

TEST_F(LastConfigurationTest, TheSelectedEnclosuresDetailsAreShownInABox) {
    UseLink();
    Stamp(kStampEntries);
    Select("RTR-A");
    ASSERT_TRUE(Rule(CommandId::kGetLastConfigurationInformation).enabled);
    ASSERT_TRUE(Invoke(CommandId::kGetLastConfigurationInformation));
    ASSERT_EQ(Messages(), std::vector<std::string>{kDetailsRtrA});
    // A record that was found is shown without an icon; failures of the link get the information
    // icon.
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::None);
    // The entries were read in the device's order, all from the enclosure.
    std::vector<std::string> reads;
    // The log may hold other requests too, so just the namespace reads are compared.
    for (const auto& line : Device().script.log) {
        if (line.rfind("Namespace", 0) == 0) reads.push_back(line);
    }
    // The first number is the table, the second the entry. Entry 2, the time, is read last, after
    // 3 and 4.
    EXPECT_EQ(reads, (std::vector<std::string>{"Namespace 135 0 0", "Namespace 135 1 0",
                                               "Namespace 135 3 0", "Namespace 135 4 0",
                                               "Namespace 135 2 0"}));
    EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 0) << "the link scope has ended";
    EXPECT_TRUE(App().GetErrorAccumulator().IsEmpty());
}

// A record counts only if it is complete: a refusal of entry 3 makes all of it unavailable, even
// though the box would not show that entry. A missing link and a link that fails in some other way
// get different texts.
TEST_F(LastConfigurationTest, WhatTheBoxSaysWhenThereIsNoRecordOrNoLink) {
    // Throws a standard exception instead of a QvError, which leads to the text for unexpected
    // failures.
    class ThrowingSessions : public test::ScriptedDeviceLink {
    public:
        std::unique_ptr<IDeviceLinkSession> OpenSession(std::uint32_t) override {
            throw std::runtime_error("socket gone");
        }
    };
    struct Case {
        const char* name;
        // Brings link and device into the state of the case, starting from a fresh link with no
        // settings and a device with no entries.
        std::function<void()> setUp;
        std::string text;
        PromptIcon icon;
    };
    ThrowingSessions throwing;
    const Case cases[] = {
        {"the device refuses entry 3, which is not shown",
         [&] {
             UseLink();
             Stamp(kStampEntries);
             Device().script.names.erase({DeviceNamespaceTable_ApplicationDetails, 3, 0});
         },
         LinkText::kInformationUnavailable, PromptIcon::None},
        {"a device without a record", [&] { UseLink(); }, LinkText::kInformationUnavailable,
         PromptIcon::None},
        {"no link configured", [] {},
         std::string(LinkText::kNoNetworkCommunication) +
             QvError("Please configure a valid link layer.", ErrorRating_Error).GetText(),
         PromptIcon::Information},
        {"the link layer fails otherwise", [&] { QvNetQuery::InstallLink(&throwing); },
         LinkText::kNoNetworkCommunicationAnomalous, PromptIcon::Information},
    };
    Select("RTR-A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the shared link state, so that the settings or the throwing link of one case do
        // not reach the next. A case that wants a working link calls UseLink itself.
        QvNetQuery::ResetForTests();
        QvNetQuery::InstallLink(&Device());
        Device().script.names.clear();
        c.setUp();
        ClearRecords();
        ASSERT_TRUE(Invoke(CommandId::kGetLastConfigurationInformation));
        ASSERT_EQ(Messages(), std::vector<std::string>{c.text});
        EXPECT_EQ(ports_.prompt.messages[0].icon, c.icon);
        EXPECT_TRUE(App().GetErrorAccumulator().IsEmpty()) << "read errors are dropped";
        EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 0);
    }
    // The last case installed a link that is local to this test, so the fixture's device is put
    // back before that object is destroyed.
    QvNetQuery::InstallLink(&Device());
}

TEST_F(LastConfigurationTest, DeviceTextsThatAreNotUtf8AreRepairedInTheBox) {
    UseLink();
    // The file name literal is split after \xE9 because a hex escape takes in every hex digit that
    // follows, and the d of dio is one. The expected text is split for the same reason.
    Stamp({"QvTessaly v2.12.3", "8.1.\xFF", "12/14/2026  21:05:09.123", "Undefined",
           "st\xE9" "dio.zcf"});
    Select("RTR-A");
    ASSERT_TRUE(Invoke(CommandId::kGetLastConfigurationInformation));
    ASSERT_EQ(Messages().size(), 1u);
    // The single bad byte FF becomes one replacement character, and the text around it is kept.
    EXPECT_NE(Messages()[0].find("Configured With: QvTessaly v2.12.3, 8.1.\xEF\xBF\xBD\n"),
              std::string::npos);
    EXPECT_NE(Messages()[0].find("Configuration File: st\xEF\xBF\xBD" "dio.zcf\n"), std::string::npos);
}

// Compares two things for each selection: whether SelectedEnclosure finds a node and whether the
// command is enabled. They differ in one row alone, where a worker runs and the enclosure is found
// but the command stays disabled.
TEST_F(LastConfigurationTest, GetLastConfigurationInformationIsEnabledForASelectedEnclosureOnly) {
    struct Case {
        const char* name;
        std::function<void()> select;
        bool enclosureSelected;
        bool enabled;
    };
    const Case cases[] = {
        {"nothing selected", [] {}, false, false},
        {"an enclosure", [&] { Select("RTR-A"); }, true, true},
        {"a bindable node", [&] { Select("STAT-A"); }, false, false},
        {"an id no node holds",
         [&] { Doc().SelectNode("RTR-A", ConfigNodeType_Enclosure, 0x7FFFFFF0); }, false, false},
        {"an enclosure on the other tab",
         [&] {
             Select("RTR-A");
             Doc().SetCurrentTab(ZoDocument::kVirtualMatrixTab);
         },
         false, false},
        {"an enclosure while a worker runs",
         [&] {
             Select("RTR-A");
             MakeBusy();
         },
         true, false},
    };
    const std::string sample = (test_support::kSampleFolder / "studio-torvane.zcf").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that no selection or tab carries over from the one
        // before.
        MakeDocument();
        ASSERT_TRUE(Doc().OpenFile(sample));
        c.select();
        EXPECT_EQ(SelectedEnclosure(Doc()) != nullptr, c.enclosureSelected);
        EXPECT_EQ(Rule(CommandId::kGetLastConfigurationInformation).enabled, c.enabled);
        // Removes the worker of the busy case before the document is replaced.
        Doc().WorkerSlot().reset();
    }
    // Invoked directly without an enclosure, the command says nothing.
    MakeDocument();
    OnGetLastConfigurationInformation(Doc());
    EXPECT_TRUE(Messages().empty());
    // Not even a request went out to the device.
    EXPECT_TRUE(Device().script.log.empty());
}

TEST_F(LastConfigurationTest, DisplayLastConfigureDetailsFlipsThePreferenceAndItsCheckMark) {
    // The rest of the test assumes that the preference starts out on, so another start value stops
    // it here.
    ASSERT_TRUE(App().GetBoolPreference(Pref::kDisplayLastConfigDetails));
    EXPECT_TRUE(Rule(CommandId::kDisplayLastConfigDetails).checked);
    ASSERT_TRUE(Invoke(CommandId::kDisplayLastConfigDetails));
    EXPECT_FALSE(App().GetBoolPreference(Pref::kDisplayLastConfigDetails));
    EXPECT_FALSE(Rule(CommandId::kDisplayLastConfigDetails).checked);
    ASSERT_TRUE(Invoke(CommandId::kDisplayLastConfigDetails));
    EXPECT_TRUE(App().GetBoolPreference(Pref::kDisplayLastConfigDetails));
    EXPECT_TRUE(Rule(CommandId::kDisplayLastConfigDetails).checked);
}

// Enclosures that give no record are left out of the result instead of appearing as empty entries.
// So the list is empty without a link and also with a link but no records.
TEST_F(LastConfigurationTest, TheDocumentQueriesEveryEnclosureInModelOrder) {
    EXPECT_TRUE(Doc().QueryLastConfigurationDetails().empty()) << "no link: nobody answered";
    UseLink();
    EXPECT_TRUE(Doc().QueryLastConfigurationDetails().empty()) << "no records";
    Stamp(kStampEntries);
    const auto all = Doc().QueryLastConfigurationDetails();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].enclosureName, "RTR-A");
    EXPECT_EQ(all[1].enclosureName, "RTR-B");
    // Formatting one record alone gives the same text as the command's box.
    EXPECT_EQ(FormatLastConfigurationDetails({all[0]}), kDetailsRtrA);
}

// --- Over the simulated network ---------------------------------------------------------------

TimeStamp FixedNow() { return TimeStamp(2026, 12, 14, 21, 5, 9, 123); }

// The time is not among the texts handed to the configurator; it comes from the installed clock.
// Fixing the clock makes the stored text predictable, here 12/14/2026  21:05:09.123.
TEST_F(LastConfigurationTest, AStampWrittenToASimulatedEnclosureIsReadBack) {
    test::SimStack stack(test::Scenario("studio.sim"));
    ASSERT_TRUE(stack.Connect(test::Transport::Udp));
    Select("RTR-A");
    ASSERT_TRUE(Invoke(CommandId::kGetLastConfigurationInformation));
    // Taken before anything is written, so the later success must come from the stamp.
    EXPECT_EQ(Messages(), std::vector<std::string>{LinkText::kInformationUnavailable})
        << "a device never configured";

    // The clock is shared, so the previous one is kept and put back after the write.
    const auto previous = QvNetConfigurator::InstallClock(&FixedNow);
    {
        ExceptionAccumulator errors;
        QvNetConfigurator configurator;
        // 0x001001 is the address of RTR-A in the simulation. The same address is used below to
        // look into the device's own store.
        ASSERT_TRUE(configurator.SetApplicationDetails(errors, 0x001001, "QvTessaly v2.12.3",
                                                       "8.1.24", "Undefined", "studio.zcf"))
            << test::Texts(errors);
    }
    QvNetConfigurator::InstallClock(previous);

    // The box shows the time as the device holds it.
    const auto stored = stack.network.Node(0x001001).store.names;
    // Entry 2 holds the time, the one entry not given by the caller.
    const auto time = stored.find({DeviceNamespaceTable_ApplicationDetails, 2, 0});
    ASSERT_NE(time, stored.end());
    EXPECT_EQ(time->second, "12/14/2026  21:05:09.123");
    ClearRecords();
    ASSERT_TRUE(Invoke(CommandId::kGetLastConfigurationInformation));
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Last Configuration Details for: RTR-A\n"
                              "     Configured With: QvTessaly v2.12.3, 8.1.24\n"
                              "     Configuration File: studio.zcf\n"
                              "     Configured On: 12/14/2026  21:05:09.123\n"});

    // After a discovery only the enclosures that answered are shown.
    const auto all = Doc().QueryLastConfigurationDetails();
    // The sample has two enclosures, but only RTR-A was stamped.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].enclosureName, "RTR-A");
    // The texts are not indexed by entry number: this one is entry 3, the third in the reading
    // order 0, 1, 3, 4, 2.
    EXPECT_EQ(all[0].texts[2], "Undefined");
}

}  // namespace
}  // namespace qv
