#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/QvError.h"

namespace qv {

class InformationUI;

// Owns the errors that a long operation collects, in the order they came,
// counts them by rating and reports them to an information UI. The UI selects
// an error by number and drives its recovery through the accumulator, which
// passes each recovery operation on to the selected error. Used by one thread
// at a time.
//
// The counts are kept as errors come and go, so that counting (all errors or
// those of one rating) costs the same however many errors are held: a long
// run counts before and after each of its steps while the warnings of a
// whole facility's validation are held.
class ExceptionAccumulator : public ErrorRecovery {
public:
    ExceptionAccumulator() = default;
    ExceptionAccumulator(const ExceptionAccumulator&) = delete;
    ExceptionAccumulator& operator=(const ExceptionAccumulator&) = delete;
    // The errors, their counts and the selection move over; the source is
    // left empty without a selection.
    ExceptionAccumulator(ExceptionAccumulator&& other) noexcept;
    ExceptionAccumulator& operator=(ExceptionAccumulator&& other) noexcept;
    ~ExceptionAccumulator() override = default;

    // The selected error's operations; without a selection they raise
    // ERException type 5.
    void ShowDetails(InformationUI& ui) override;
    void DisplayHelp() override;
    void AutoRepair() override;
    void GuideRepair() override;

    // Takes the error over (null is ignored).
    void Add(std::unique_ptr<QvException> error);
    // Moves the error in, keeping its dynamic type: catch (QvError& e) { Add(std::move(e)); }
    void Add(QvException&& error) { Add(std::move(error).MoveToHeap()); }

    // Takes over the other's errors after its own, in their order; the other
    // is left empty without a selection, this one keeps its selection.
    void Append(ExceptionAccumulator&& other);

    // Rating 0: all held errors; otherwise the QvErrors of that rating.
    int Count(std::int32_t rating = 0) const;
    void Clear();
    bool IsEmpty() const { return errors_.empty(); }
    const std::vector<std::unique_ptr<QvException>>& Errors() const { return errors_; }

    // True when some held error is exactly of class T (not a subclass).
    template <class T>
    bool Contains() const {
        return Contains(typeid(T));
    }
    bool Contains(const std::type_info& type) const;

    // The recovery flags of the first error with that number: ERFlag_DisplayHelp,
    // plus ERFlag_GuideRepair and ERFlag_AutoRepair where its strategy for them
    // is not ERStrategy_None. None held raises ERException type 5.
    std::int32_t GetStrategies(std::uint32_t errorNumber) const;
    // Selects the first error with that number and answers its flags; none
    // held raises ERException type 5 and keeps the selection.
    std::int32_t Select(std::uint32_t errorNumber);
    // Removes every error with that number (answers true); none held raises
    // ERException type 5. Removing the selected error ends the selection.
    bool Remove(std::uint32_t errorNumber);
    const QvException* GetSelected() const { return selected_; }

    // The held QvErrors by rating, in order; other ratings are left out. The
    // accumulator keeps them.
    void SplitByRating(std::vector<const QvError*>& panics, std::vector<const QvError*>& alarms,
                       std::vector<const QvError*>& errors,
                       std::vector<const QvError*>& warnings) const;
    // " 2 Errors / 1 Warning": counts of errors, warnings, panics and alarms
    // after one blank; the single blank when none is rated.
    std::string Summary() const;

    // The held errors as every list of findings shows them: the most severe
    // first (panics, alarms, errors, warnings, then errors of no rating),
    // each kind in the order they came. The accumulator keeps them.
    std::vector<const QvException*> BySeverity() const;

    // Reports each error whose rating 1-4 the registry's options let through,
    // and every AlwaysReportedWarning, the most severe first (each kind in
    // the order they came), until the UI answers false; true when something
    // was reported.
    bool ReportErrors(InformationUI& ui);
    // Reports to the information UI of the registry's current display context
    // (none raises ERException type 12) and sets its title to the summary when
    // something was reported. An empty accumulator answers false at once.
    bool Report();
    // Sets the UI's title to the summary, then reports to it.
    bool ReportTo(InformationUI& ui);

private:
    QvException& Selected() const;
    QvException* Find(std::uint32_t errorNumber) const;
    // The rating the error counts under: a QvError's rating, nothing for
    // other errors (they count only among all).
    static std::optional<std::int32_t> CountedRating(const QvException& error);
    void Counted(const QvException& error, int change);

    std::vector<std::unique_ptr<QvException>> errors_;
    // The held QvErrors by rating. A QvError's rating is settled when it is
    // made, so the rating an error was counted under on the way in is the
    // one it is taken off under on the way out.
    std::map<std::int32_t, int> ratingCounts_;
    // The selected error itself, so that removing others does not move the
    // selection to a neighbour.
    QvException* selected_ = nullptr;
};

}  // namespace qv
