/*
 * Gives an error its own repair strategies and routes a repair to a resolution object. A repair
 * with a strategy asks the registry for a resolution by strategy and flag and runs it on the
 * wrapper itself, so the resolution also sees the context and strategies kept here.
 */
#include "foundation/ERError.h"

#include <utility>

#include "foundation/ErrorResolution.h"

namespace qv {

// The cast is unchecked: it relies on MoveToHeap of a QvError giving back a QvError.
ERError::ERError(QvError&& error, ERContext context, ERStrategy autoRepair, ERStrategy guideRepair)
    : error_(static_cast<QvError*>(std::move(error).MoveToHeap().release())),
      context_(context),
      autoRepair_(autoRepair),
      guideRepair_(guideRepair) {}

void ERError::AutoRepair() {
    if (autoRepair_ != ERStrategy_None) Repair(autoRepair_, ERFlag_AutoRepair);
}

void ERError::GuideRepair() {
    if (guideRepair_ != ERStrategy_None) Repair(guideRepair_, ERFlag_GuideRepair);
}

void ERError::Repair(ERStrategy strategy, std::int32_t flag) {
    // The registry adds the current display context to the flag: 32 under context 136 is looked up
    // as 168. It throws when nothing is mapped there; the null check below covers a factory that
    // answers null.
    std::unique_ptr<ErrorResolution> resolution =
        ErrorResolutionRegistry::Instance().GetResolution(strategy, flag);
    if (!resolution) throw ERException(ErrorType_Unknown, 0);
    resolution->Resolve(*this);
}

ERStrategy ERError::GetStrategy(std::int32_t flag) const {
    switch (flag) {
        case ERFlag_GuideRepair:
            return guideRepair_;
        case ERFlag_AutoRepair:
            return autoRepair_;
        default:
            return error_->GetStrategy(flag);
    }
}

ERStrategy ERError::SetStrategy(std::int32_t flag, ERStrategy strategy) {
    switch (flag) {
        case ERFlag_GuideRepair:
            return std::exchange(guideRepair_, strategy);
        case ERFlag_AutoRepair:
            return std::exchange(autoRepair_, strategy);
        default:
            return error_->SetStrategy(flag, strategy);
    }
}

ERContext ERError::SetContext(ERContext context) { return std::exchange(context_, context); }

void ERError::AddProperties(PropertyList& list) const {
    list.emplace_back("Error Recovery Context", ERContextText(context_));
    list.emplace_back("Auto Repair Strategy", ERStrategyText(autoRepair_));
    list.emplace_back("Guide Repair Strategy", ERStrategyText(guideRepair_));
    error_->AddProperties(list);
}

}  // namespace qv
