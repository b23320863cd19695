#include "foundation/ExceptionAccumulator.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "foundation/ErrorResolution.h"
#include "foundation/InformationUI.h"

namespace qv {

QvException& ExceptionAccumulator::Selected() const {
    if (!selected_) throw ERException(ErrorType_ErrorNotFound, 0);
    return *selected_;
}

void ExceptionAccumulator::ShowDetails(InformationUI& ui) { Selected().ShowDetails(ui); }
void ExceptionAccumulator::DisplayHelp() { Selected().DisplayHelp(); }
void ExceptionAccumulator::AutoRepair() { Selected().AutoRepair(); }
void ExceptionAccumulator::GuideRepair() { Selected().GuideRepair(); }

void ExceptionAccumulator::Add(std::unique_ptr<QvException> error) {
    if (error) errors_.push_back(std::move(error));
}

int ExceptionAccumulator::Count(std::int32_t rating) const {
    if (rating == 0) return static_cast<int>(errors_.size());
    return static_cast<int>(std::count_if(errors_.begin(), errors_.end(), [rating](const auto& e) {
        const auto* error = dynamic_cast<const QvError*>(e.get());
        return error && error->GetRating() == rating;
    }));
}

void ExceptionAccumulator::Clear() {
    selected_ = nullptr;
    errors_.clear();
}

bool ExceptionAccumulator::Contains(const std::type_info& type) const {
    return std::any_of(errors_.begin(), errors_.end(),
                       [&type](const auto& e) { return typeid(*e) == type; });
}

QvException* ExceptionAccumulator::Find(std::uint32_t errorNumber) const {
    for (const auto& e : errors_) {
        if (e->GetErrorNumber() == errorNumber) return e.get();
    }
    return nullptr;
}

std::int32_t ExceptionAccumulator::GetStrategies(std::uint32_t errorNumber) const {
    const QvException* error = Find(errorNumber);
    if (!error) throw ERException(ErrorType_ErrorNotFound, 0);
    std::int32_t flags = ERFlag_DisplayHelp;
    if (error->GetStrategy(ERFlag_GuideRepair) != ERStrategy_None) flags |= ERFlag_GuideRepair;
    if (error->GetStrategy(ERFlag_AutoRepair) != ERStrategy_None) flags |= ERFlag_AutoRepair;
    return flags;
}

std::int32_t ExceptionAccumulator::Select(std::uint32_t errorNumber) {
    const std::int32_t flags = GetStrategies(errorNumber);
    selected_ = Find(errorNumber);
    return flags;
}

bool ExceptionAccumulator::Remove(std::uint32_t errorNumber) {
    if (!Find(errorNumber)) throw ERException(ErrorType_ErrorNotFound, 0);
    if (selected_ && selected_->GetErrorNumber() == errorNumber) selected_ = nullptr;
    std::erase_if(errors_,
                  [errorNumber](const auto& e) { return e->GetErrorNumber() == errorNumber; });
    return true;
}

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

std::string ExceptionAccumulator::Summary() const {
    std::vector<const QvError*> panics, alarms, errors, warnings;
    SplitByRating(panics, alarms, errors, warnings);
    const std::pair<std::size_t, const char*> parts[] = {
        {errors.size(), " Error"},
        {warnings.size(), " Warning"},
        {panics.size(), " Panic"},
        {alarms.size(), " Alarm"},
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

bool ExceptionAccumulator::ReportErrors(InformationUI& ui) {
    const std::map<std::int32_t, bool> options = ErrorResolutionRegistry::Instance().GetOptions();
    bool reported = false;
    // By index: the UI may remove errors through the recovery interface
    // while it is being reported to.
    for (std::size_t i = 0; i < errors_.size(); ++i) {
        const QvException& e = *errors_[i];
        const std::int32_t rating = e.GetRating();
        if (rating < ErrorRating_Warning || rating > ErrorRating_Panic) continue;
        const auto option = options.find(rating);
        if (option == options.end() || !option->second) continue;
        reported = true;
        if (!ui.Report(e.GetText(), e.GetErrorNumber(), this)) break;
    }
    return reported;
}

bool ExceptionAccumulator::Report() {
    if (errors_.empty()) return false;
    InformationUI& ui = ErrorResolutionRegistry::Instance().GetInformationUI();
    const bool reported = ReportErrors(ui);
    if (reported) ui.SetTitle(Summary().c_str());
    return reported;
}

bool ExceptionAccumulator::ReportTo(InformationUI& ui) {
    ui.SetTitle(Summary().c_str());
    return ReportErrors(ui);
}

}  // namespace qv
