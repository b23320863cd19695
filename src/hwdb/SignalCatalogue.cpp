/*
 * Holds the standard signals and aggregates read from the hardware database file, together with
 * the temporary signals that come from elsewhere, and answers lookups by name over these lists.
 * Loading goes through factories that fill local lists, which join the catalogue once the signal
 * sections have raised no new error. Signals are owned here through unique_ptr, while aggregates
 * refer to the same signal objects by address, so replacing a standard signal has to update the
 * aggregates first. The document, when one is set, decides which temporary signals may be deleted
 * and supplies the editor for substitutions.
 */
#include "hwdb/SignalCatalogue.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/INIAggregateSignalFactory.h"
#include "hwdb/INISignalFactory.h"
#include "hwdb/IniFile.h"
#include "hwdb/SignalCatalogueDocument.h"
#include "hwdb/SignalTypeText.h"
#include "model/INIError.h"
#include "model/VirtualMatrix.h"

namespace qv {
namespace {

// The order matters: signals are appended section by section, and the lookups through FindFirst
// return the earliest one of a name.
constexpr const char* kSignalKeys[] = {"Signals", "Signals2.3", "Signals2.6", "Signals2.10"};
constexpr const char* kAggregateKeys[] = {"AggregateSignals", "AggregateSignals2.3",
                                          "AggregateSignals2.6"};

// The one place where the instance lives, so that Instance and DestroyInstance work on the same
// pointer.
std::unique_ptr<SignalCatalogue>& InstancePointer() {
    static std::unique_ptr<SignalCatalogue> instance;
    return instance;
}

// A load failure: class 9, type 0, no location code, rating error.
QvError LoadError(const char* text) {
    return QvError(text, ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error);
}

// Runs one factory; what escapes it, its construction included, goes to
// errors.
template <class MakeFactory>
void RunGuarded(IniFile& file, ExceptionAccumulator& errors, const char* unknownText,
                MakeFactory make) {
    try {
        // The factory is made inside the try block because its constructor may throw too, not just
        // its Load. A failure ends this section only; the caller goes on with its next key.
        auto factory = make();
        file.RunFactory(factory, errors);
    } catch (INIError& e) {
        errors.Add(std::move(e));
    } catch (const std::exception& e) {
        errors.Add(LoadError(e.what()));
    } catch (...) {
        errors.Add(LoadError(unknownText));
    }
}

template <class List>
auto FindFirst(const List& list, const std::string& name) {
    return std::find_if(list.begin(), list.end(),
                        [&](const auto& item) { return item->GetName() == name; });
}

template <class List>
auto* FirstOrNull(const List& list, const std::string& name) {
    const auto it = FindFirst(list, name);
    return it == list.end() ? nullptr : it->get();
}

// Works for lists of owning and of plain pointers alike, since it needs no more than "->" on the
// items. Names are appended; what the caller already had in the list stays.
template <class List>
void AppendNames(const List& list, std::vector<std::string>& names) {
    for (const auto& item : list) names.push_back(item->GetName());
}

bool Is422(ConnectorSignalType type) {
    return type == ConnectorSignalType_422_X || type == ConnectorSignalType_422_Y;
}

}  // namespace

// Makes the catalogue at first use, and makes a new, empty one when called after DestroyInstance.
// References obtained before DestroyInstance must not be used after it.
SignalCatalogue& SignalCatalogue::Instance() {
    auto& instance = InstancePointer();
    if (!instance) instance = std::make_unique<SignalCatalogue>();
    return *instance;
}

void SignalCatalogue::DestroyInstance() { InstancePointer().reset(); }

// Aggregates go first because their members point to signals owned by the other two lists.
SignalCatalogue::~SignalCatalogue() {
    aggregates_.clear();
    standard_.clear();
    temporary_.clear();
}

// Appends to what the catalogue already holds, so a second load does not replace the first. The
// result is the file's version text in success and failure alike; for a file that does not exist
// it is "Missing...<unknown>".
std::string SignalCatalogue::LoadFromHardwareDatabase(ExceptionAccumulator& errors,
                                                      const std::string& fileName) {
    IniFile file(fileName, '|');
    // The accumulator may arrive with errors from earlier work; comparing with this count makes
    // only the errors of this load stop it.
    const int errorsBefore = errors.Count(ErrorRating_Error);
    SignalList signals;
    for (const char* key : kSignalKeys) LoadSignalSection(file, errors, signals, key);
    if (errors.Count(ErrorRating_Error) > errorsBefore) {
        errors.Add(LoadError(
            "INI Error: Error establishing the standard signals - Aborting AggregateSignal "
            "initalization"));
        // The signals read so far are dropped with the local list, leaving the catalogue as it
        // was.
        return file.GetVersionText();
    }
    // Declared after signals and therefore destroyed before it, should an exception leave the
    // method. Errors in an aggregate section are reported but do not undo the load.
    AggregateList aggregates;
    for (const char* key : kAggregateKeys) {
        LoadAggregateSection(file, errors, signals, aggregates, key);
    }
    // Moving a unique_ptr leaves the signal itself at its address, so the member pointers of the
    // new aggregates stay valid.
    std::move(signals.begin(), signals.end(), std::back_inserter(standard_));
    std::move(aggregates.begin(), aggregates.end(), std::back_inserter(aggregates_));
    return file.GetVersionText();
}

void SignalCatalogue::LoadSignalSection(IniFile& file, ExceptionAccumulator& errors,
                                        SignalList& signals, const std::string& listingKey) {
    RunGuarded(file, errors, "Unknown exception caught while loading Standard Signals from INI!",
               [&] { return INISignalFactory(signals, listingKey); });
}

// Aggregates are built against the signals of the current load, which are not yet in standard_ at
// this point.
void SignalCatalogue::LoadAggregateSection(IniFile& file, ExceptionAccumulator& errors,
                                           const SignalList& signals, AggregateList& aggregates,
                                           const std::string& listingKey) {
    RunGuarded(file, errors, "Unknown exception caught while loading Aggregate Signals from INI!",
               [&] { return INIAggregateSignalFactory(signals, aggregates, file, listingKey); });
}

// Compares addresses, not names: two different signals of one name are two entries, each with its
// own owner.
bool SignalCatalogue::Holds(const ZoSignal* signal) const {
    const auto same = [signal](const auto& held) { return held.get() == signal; };
    return std::any_of(standard_.begin(), standard_.end(), same) ||
           std::any_of(temporary_.begin(), temporary_.end(), same);
}

// Signals that share a name with a standard signal enter the temporary list first and are then
// swapped into the standard one. The rest are added after that step and just stay temporary. Null
// entries are skipped.
void SignalCatalogue::AddSignals(const NodeList& signals) {
    NodeList standardNamed;
    NodeList others;
    for (ConfigNode* node : signals) {
        if (node == nullptr) continue;
        (IsStandardSignal(node->GetName()) ? standardNamed : others).push_back(node);
    }
    if (!standardNamed.empty()) {
        AddTemporarySignals(standardNamed);
        ReconcileWithStandard();
    }
    if (!others.empty()) AddTemporarySignals(others);
}

// Takes ownership of each plain pointer it adds. Nodes that are no signals are passed over and
// stay with the caller. The Holds test keeps a signal from getting two owners and being deleted
// twice, also when it occurs twice in the given list.
void SignalCatalogue::AddTemporarySignals(const NodeList& signals) {
    for (ConfigNode* node : signals) {
        auto* signal = dynamic_cast<ZoSignal*>(node);
        if (signal == nullptr || Holds(signal)) continue;
        temporary_.emplace_back(signal);
    }
}

ZoSignal* SignalCatalogue::AddTemporarySignal(std::unique_ptr<ZoSignal> signal) {
    // A signal handed over with its ownership cannot be held already: no
    // search of the whole catalogue (a file can generate thousands).
    if (!signal) return nullptr;
    temporary_.push_back(std::move(signal));
    return temporary_.back().get();
}

// Walks the whole temporary list, not just the latest additions. With one standard signal "X" and
// two temporary ones named "X", the first takes the standard place and the second stays temporary.
void SignalCatalogue::ReconcileWithStandard() {
    SignalList staying;
    std::vector<const ZoSignal*> placed;
    for (auto& temporary : temporary_) {
        const auto standard = std::find_if(standard_.begin(), standard_.end(), [&](const auto& s) {
            return s->GetName() == temporary->GetName();
        });
        // A signal without standard namesake stays temporary; so does a second
        // one of a name that a signal of this walk has taken already, which
        // would otherwise delete that signal while the model uses it.
        if (standard == standard_.end() ||
            std::find(placed.begin(), placed.end(), standard->get()) != placed.end()) {
            staying.push_back(std::move(temporary));
            continue;
        }
        // Both this call and the note in placed must come before the move: the assignment deletes
        // the old standard signal, and temporary is null afterwards.
        ReplaceInAggregates(temporary.get(), standard->get());
        placed.push_back(temporary.get());
        *standard = std::move(temporary);  // deletes the standard signal replaced
    }
    // Entries moved into standard_ have left null pointers behind; taking over the staying list
    // drops them.
    temporary_ = std::move(staying);
}

// A signal counts as used when it is a signal node of the document or a key in the signal map of
// one of its virtual matrices. Without a document nothing counts as used.
bool SignalCatalogue::DocumentRefersTo(const ZoSignal* signal) const {
    if (document_ == nullptr) return false;
    NodeList nodes;
    document_->GetNodesOfType(ConfigNodeType_Signal, nodes);
    if (std::find(nodes.begin(), nodes.end(), signal) != nodes.end()) return true;
    nodes.clear();
    document_->GetNodesOfType(ConfigNodeType_VirtualMatrix, nodes);
    return std::any_of(nodes.begin(), nodes.end(), [signal](const ConfigNode* node) {
        const auto* vm = dynamic_cast<const VirtualMatrix*>(node);
        if (vm == nullptr) return false;
        const SignalMatrixMap& held = vm->GetSignalMatrixMap();
        return std::any_of(held.begin(), held.end(),
                           [signal](const auto& entry) { return entry.first == signal; });
    });
}

// Looks at the first temporary signal of each name only. If the document uses that one, it stays,
// and a later one of the same name is not tried.
void SignalCatalogue::RemoveTemporarySignals(const NameList& names) {
    for (const std::string& name : names) {
        const auto it = FindFirst(temporary_, name);
        if (it != temporary_.end() && !DocumentRefersTo(it->get())) temporary_.erase(it);
    }
}

// With no document set, this empties the temporary list, because DocumentRefersTo then answers
// false for every signal.
void SignalCatalogue::RemoveUnusedTemporarySignals() {
    temporary_.erase(std::remove_if(temporary_.begin(), temporary_.end(),
                                    [this](const std::unique_ptr<ZoSignal>& signal) {
                                        return !DocumentRefersTo(signal.get());
                                    }),
                     temporary_.end());
}

// The map leads from standard name to temporary name. A pair is skipped when either name is not
// found in its own list, and the remaining pairs are still handled.
void SignalCatalogue::SubstituteSignals(
    const std::map<std::string, std::string>& standardToTemporary) {
    if (document_ == nullptr) return;
    const std::unique_ptr<SignalModelEditor> editor = document_->EditModelSignals();
    if (!editor) return;
    for (const auto& [standardName, temporaryName] : standardToTemporary) {
        ZoSignal* standard = FindStandardSignal(standardName);
        ZoSignal* temporary = FindTemporarySignal(temporaryName);
        if (standard != nullptr && temporary != nullptr) {
            editor->ReplaceSignal(*temporary, *standard);
        }
    }
}

void SignalCatalogue::GetStandardSignalNames(NameList& names) const {
    AppendNames(standard_, names);
}

void SignalCatalogue::GetTemporarySignalNames(NameList& names) const {
    AppendNames(temporary_, names);
}

void SignalCatalogue::GetAggregateNames(NameList& names) const { AppendNames(aggregates_, names); }

void SignalCatalogue::GetAggregateConstituentNames(const std::string& aggregate,
                                                   NameList& names) const {
    if (const AggregateSignal* found = FindAggregate(aggregate)) {
        AppendNames(found->Members(), names);
    }
}

void SignalCatalogue::GetModelVirtualMatrixNames(NameList& names) const {
    if (document_ == nullptr) return;
    NodeList matrices;
    document_->GetNodesOfType(ConfigNodeType_VirtualMatrix, matrices);
    AppendNames(matrices, names);
}

// One RS-422 member is enough for an aggregate to be listed. Member types are read through the
// standard signal of the same name.
SignalCatalogue::NameList SignalCatalogue::Get422AggregateNames() const {
    NameList result;
    for (const auto& aggregate : aggregates_) {
        NameList members;
        GetAggregateConstituentNames(aggregate->GetName(), members);
        const bool has422 = std::any_of(members.begin(), members.end(), [&](const auto& name) {
            const ZoSignal* signal = FindStandardSignal(name);
            return signal != nullptr && Is422(signal->GetSignalType());
        });
        if (has422) result.push_back(aggregate->GetName());
    }
    return result;
}

bool SignalCatalogue::IsStandardSignal(const std::string& name) const {
    return FindStandardSignal(name) != nullptr;
}

bool SignalCatalogue::IsTemporarySignal(const std::string& name) const {
    return FindTemporarySignal(name) != nullptr;
}

ZoSignal* SignalCatalogue::FindStandardSignal(const std::string& name) const {
    return FirstOrNull(standard_, name);
}

ZoSignal* SignalCatalogue::FindTemporarySignal(const std::string& name) const {
    return FirstOrNull(temporary_, name);
}

AggregateSignal* SignalCatalogue::FindAggregate(const std::string& name) const {
    return FirstOrNull(aggregates_, name);
}

// Searches from the back, so among standard signals of one name the last gives the description,
// whereas GetSignalType reads the first.
std::string SignalCatalogue::GetSignalInfo(const std::string& name) const {
    const auto it = std::find_if(standard_.rbegin(), standard_.rend(),
                                 [&](const auto& s) { return s->GetName() == name; });
    return it == standard_.rend() ? std::string() : (*it)->GetDescription();
}

std::string SignalCatalogue::GetAggregateInfo(const std::string& name) const {
    const AggregateSignal* aggregate = FindAggregate(name);
    return aggregate ? aggregate->GetDescription() : std::string();
}

// The pointer leads into the aggregate itself and is valid only while the catalogue keeps that
// aggregate; null means the name is unknown.
const std::set<ConnectorSignalType>* SignalCatalogue::GetAggregateSignalTypes(
    const std::string& name) const {
    const AggregateSignal* aggregate = FindAggregate(name);
    return aggregate ? &aggregate->GetSignalTypes() : nullptr;
}

ConnectorSignalType SignalCatalogue::GetSignalType(const std::string& name) const {
    const ZoSignal* signal = FindStandardSignal(name);
    return signal ? signal->GetSignalType() : ConnectorSignalType_None;
}

std::string SignalCatalogue::SignalTypeText(std::int32_t type) {
    return SignalTypeDisplayText(type);
}

std::string SignalCatalogue::GetSignalTypeText(const std::string& name) const {
    return SignalTypeText(GetSignalType(name));
}

// Greedy grouping, largest aggregates first; k is the member count being tried. With five signals
// and one fitting aggregate of three, the passes for 5 and 4 find nothing, the pass for 3 takes
// it, and the search goes on with k = 2. The caller's list is left alone because work is a copy.
// The result is the length of names, including entries it held before the call.
std::size_t SignalCatalogue::GroupIntoAggregates(const NodeList& signals, NameList& names) const {
    NodeList work = signals;
    std::size_t k = work.size();
    while (k > 0) {
        const std::size_t k0 = k;
        for (const auto& candidate : aggregates_) {
            if (candidate->Members().size() != k0 || !candidate->AllMembersIn(work)) continue;
            RemoveAggregateMembers(candidate->GetName(), work);
            names.push_back(candidate->GetName());
            // The next pass starts from the number of signals left, which may be above k0: taking
            // a pair out of ten sets k to 8.
            k = work.size();
            if (k == 0) break;
        }
        // Reached with k equal to k0 when nothing matched, or when exactly k0 signals are left.
        // Going one lower is right then too, as candidates that failed earlier in the pass cannot
        // fit the smaller rest.
        if (k == k0) --k;
    }
    return names.size();
}

std::size_t SignalCatalogue::FindExactAggregates(const NodeList& signals, NameList& names) const {
    if (signals.empty()) return 0;
    for (const auto& aggregate : aggregates_) {
        if (aggregate->SameMembers(signals)) names.push_back(aggregate->GetName());
    }
    return names.size();
}

// Removes by address, and every occurrence of a member; an unknown aggregate leaves the list
// unchanged.
void SignalCatalogue::RemoveAggregateMembers(const std::string& aggregate,
                                             NodeList& signals) const {
    const AggregateSignal* found = FindAggregate(aggregate);
    if (found == nullptr) return;
    for (const ZoSignal* member : found->Members()) {
        std::erase(signals, static_cast<const ConfigNode*>(member));
    }
}

void SignalCatalogue::ReplaceInAggregates(ZoSignal* newSignal, const ZoSignal* oldSignal) {
    for (const auto& aggregate : aggregates_) aggregate->ReplaceMember(newSignal, oldSignal);
}

// Needs exactly one X and one Y signal, in either order. An empty result also covers the case that
// several aggregates consist of this same pair.
std::string SignalCatalogue::Find422Aggregate(const NodeList& signals) const {
    if (signals.size() != 2) return {};
    const auto* first = dynamic_cast<const ZoSignal*>(signals.front());
    const auto* last = dynamic_cast<const ZoSignal*>(signals.back());
    if (first == nullptr || last == nullptr || !Is422(first->GetSignalType()) ||
        !Is422(last->GetSignalType()) || first->GetSignalType() == last->GetSignalType()) {
        return {};
    }
    NameList found;
    FindExactAggregates(signals, found);
    return found.size() == 1 ? found.front() : std::string();
}

// Not a three-way comparison: 1 means a comes first in the standard list or is the same name as b,
// 0 means b comes first. An unknown a gives -1 even if b is unknown too; an unknown b alone gives
// 1.
int SignalCatalogue::CompareSignalOrder(const std::string& a, const std::string& b) const {
    if (!IsStandardSignal(a)) return -1;
    if (!IsStandardSignal(b)) return 1;
    for (const auto& signal : standard_) {
        if (signal->GetName() == a) return 1;
        if (signal->GetName() == b) return 0;
    }
    return 1;
}

// Table names must match exactly, including case, while "422" may stand anywhere in the name. No
// table name contains "422", so at most one rule applies to a name; everything else gets 900.
int SignalCatalogue::SignalFamilyCode(const std::string& name) {
    struct Family {
        const char* name;
        int code;
    };
    static constexpr Family kBefore422[] = {
        {"RGsB", 902},        {"RGBS", 903},     {"RGBHV", 914},    {"RGB(HV)", 914},
        {"RGB(HV)(A2)", 937}, {"Stereo-2", 901}, {"Stereo-1", 901}, {"Composite", 915},
        {"A4", 917},          {"A7.1", 938},     {"A5.1", 939},     {"Mono", 927},
    };
    static constexpr Family kAfter422[] = {
        {"QJ_DVI", 944},
        {"QJ_MTP_Fiber", 944},
        {"QJ_RGBHV_HD-15", 944},
        {"QJ_HD-SD_SDI", 944},
    };
    for (const Family& f : kBefore422) {
        if (name == f.name) return f.code;
    }
    if (name.find("422") != std::string::npos) return 947;
    for (const Family& f : kAfter422) {
        if (name == f.name) return f.code;
    }
    return 900;
}

}  // namespace qv
