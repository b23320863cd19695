#pragma once
// Downloads a model, or one item of it, into the devices: which nodes take
// part in a configuration kind, in which order, and which device step each
// node runs.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "devices/configure/ConfigurationStamp.h"
#include "devices/configure/ConfigureSteps.h"
#include "modelaccess/AbstractZoModelDecorator.h"

namespace qv {

class Enclosure;

// The kind of a configuration run. Values above Reboot are taken and do
// nothing.
using ConfigKind = std::uint32_t;
namespace ConfigKinds {
inline constexpr ConfigKind kFull = 0;
inline constexpr ConfigKind kCommunication = 1;
inline constexpr ConfigKind kHardware = 2;
inline constexpr ConfigKind kVirtualMatrix = 3;
inline constexpr ConfigKind kNamespace = 4;
inline constexpr ConfigKind kPassword = 5;
inline constexpr ConfigKind kBinding = 6;
inline constexpr ConfigKind kLocalPreset = 7;
inline constexpr ConfigKind kName = 8;
inline constexpr ConfigKind kTime = 9;
inline constexpr ConfigKind kReboot = 10;
}  // namespace ConfigKinds

// Built for one run and destroyed after it. Its steps hold the device link
// open for the whole run. Every device step reports its own failures into
// the accumulator and the walk goes on; a node type a kind does not serve
// adds an error and the walk goes on; what a step raises ends the run and
// reaches the caller.
class ZoModelConfigDecorator : public AbstractZoModelDecorator {
public:
    // Opens the network steps (the link scope): the link layer's QvError
    // leaves the constructor when the link cannot be used.
    ZoModelConfigDecorator(AbstractZoModel& model, const ConfigurationStamp& stamp);
    // With steps of the caller's (tests record the walk with them).
    ZoModelConfigDecorator(AbstractZoModel& model, const ConfigurationStamp& stamp,
                           std::unique_ptr<ConfigureSteps> steps);
    ~ZoModelConfigDecorator();
    ZoModelConfigDecorator(const ZoModelConfigDecorator&) = delete;
    ZoModelConfigDecorator& operator=(const ZoModelConfigDecorator&) = delete;

    // send: write the fragmentation-reporting setting into enclosures during
    // a hardware configuration; enabled: the setting written.
    void SetFragmentationOptions(bool send, bool enabled);
    const ConfigurationStamp& GetStamp() const { return stamp_; }

    // The whole model for one kind.
    void Configure(ExceptionAccumulator& errors, QvProgress& progress, ConfigKind kind);
    // One node, then (unless rebooting) its configuration stamp.
    void ConfigureItem(ExceptionAccumulator& errors, QvProgress& progress, ConfigNode& node,
                       ConfigKind kind);
    // The dispatch by kind and node type.
    void ConfigureNode(ExceptionAccumulator& errors, QvProgress& progress, ConfigNode& node,
                       ConfigKind kind);
    // The stamp, for an enclosure; nothing otherwise.
    void ConfigureNamespace(ExceptionAccumulator& errors, QvProgress& progress, ConfigNode& node);
    void ConfigureFragmentationReporting(ExceptionAccumulator& errors, QvProgress& progress,
                                         ConfigNode& node);
    void ConfigureDDConfigString(ExceptionAccumulator& errors, QvProgress& progress,
                                 ConfigNode& node);

private:
    // Adds, when the run ends normally, one error that counts the writes the
    // devices did not take during it (UnwrittenWarning): such a run is no
    // success, whatever else it did.
    class UnwrittenCheck {
    public:
        explicit UnwrittenCheck(ExceptionAccumulator& errors);
        ~UnwrittenCheck();
        UnwrittenCheck(const UnwrittenCheck&) = delete;
        UnwrittenCheck& operator=(const UnwrittenCheck&) = delete;

    private:
        ExceptionAccumulator& errors_;
        std::size_t before_;
        int exceptions_;
    };

    void ConfigureModel(ExceptionAccumulator& errors, QvProgress& progress, ConfigKind kind);
    NodeList NodesOf(std::initializer_list<ConfigNodeType> types) const;
    // The enclosures the VMs and meta VMs of the list take part in, each once,
    // by node id.
    static std::vector<Enclosure*> ParticipantsOf(const NodeList& nodes);
    void ConfigureVirtualMatrices(ExceptionAccumulator& errors, QvProgress& progress);
    void ConfigureLocalPresets(ExceptionAccumulator& errors, QvProgress& progress);
    void ConfigureEnclosureVMs(ExceptionAccumulator& errors, QvProgress& progress,
                               Enclosure& enclosure);
    void ConfigureEnclosureLabels(ExceptionAccumulator& errors, QvProgress& progress,
                                  Enclosure& enclosure);
    static void Unsupported(ExceptionAccumulator& errors, ConfigKind kind);

    std::unique_ptr<ConfigureSteps> steps_;
    ConfigurationStamp stamp_;
    bool sendFragmentation_ = false;
    bool fragmentationEnabled_ = false;
};

}  // namespace qv
