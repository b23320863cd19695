#pragma once
#include <memory>

#include "app/ConfigureKind.h"
#include "app/WorkerThread.h"

namespace qv {

class ConfigNode;
class CriticalSection;
class ExceptionAccumulator;
class IProgressSink;
class QvProgress;
class ZoModel;
class ZoApp;

// The discovery a discover worker runs on its model.
class IModelDiscovery {
public:
    virtual ~IModelDiscovery() = default;
    // The whole system.
    virtual bool Discover(QvProgress& progress, ExceptionAccumulator& errors) = 0;
    // The network's devices only.
    virtual bool DiscoverNetwork(QvProgress& progress, ExceptionAccumulator& errors) = 0;
};

// IModelDiscovery over a model of our own.
class ZoModelDiscovery : public IModelDiscovery {
public:
    explicit ZoModelDiscovery(ZoModel& model) : model_(model) {}
    bool Discover(QvProgress& progress, ExceptionAccumulator& errors) override;
    bool DiscoverNetwork(QvProgress& progress, ExceptionAccumulator& errors) override;

private:
    ZoModel& model_;
};

// What a configure worker drives: the model's configuration decorator, made
// for the run with the document's configuration stamp. Failures of single
// devices go into the accumulator.
class IModelConfigurator {
public:
    virtual ~IModelConfigurator() = default;
    virtual void SetFragmentationOptions(bool configure, bool enabled) = 0;
    // Every node of the model that the kind concerns.
    virtual void Configure(ExceptionAccumulator& errors, QvProgress& progress,
                           ConfigureKind kind) = 0;
    // One node, for that kind.
    virtual void ConfigureItem(ExceptionAccumulator& errors, QvProgress& progress,
                               ConfigNode* node, ConfigureKind kind) = 0;
};

// The fragmentation choice of a configuration run, as the preferences hold it.
struct FragmentationOptions {
    bool configure = false;
    bool enabled = false;

    // "ConfigureFragmentation" set: (true, "FragmentationEnabled"); else (false, false).
    static FragmentationOptions FromPreferences(const ZoApp& app);
};

// Discovers into a model while holding its lock. Posts the start message it
// is given (discover, forge or compare started). Without a progress sink the
// model is not touched: Finished, exit code 2.
class WkDiscoverThread : public WorkerThread {
public:
    WkDiscoverThread(WorkerMessage startMessage, IModelDiscovery& model, CriticalSection& lock,
                     ExceptionAccumulator& errors, bool networkOnly, IProgressSink* progress);
    ~WkDiscoverThread() override { Shutdown(); }

private:
    std::uint32_t Run();

    IModelDiscovery& model_;
    CriticalSection& lock_;
    ExceptionAccumulator& errors_;
    bool networkOnly_;
    IProgressSink* progress_;
};

// Configures the devices of a model (all, or one node) while holding its
// lock, then, when asked and the kind calls for it, reboots them. Owns the
// configurator.
class WkConfigureThread : public WorkerThread {
public:
    WkConfigureThread(std::unique_ptr<IModelConfigurator> configurator, ConfigNode* node,
                      CriticalSection& lock, ConfigureKind kind, ExceptionAccumulator& errors,
                      bool rebootAfterwards, IProgressSink* progress,
                      FragmentationOptions fragmentation);
    ~WkConfigureThread() override { Shutdown(); }

    // Whether a run of the kind ends with the reboot pass when asked for:
    // one node: full or virtual matrix; the whole model: also namespace and
    // local presets.
    static bool RebootFollows(ConfigureKind kind, bool singleNode);

private:
    std::uint32_t Run();

    std::unique_ptr<IModelConfigurator> configurator_;
    ConfigNode* node_;
    CriticalSection& lock_;
    ConfigureKind kind_;
    ExceptionAccumulator& errors_;
    bool rebootAfterwards_;
    IProgressSink* progress_;
};

}  // namespace qv
