#pragma once
#include <cstdint>
#include <memory>

#include "foundation/QvError.h"

namespace qv {

// An error with the context it happened in and the strategies of its guided
// and automatic repairs. Owns the error it wraps and answers for it.
class ERError : public QvException {
public:
    ERError(QvError&& error, ERContext context, ERStrategy autoRepair, ERStrategy guideRepair);

    void DisplayHelp() override { error_->DisplayHelp(); }
    // Resolve with the auto-repair strategy and ERFlag_AutoRepair, unless the
    // strategy is ERStrategy_None.
    void AutoRepair() override;
    // Resolve with the guide-repair strategy and ERFlag_GuideRepair, unless
    // the strategy is ERStrategy_None.
    void GuideRepair() override;

    const char* GetText() const override { return error_->GetText(); }
    std::int32_t GetLocationCode() const override { return error_->GetLocationCode(); }
    // The guide-repair strategy for 16, the auto-repair strategy for 32, the
    // wrapped error's answer for any other flag.
    ERStrategy GetStrategy(std::int32_t flag) const override;
    std::uint32_t GetErrorNumber() const override { return error_->GetErrorNumber(); }
    std::int32_t GetErrorClass() const override { return error_->GetErrorClass(); }
    std::int32_t GetRating() const override { return error_->GetRating(); }
    // Context and strategies, then the wrapped error's own properties.
    void AddProperties(PropertyList& list) const override;
    QV_ERROR_MOVE_TO_HEAP(ERError)

    QvError& GetError() { return *error_; }
    const QvError& GetError() const { return *error_; }
    ERContext GetContext() const { return context_; }
    // Answers the previous context.
    ERContext SetContext(ERContext context);
    // Answers what GetStrategy answered for the flag before; flags other than
    // 16 and 32 go to the wrapped error.
    ERStrategy SetStrategy(std::int32_t flag, ERStrategy strategy);

private:
    void Repair(ERStrategy strategy, std::int32_t flag);

    std::unique_ptr<QvError> error_;
    ERContext context_;
    ERStrategy autoRepair_;
    ERStrategy guideRepair_;
};

}  // namespace qv
