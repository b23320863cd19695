/*
 * Collects errors, reports them to an information UI by severity and passes recovery calls on to
 * one selected error. The list owns the errors; beside it, a table counts them by rating and a
 * plain pointer marks the selection, and each change of the list has to keep both in step.
 * Recovery needs a Select first, which also tells the caller which kinds of recovery the error
 * offers.
 */
#include "foundation/ExceptionAccumulator.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "foundation/ErrorResolution.h"
#include "foundation/InformationUI.h"

namespace qv {

// Guards the recovery calls above the list: with no selection, or after Clear or Remove has
// dropped it, they throw and do not reach a null pointer.
QvException& ExceptionAccumulator::Selected() const {
    if (!selected_) throw ERException(ErrorType_ErrorNotFound, 0);
    return *selected_;
}

void ExceptionAccumulator::ShowDetails(InformationUI& ui) { Selected().ShowDetails(ui); }
void ExceptionAccumulator::DisplayHelp() { Selected().DisplayHelp(); }
void ExceptionAccumulator::AutoRepair() { Selected().AutoRepair(); }
void ExceptionAccumulator::GuideRepair() { Selected().GuideRepair(); }

// The selection may move along because it points to the heap object and not into the vector. The
// source is cleared so that it holds no counts or selection for errors it no longer owns.
ExceptionAccumulator::ExceptionAccumulator(ExceptionAccumulator&& other) noexcept
    : errors_(std::move(other.errors_)),
      ratingCounts_(std::move(other.ratingCounts_)),
      selected_(other.selected_) {
    other.errors_.clear();
    other.ratingCounts_.clear();
    other.selected_ = nullptr;
}

ExceptionAccumulator& ExceptionAccumulator::operator=(ExceptionAccumulator&& other) noexcept {
    if (this == &other) return *this;
    errors_ = std::move(other.errors_);
    ratingCounts_ = std::move(other.ratingCounts_);
    selected_ = other.selected_;
    other.errors_.clear();
    other.ratingCounts_.clear();
    other.selected_ = nullptr;
    return *this;
}

// Only a QvError is counted under its rating. An ERError derives from QvException directly, so it
// has no count even though it answers the rating of the error it wraps.
std::optional<std::int32_t> ExceptionAccumulator::CountedRating(const QvException& error) {
    const auto* rated = dynamic_cast<const QvError*>(&error);
    if (rated == nullptr) return std::nullopt;
    return rated->GetRating();
}

// Relies on an error having the same rating when it is removed as when it was added; otherwise the
// wrong entry would change. Entries that reach zero are erased, so the table lists only ratings
// that are present.
void ExceptionAccumulator::Counted(const QvException& error, int change) {
    const std::optional<std::int32_t> rating = CountedRating(error);
    if (!rating) return;
    const auto it = ratingCounts_.try_emplace(*rating, 0).first;
    it->second += change;
    if (it->second == 0) ratingCounts_.erase(it);
}

void ExceptionAccumulator::Add(std::unique_ptr<QvException> error) {
    if (!error) return;
    // Must come before the move below, which empties the pointer.
    Counted(*error, +1);
    errors_.push_back(std::move(error));
}

// Adds the other's counts without looking at its errors again: 2 and 1 of one rating become 3.
// This object's selection stays valid when the vector grows, since the errors themselves do not
// move. Appending an object to itself is refused because the clearing at the end would destroy its
// errors.
void ExceptionAccumulator::Append(ExceptionAccumulator&& other) {
    if (this == &other) return;
    errors_.reserve(errors_.size() + other.errors_.size());
    for (auto& error : other.errors_) errors_.push_back(std::move(error));
    for (const auto& [rating, count] : other.ratingCounts_) ratingCounts_[rating] += count;
    other.errors_.clear();
    other.ratingCounts_.clear();
    other.selected_ = nullptr;
}

// Rating 0 asks for all errors, including those without a count, so the counts of the ratings can
// add up to less.
int ExceptionAccumulator::Count(std::int32_t rating) const {
    if (rating == 0) return static_cast<int>(errors_.size());
    const auto it = ratingCounts_.find(rating);
    return it == ratingCounts_.end() ? 0 : it->second;
}

void ExceptionAccumulator::Clear() {
    selected_ = nullptr;
    errors_.clear();
    ratingCounts_.clear();
}

// Compares the exact type: an object of a derived class does not match its base, and an error
// inside an ERError is not looked at.
bool ExceptionAccumulator::Contains(const std::type_info& type) const {
    return std::any_of(errors_.begin(), errors_.end(),
                       [&type](const auto& e) { return typeid(*e) == type; });
}

// Several errors may share a number; the first one added is found. The pointer is borrowed and
// ends with the error's removal.
QvException* ExceptionAccumulator::Find(std::uint32_t errorNumber) const {
    for (const auto& e : errors_) {
        if (e->GetErrorNumber() == errorNumber) return e.get();
    }
    return nullptr;
}

// Help is always offered. An error with a guide strategy but no auto strategy answers 8 + 16 = 24;
// one with both answers 56.
std::int32_t ExceptionAccumulator::GetStrategies(std::uint32_t errorNumber) const {
    const QvException* error = Find(errorNumber);
    if (!error) throw ERException(ErrorType_ErrorNotFound, 0);
    std::int32_t flags = ERFlag_DisplayHelp;
    if (error->GetStrategy(ERFlag_GuideRepair) != ERStrategy_None) flags |= ERFlag_GuideRepair;
    if (error->GetStrategy(ERFlag_AutoRepair) != ERStrategy_None) flags |= ERFlag_AutoRepair;
    return flags;
}

std::int32_t ExceptionAccumulator::Select(std::uint32_t errorNumber) {
    // Throws for an unknown number before the selection changes, so a failed Select keeps the
    // earlier one.
    const std::int32_t flags = GetStrategies(errorNumber);
    selected_ = Find(errorNumber);
    return flags;
}

bool ExceptionAccumulator::Remove(std::uint32_t errorNumber) {
    if (!Find(errorNumber)) throw ERException(ErrorType_ErrorNotFound, 0);
    // Has to happen before the erase, which would leave the pointer dangling. Comparing numbers is
    // enough, since every error with this number goes.
    if (selected_ && selected_->GetErrorNumber() == errorNumber) selected_ = nullptr;
    std::erase_if(errors_, [this, errorNumber](const auto& e) {
        if (e->GetErrorNumber() != errorNumber) return false;
        Counted(*e, -1);
        return true;
    });
    return true;
}

// Appends to the caller's lists without clearing them. The pointers are borrowed, and errors that
// are not a QvError or have another rating are left out.
void ExceptionAccumulator::SplitByRating(std::vector<const QvError*>& panics,
                                         std::vector<const QvError*>& alarms,
                                         std::vector<const QvError*>& errors,
                                         std::vector<const QvError*>& warnings) const {
    for (const auto& e : errors_) {
        const auto* error = dynamic_cast<const QvError*>(e.get());
        if (!error) continue;
        switch (error->GetRating()) {
            case ErrorRating_Panic:
                panics.push_back(error);
                break;
            case ErrorRating_Alarm:
                alarms.push_back(error);
                break;
            case ErrorRating_Error:
                errors.push_back(error);
                break;
            case ErrorRating_Warning:
                warnings.push_back(error);
                break;
            default:
                break;
        }
    }
}

// Two errors and one warning give " 2 Errors / 1 Warning". The order of the parts is fixed, the
// leading space is always there, and with nothing counted the text is that space alone.
std::string ExceptionAccumulator::Summary() const {
    const std::pair<int, const char*> parts[] = {
        {Count(ErrorRating_Error), " Error"},
        {Count(ErrorRating_Warning), " Warning"},
        {Count(ErrorRating_Panic), " Panic"},
        {Count(ErrorRating_Alarm), " Alarm"},
    };
    std::string summary = " ";
    bool first = true;
    for (const auto& [count, word] : parts) {
        if (count == 0) continue;
        if (!first) summary += " / ";
        first = false;
        summary += fmt::format("{}{}{}", count, word, count > 1 ? "s" : "");
    }
    return summary;
}

namespace {

// Where an error of the rating stands in a list of findings: panics first,
// errors of no rating last.
int SeverityRank(std::int32_t rating) {
    // Panic gets rank 0 and lower ratings get higher ranks. A rating outside the range gets
    // ErrorRating_Panic, which lies behind Warning's rank as long as ErrorRating_Warning is above
    // 0.
    return rating >= ErrorRating_Warning && rating <= ErrorRating_Panic ? ErrorRating_Panic - rating
                                                                        : ErrorRating_Panic;
}

}  // namespace

std::vector<const QvException*> ExceptionAccumulator::BySeverity() const {
    std::vector<const QvException*> ordered;
    ordered.reserve(errors_.size());
    for (const auto& error : errors_) ordered.push_back(error.get());
    // The stable sort keeps errors of equal rank in the order they were added.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QvException* a, const QvException* b) {
                         return SeverityRank(a->GetRating()) < SeverityRank(b->GetRating());
                     });
    return ordered;
}

