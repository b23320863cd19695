/*
 * Lets a test watch and steer the device operations of enclosures without a device. The test fills
 * a script with answers and creates the scope, which installs operations that write to that script
 * and keeps the ones installed before. Each operation then logs itself through one shared helper
 * and returns what the script says; when the scope ends, the earlier operations are put back. The
 * script is held by reference, so it has to outlive the scope. The recording progress is
 * independent of this and only turns its calls into text.
 */
#pragma once
// Recording forms of the node device operations and of a progress, and a
// scope that installs the operations for one test.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/QvProgress.h"
#include "model/EightWMB.h"
#include "model/Enclosure.h"
#include "model/NodeDeviceOperations.h"
#include "model/Torvane.h"

namespace qv::test::device {

// What the recording operations saw and what they answer.
struct DeviceScript {
    // One entry per call: the operation's name, " " and the enclosure's name,
    // and for some operations their arguments.
    std::vector<std::string> calls;
    // The answer of the Boolean operations not listed in answers.
    bool answer = true;
    // Keyed by the bare operation name, not by the longer text kept in calls:
    // answers["ClearNames"] = false makes ClearNames fail for every enclosure while the other
    // operations still return answer.
    std::map<std::string, bool> answers;
    // These three are returned as they are by the operations that give a value. Left empty they
    // yield an empty optional, whatever answer and answers hold.
    std::optional<std::int32_t> aspiConversionFactor;
    std::optional<NamespaceTopology> topology;
    std::optional<std::int32_t> replicationLevel;
};

class RecordingDeviceOperations : public NodeDeviceOperations {
public:
    explicit RecordingDeviceOperations(DeviceScript& script) : script_(script) {}

    bool ConfigureDeviceName(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        return Call("ConfigureDeviceName", e);
    }
    bool ConfigureSerialPorts(Enclosure& e, ExceptionAccumulator&, QvProgress&,
                              std::int32_t port) override {
        // The port becomes the detail of the entry: port 2 of an enclosure named Frame is logged
        // as "ConfigureSerialPorts Frame 2".
        return Call("ConfigureSerialPorts", e, std::to_string(port));
    }
    bool ClearNames(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        return Call("ClearNames", e);
    }
    bool ClearNamespace(Enclosure& e, ExceptionAccumulator&) override {
        return Call("ClearNamespace", e);
    }
    bool ClearVMTables(Enclosure& e, ExceptionAccumulator&) override {
        return Call("ClearVMTables", e);
    }
    bool DiscoverSerialPorts(Enclosure& e, ExceptionAccumulator&, QvProgress&,
                             std::int32_t port) override {
        return Call("DiscoverSerialPorts", e, std::to_string(port));
    }
    bool DiscoverBoards(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        return Call("DiscoverBoards", e);
    }
    bool DiscoverEightWMBBoards(EightWMB& e, ExceptionAccumulator&, QvProgress&) override {
        return Call("DiscoverEightWMBBoards", e);
    }
    bool DiscoverCenterBoards(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        return Call("DiscoverCenterBoards", e);
    }
    bool DiscoverCPUBoards(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        return Call("DiscoverCPUBoards", e);
    }
    bool DiscoverBindings(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        return Call("DiscoverBindings", e);
    }
    std::optional<std::int32_t> GetASPIConversionFactor(Enclosure& e,
                                                        ExceptionAccumulator&) override {
        // Called for its log entry only; the Boolean it returns is dropped, so an entry in answers
        // has no effect on this operation.
        Call("GetASPIConversionFactor", e);
        return script_.aspiConversionFactor;
    }
    bool SetMatrixDimensions(Enclosure& e, ExceptionAccumulator&, std::int32_t inputs,
                             std::int32_t outputs) override {
        // Sixteen inputs and 32 outputs are logged as "16x32", inputs first.
        return Call("SetMatrixDimensions", e,
                    std::to_string(inputs) + "x" + std::to_string(outputs));
    }
    std::optional<NamespaceTopology> GetTopologyInNamespace(Enclosure& e,
                                                            ExceptionAccumulator&) override {
        Call("GetTopologyInNamespace", e);
        return script_.topology;
    }
    bool SetTopologyInNamespace(Enclosure& e, ExceptionAccumulator&,
                                const NamespaceTopology& t) override {
        // The replication level follows an "r", so 16 inputs, 32 outputs and level 1 are logged as
        // "16x32r1".
        return Call("SetTopologyInNamespace", e,
                    std::to_string(t.inputs) + "x" + std::to_string(t.outputs) + "r" +
                        std::to_string(t.replicationLevel));
    }
    std::optional<std::int32_t> GetReplicationLevel(Enclosure& e, ExceptionAccumulator&) override {
        Call("GetReplicationLevel", e);
        return script_.replicationLevel;
    }
    bool ConfigureInternalTopology(Torvane& e, ExceptionAccumulator&, QvProgress&) override {
        return Call("ConfigureInternalTopology", e);
    }

private:
    // Logs first and looks up the answer afterwards, so operations that answer false appear in the
    // log too. An operation's name passed here has to match the key a test puts into answers.
    bool Call(const std::string& name, const Enclosure& e, const std::string& detail = {}) {
        // The separating space is added only with a detail, so entries without arguments have no
        // trailing blank to match.
        script_.calls.push_back(name + " " + e.GetName() + (detail.empty() ? "" : " " + detail));
        // Uses find rather than operator[], which would insert a false entry for an unlisted name
        // and so override the general answer.
        const auto it = script_.answers.find(name);
        return it == script_.answers.end() ? script_.answer : it->second;
    }

    DeviceScript& script_;
};

// Installs recording operations over the script for its lifetime.
class ScopedDeviceOperations {
public:
    // Takes over the operations that were installed until now, to hand them back later.
    explicit ScopedDeviceOperations(DeviceScript& script)
        : previous_(
              InstallNodeDeviceOperations(std::make_unique<RecordingDeviceOperations>(script))) {}
    // Scopes may nest as long as they end in reverse order, since each one restores what it found
    // at its own start.
    ~ScopedDeviceOperations() { InstallNodeDeviceOperations(std::move(previous_)); }
    // A scope restores its predecessor once, so it cannot be copied; declaring these also keeps
    // the compiler from generating moves.
    ScopedDeviceOperations(const ScopedDeviceOperations&) = delete;
    ScopedDeviceOperations& operator=(const ScopedDeviceOperations&) = delete;

private:
    std::unique_ptr<NodeDeviceOperations> previous_;
};

// Records each progress call as text: "title ...", "clear", "range N", "tick",
// "percent N".
class RecordingProgress : public QvProgress {
public:
    std::vector<std::string> events;

    void SetTitle(const std::string& title) override { events.push_back("title " + title); }
    void ClearProgress() override { events.push_back("clear"); }
    void SetRange(std::int32_t units) override {
        events.push_back("range " + std::to_string(units));
    }
    void SendTick() override { events.push_back("tick"); }
    // The value is recorded as passed, with no check against 0 to 100 or against the last range.
    void UpdatePercent(std::int32_t value) override {
        events.push_back("percent " + std::to_string(value));
    }
};

}  // namespace qv::test::device
