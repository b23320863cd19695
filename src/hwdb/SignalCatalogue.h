#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/AggregateSignal.h"
#include "model/Enumerations.h"
#include "model/ZoSignal.h"

namespace qv {

class ConfigNode;
class ExceptionAccumulator;
class IniFile;
class SignalCatalogueDocument;

// Every signal the program can offer, one object per signal name, and the
// owner of every ZoSignal and AggregateSignal of the process:
// - the standard signals, read from the hardware database;
// - the temporary signals: signals of the current configuration that the
//   hardware database does not define;
// - the aggregate signals, read from the hardware database.
// Models, virtual matrices and channels refer to these signals. Each signal
// object is held by one list at a time. Names compare exactly; where a list
// holds two entries of one name, each lookup says which one it takes (the
// first unless stated). Used on the UI thread only; no lock.
class SignalCatalogue {
public:
    using SignalList = std::vector<std::unique_ptr<ZoSignal>>;
    using AggregateList = std::vector<std::unique_ptr<AggregateSignal>>;
    using NodeList = std::vector<ConfigNode*>;
    using NameList = std::vector<std::string>;

    // The catalogue, made empty on first use.
    static SignalCatalogue& Instance();
    // Deletes the catalogue with every signal and aggregate; the next
    // Instance makes a new, empty one.
    static void DestroyInstance();

    SignalCatalogue() = default;
    // Deletes the aggregates, then the standard, then the temporary signals.
    ~SignalCatalogue();
    SignalCatalogue(const SignalCatalogue&) = delete;
    SignalCatalogue& operator=(const SignalCatalogue&) = delete;

    // The document whose model the catalogue serves (not owned; null: none).
    void SetDocument(SignalCatalogueDocument* document) { document_ = document; }

    // Loading. Reads the signal listing keys "Signals", "Signals2.3",
    // "Signals2.6" and "Signals2.10"; when any of them added an error, the
    // whole load is dropped with "... Aborting AggregateSignal initalization",
    // else the aggregate keys follow and both lists are appended to the
    // catalogue. Every failure goes to errors; answers the file's version text.
    std::string LoadFromHardwareDatabase(ExceptionAccumulator& errors, const std::string& fileName);
    // One factory run each; whatever escapes the factory becomes an error.
    static void LoadSignalSection(IniFile& file, ExceptionAccumulator& errors, SignalList& signals,
                                  const std::string& listingKey);
    static void LoadAggregateSection(IniFile& file, ExceptionAccumulator& errors,
                                     const SignalList& signals, AggregateList& aggregates,
                                     const std::string& listingKey);

    // Filing the model's signals (nodes that are no ZoSignal are skipped). A
    // signal that the catalogue does not hold yet is taken over: the caller
    // must not own it. Signals named like a standard signal take that
    // signal's place; the others become temporary signals.
    void AddSignals(const NodeList& signals);
    // Appends the signals, in order, to the temporary signals, except those
    // the catalogue already holds.
    void AddTemporarySignals(const NodeList& signals);
    // Takes a new signal over as a temporary signal; answers it.
    ZoSignal* AddTemporarySignal(std::unique_ptr<ZoSignal> signal);
    // Each temporary signal named like a standard signal takes the first such
    // signal's place in the standard list and in the aggregates; the standard
    // signal it replaces is deleted. The others stay temporary.
    void ReconcileWithStandard();
    // For each name, deletes the first temporary signal of that name, unless
    // the document's model still refers to it (as a signal node or in a
    // virtual matrix): then it stays.
    void RemoveTemporarySignals(const NameList& names);
    // Deletes every temporary signal the document's model does not refer
    // to, whatever its name (a model that was read and dropped may leave a
    // second signal of a name behind).
    void RemoveUnusedTemporarySignals();
    // For each entry, in key order: the model takes the standard signal
    // (key) in place of the temporary signal (value); entries missing either
    // are skipped. The temporary signals stay in the catalogue.
    void SubstituteSignals(const std::map<std::string, std::string>& standardToTemporary);

    // Name lists: each appends to the caller's list, in list order.
    void GetStandardSignalNames(NameList& names) const;
    void GetTemporarySignalNames(NameList& names) const;
    void GetAggregateNames(NameList& names) const;
    // The member names of the first aggregate of that name.
    void GetAggregateConstituentNames(const std::string& aggregate, NameList& names) const;
    // The names of the virtual matrices of the document's model.
    void GetModelVirtualMatrixNames(NameList& names) const;
    // The aggregates with a member that is a standard signal of type 422_X
    // or 422_Y.
    NameList Get422AggregateNames() const;

    // Lookups.
    bool IsStandardSignal(const std::string& name) const;
    bool IsTemporarySignal(const std::string& name) const;
    ZoSignal* FindStandardSignal(const std::string& name) const;
    ZoSignal* FindTemporarySignal(const std::string& name) const;
    AggregateSignal* FindAggregate(const std::string& name) const;
    // The description of the last standard signal of that name; empty when
    // there is none.
    std::string GetSignalInfo(const std::string& name) const;
    // The description of the aggregate; empty when there is none.
    std::string GetAggregateInfo(const std::string& name) const;
    // The aggregate's signal-type set; null when there is none.
    const std::set<ConnectorSignalType>* GetAggregateSignalTypes(const std::string& name) const;
    // The type of the standard signal of that name; None when there is none
    // (temporary signals are not consulted).
    ConnectorSignalType GetSignalType(const std::string& name) const;
    // The display text of a signal type.
    static std::string SignalTypeText(std::int32_t type);
    std::string GetSignalTypeText(const std::string& name) const;

    // Aggregate reasoning over lists of signal nodes.
    // Appends names of aggregates that together cover the signals, larger
    // aggregates first; answers the size of the name list.
    std::size_t GroupIntoAggregates(const NodeList& signals, NameList& names) const;
    // Appends the aggregates whose members are exactly the signals; answers
    // the size of the name list (0 and nothing for no signals).
    std::size_t FindExactAggregates(const NodeList& signals, NameList& names) const;
    // Removes every occurrence of each member of the aggregate from the list.
    void RemoveAggregateMembers(const std::string& aggregate, NodeList& signals) const;
    // Every aggregate takes the new signal in place of the old one.
    void ReplaceInAggregates(ZoSignal* newSignal, const ZoSignal* oldSignal);
    // For a 422_X and a 422_Y signal (in either order): the one aggregate made
    // of exactly those two; empty otherwise.
    std::string Find422Aggregate(const NodeList& signals) const;

    // Presentation.
    // 1 when a comes before b: standard signals in catalogue order before all
    // others; -1 for any a that is no standard signal.
    int CompareSignalOrder(const std::string& a, const std::string& b) const;
    // The icon code of an aggregate name (900 for any other name).
    static int SignalFamilyCode(const std::string& name);

    const SignalList& StandardSignals() const { return standard_; }
    const SignalList& TemporarySignals() const { return temporary_; }
    const AggregateList& AggregateSignals() const { return aggregates_; }

private:
    bool Holds(const ZoSignal* signal) const;
    bool DocumentRefersTo(const ZoSignal* signal) const;

    SignalList standard_;
    SignalList temporary_;
    AggregateList aggregates_;
    SignalCatalogueDocument* document_ = nullptr;
};

}  // namespace qv