bool ExceptionAccumulator::ReportErrors(InformationUI& ui) {
    // A copy, so options changed while the UI is being called take effect only in the next report.
    const std::map<std::int32_t, bool> options = ErrorResolutionRegistry::Instance().GetOptions();
    bool reported = false;
    // One pass per rating, the most severe first. By index: the UI may
    // remove errors through the recovery interface while it is being
    // reported to.
    for (std::int32_t rating = ErrorRating_Panic; rating >= ErrorRating_Warning; --rating) {
        const auto option = options.find(rating);
        const bool let = option != options.end() && option->second;
        for (std::size_t i = 0; i < errors_.size(); ++i) {
            const QvException& e = *errors_[i];
            if (e.GetRating() != rating) continue;
            // A rating that is switched off, or has no option, still lets through errors that
            // insist on being reported.
            if (!let && !e.IsAlwaysReported()) continue;
            reported = true;
            // The call may destroy the error, so e must not be used after it. An answer of false
            // ends the passes of all lower ratings too.
            if (!ui.Report(e.GetText(), e.GetErrorNumber(), this)) return reported;
        }
    }
    return reported;
}

bool ExceptionAccumulator::Report() {
    // Comes before the search for the UI, so an empty accumulator does not throw when none is
    // registered.
    if (errors_.empty()) return false;
    InformationUI& ui = ErrorResolutionRegistry::Instance().GetInformationUI();
    const bool reported = ReportErrors(ui);
    // Set after the reporting, so the title counts what is left if the UI removed errors
    // meanwhile.
    if (reported) ui.SetTitle(Summary().c_str());
    return reported;
}

bool ExceptionAccumulator::ReportTo(InformationUI& ui) {
    // Set first and even when nothing gets reported, unlike in Report; the counts are those from
    // before the UI can remove errors.
    ui.SetTitle(Summary().c_str());
    return ReportErrors(ui);
}

}  // namespace qv
