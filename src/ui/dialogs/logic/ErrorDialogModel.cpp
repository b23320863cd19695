/*
 * Keeps the list of reported errors behind the error dialog and turns the user's events into calls
 * on the recovery object that came with a report. Report fills the rows and remembers that object;
 * choosing a row asks it, when it is an accumulator, which strategies apply, and ButtonState
 * combines that answer with the shown mask. The strategy handlers pass no error number along, so
 * they depend on the row chosen before. A QvException thrown by a selection or a strategy ends in
 * a prompt box. Free functions beside the model format one error's details and compute the control
 * positions.
 */
#include "ui/dialogs/logic/ErrorDialogModel.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "app/AppPorts.h"
#include "foundation/AtomicFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/InformationUI.h"
#include "foundation/QvError.h"
#include "foundation/StateFiles.h"
#include "ui/dialogs/logic/UiTexts.h"

namespace qv {

namespace {

// "ErrorClass_VMError" -> "VMError".
std::string WithoutPrefix(const char* name) {
    // The name must not be null, since a std::string is built from it. Only the first underscore
    // splits: "A_B_C" gives "B_C", and a name without one comes back whole.
    std::string text = name;
    const auto underscore = text.find('_');
    return underscore == std::string::npos ? text : text.substr(underscore + 1);
}

std::string StrategyName(const QvException& error, std::int32_t kind) {
    return WithoutPrefix(ERStrategyText(error.GetStrategy(kind)));
}

std::string Digits(const std::string& digits, std::size_t from, std::size_t count) {
    // A short number simply has no digits at the later places: with "12" the file part, which
    // starts at 2, is empty. Without this test substr would throw for a start beyond the end.
    if (from >= digits.size()) return {};
    return digits.substr(from, count);
}

}  // namespace

std::string FormatErrorNumber(std::uint32_t number) { return fmt::format("0x{:08x}", number); }

std::vector<ErrorDetailField> ErrorDetailFields(const QvException& error) {
    namespace t = ui_text;
    // The location code packs its parts as decimal digits: two single version digits, three for
    // the file, the rest for the line. 1234567 gives "1", "2", "345" and "67". Zero means no
    // location, so the four parts read as unknown while the source number still shows "0".
    const std::int32_t location = error.GetLocationCode();
    const std::string digits = std::to_string(location);
    const bool known = location != 0;
    // Type and instance are cut from the error number: bits 8 to 23 and the low byte, both shown
    // in decimal. 0x00010203 gives type 258 and instance 3; the top byte goes into neither.
    const std::uint32_t number = error.GetErrorNumber();
    return {
        {11382, t::kDetailAutoRepair, StrategyName(error, ERFlag_AutoRepair)},
        {11385, t::kDetailDisplayHelp, StrategyName(error, ERFlag_DisplayHelp)},
        {11383, t::kDetailGuideRepair, StrategyName(error, ERFlag_GuideRepair)},
        {11386, t::kDetailErrorClass, WithoutPrefix(ErrorClassText(error.GetErrorClass()))},
        {11384, t::kDetailSeverity, WithoutPrefix(ErrorRatingText(error.GetRating()))},
        {11390, t::kDetailUniqueNumber, FormatErrorNumber(number)},
        {11006, t::kDetailSummary, error.GetText() ? error.GetText() : ""},
        {11389, t::kDetailSourceNumber, digits},
        {11010, t::kDetailVersion, known ? Digits(digits, 0, 1) : t::kUnknown},
        {11011, t::kDetailVersion, known ? Digits(digits, 1, 1) : t::kUnknown},
        {11008, t::kDetailFile, known ? Digits(digits, 2, 3) : t::kUnknown},
        {11009, t::kDetailLine, known ? Digits(digits, 5, std::string::npos) : t::kUnknown},
        {11387, t::kDetailErrorType, std::to_string((number >> 8) & 0xFFFFu)},
        {11388, t::kDetailErrorInstance, std::to_string(number & 0xFFu)},
        {11391, t::kDetailErrorContext, t::kUnknown},
    };
}

std::vector<ControlRect> ErrorDialogLayout(int clientWidth, int clientHeight, int buttonWidth,
                                           int buttonHeight) {
    namespace id = error_dialog_id;
    constexpr int kGap = ErrorDialogModel::kMargin;
    constexpr int kRow = ErrorDialogModel::kButtonRowHeight;
    // Clamped at zero so that a very small window never yields a negative list size.
    const int listHeight = std::max(0, clientHeight - kGap - kRow);
    std::vector<ControlRect> rects;
    rects.push_back({id::kList, kGap, kGap, std::max(0, clientWidth - 2 * kGap), listHeight});
    const int top = kGap + listHeight + kGap;
    // The margin that centres a button in the row's height also serves as the first button's left
    // inset. With a 700 by 300 client area and 80 by 24 buttons, the list is 245 high, the buttons
    // sit at y 255, m is 13 and the left group starts at x 13, 98, 183 and 268.
    const int m = (kRow - buttonHeight) / 2;
    int x = m;
    for (int button : {id::kTellMeMore, id::kGuideMe, id::kAutoRepair, id::kDebugDetails}) {
        rects.push_back({button, x, top, buttonWidth, buttonHeight});
        x += buttonWidth + kGap;
    }
    // The right group is laid out from the edge inwards, so the first id is the rightmost: in the
    // same example Hide lands at 602, Finished at 517 and Copy to File at 432.
    x = clientWidth - (m + kGap);
    for (int button : {id::kHide, id::kFinished, id::kCopyToFile}) {
        x -= buttonWidth;
        rects.push_back({button, x, top, buttonWidth, buttonHeight});
        x -= kGap;
    }
    return rects;
}

// The prompt is kept by reference and has to outlive the model.
ErrorDialogModel::ErrorDialogModel(bool errorServices, IPrompt& prompt)
    : errorServices_(errorServices), prompt_(prompt), title_(ui_text::kErrorDialogTitle) {}

namespace {

// A reported text's place by the rating it starts with: panics first, texts
// without a rating last.
int SeverityRankOf(const std::string& text) {
    // Tries each rating's prefix from the most severe down; the rank is the distance from panic,
    // so a lower rank sorts nearer the top.
    for (std::int32_t rating = ErrorRating_Panic; rating >= ErrorRating_Warning; --rating) {
        if (text.rfind(RatingPrefix(rating), 0) == 0) return ErrorRating_Panic - rating;
    }
    return ErrorRating_Panic;
}

}  // namespace

bool ErrorDialogModel::Report(const char* text, std::uint32_t number, ErrorRecovery* recovery) {
    if (text == nullptr) return false;
    const bool listed = std::any_of(rows_.begin(), rows_.end(),
                                    [number](const Row& row) { return row.number == number; });
    // A repeated number counts as handled but changes nothing: the first text stays, the recovery
    // object is not replaced and the window is not raised again.
    if (listed) return true;
    // The most severe first, each kind in the order it came: a report that
    // follows another still puts its errors before the other's warnings.
    const int rank = SeverityRankOf(text);
    // Inserting before the first row of a strictly greater rank keeps the rows sorted and places a
    // new error after its equals. The search relies on the rows being in rank order already, so
    // they must not be added any other way.
    const auto after = std::find_if(rows_.begin(), rows_.end(), [rank](const Row& row) {
        return SeverityRankOf(row.synopsis) > rank;
    });
    rows_.insert(after, Row{number, FormatErrorNumber(number), text});
    // A report without a recovery object leaves the earlier one in use.
    if (recovery != nullptr) recovery_ = recovery;
    visible_ = true;
    raise_ = true;
    return true;
}

void ErrorDialogModel::PrependTitle(const char* text) {
    if (text == nullptr) return;
    title_ = text + title_;
    visible_ = true;
}

void ErrorDialogModel::SetTitle(const char* text) {
    if (text == nullptr) return;
    title_ = text;
    visible_ = true;
}

void ErrorDialogModel::AppendTitle(const char* text) {
    if (text == nullptr) return;
    title_ += text;
    visible_ = true;
}

ExceptionAccumulator* ErrorDialogModel::Accumulator() const {
    // Null both when no report brought a recovery object and when the object is of another kind;
    // callers then skip the accumulator's part.
    return dynamic_cast<ExceptionAccumulator*>(recovery_);
}

void ErrorDialogModel::Clear() {
    // The accumulator is emptied first because the rows supply the numbers to remove. The catch
    // sits inside the loop so that one number it rejects does not keep the others from being
    // removed.
    if (ExceptionAccumulator* errors = Accumulator()) {
        for (const Row& row : rows_) {
            try {
                errors->Remove(row.number);
            } catch (QvException&) {
                // an error the accumulator no longer holds
            }
        }
    }
    rows_.clear();
    selectedRow_ = -1;
    title_ = ui_text::kErrorDialogClearedTitle;
    visible_ = false;
}

void ErrorDialogModel::ShowButtonsByMask(std::int32_t mask) {
    shownMask_ = mask;
    EnableByMask(0);
}

void ErrorDialogModel::EnableByMask(std::int32_t mask) {
    enabledMask_ = mask;
    // Details depend on the selection as well as the mask, so selectedRow_ has to be up to date
    // before this is called. A chosen row keeps them enabled even with a mask of 0.
    detailsEnabled_ = selectedRow_ >= 0 || mask != 0;
}

void ErrorDialogModel::OnShown() {
    // The selection goes first; otherwise EnableByMask would still find a row and leave the
    // details enabled.
    selectedRow_ = -1;
    EnableByMask(0);
}

void ErrorDialogModel::OnRowSelected(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        selectedRow_ = -1;
        return;
    }
    selectedRow_ = row;
    ExceptionAccumulator* errors = Accumulator();
    if (!errorServices_ || errors == nullptr) return;
    try {
        // Select answers the mask of strategies for this error, which replaces the one of the row
        // chosen before.
        EnableByMask(errors->Select(rows_[static_cast<std::size_t>(row)].number));
    } catch (QvException& error) {
        prompt_.Message(error.GetText(), PromptIcon::Error, ui_text::kErrorServicesError);
    }
}

void ErrorDialogModel::RunStrategy(void (ErrorRecovery::*strategy)()) {
    // The shared path of the three strategy buttons: without a recovery object or with error
    // services off, a click does nothing.
    if (recovery_ == nullptr || !errorServices_) return;
    try {
        (recovery_->*strategy)();
    } catch (QvException& error) {
        prompt_.Message(error.GetText(), PromptIcon::Error, ui_text::kErrorServicesError);
    }
}

void ErrorDialogModel::OnTellMeMore() { RunStrategy(&ErrorRecovery::DisplayHelp); }
void ErrorDialogModel::OnGuideMe() { RunStrategy(&ErrorRecovery::GuideRepair); }
void ErrorDialogModel::OnAutoRepair() { RunStrategy(&ErrorRecovery::AutoRepair); }

void ErrorDialogModel::OnDebugDetails(InformationUI& ui) {
    if (recovery_ == nullptr || !errorServices_) return;
    try {
        recovery_->ShowDetails(ui);
    } catch (QvException& error) {
        prompt_.Message(error.GetText(), PromptIcon::Error, ui_text::kErrorServicesError);
    }
}

std::string ErrorDialogModel::ReportText() const {
    std::string text = ui_text::kReportHeader;
    for (const Row& row : rows_) {
        std::string synopsis = row.synopsis;
        // Line breaks inside a synopsis are dropped, not replaced by blanks, so each error stays
        // on one line: "a\nb" is written as "ab".
        std::erase(synopsis, '\n');
        text += "\n" + row.numberText + " \t" + synopsis;
    }
    return text;
}

std::filesystem::path ErrorDialogModel::DefaultReportFile() {
    return StateFilePath(ui_text::kReportFileName);
}

bool ErrorDialogModel::OnCopyToFile(const std::filesystem::path& file) {
    // DefaultReportFile may answer an empty path, which is told to the user before any writing
    // starts.
    if (file.empty()) {
        prompt_.Message(ui_text::kNoReportFolder, PromptIcon::Error, ui_text::kCopyFailed);
        return false;
    }
    const std::string text = ReportText();
    // Written 0600 and never through a link: the list may name devices. The
    // file appears whole or not at all (a pipe or a device there is written
    // as it stands, a socket refused).
    std::error_code ignored;
    // Stays empty on success; the message and the answer below both hang on it.
    std::string reason;
    if (std::filesystem::is_symlink(file, ignored)) {
        reason = "a link, which is not followed here";
    } else {
        FileWriteFailure failure;
        // A non-empty answer from the writer is the failure case, and only then is the reason
        // read.
        if (!WriteFileAtomically(file, text, /*secret=*/true, SystemFileWriteSteps(), &failure)
                 .empty()) {
            reason = failure.Reason();
        }
    }
    if (reason.empty()) {
        prompt_.Message(ui_text::kDataCopiedTo + file.string(), PromptIcon::None,
                        ui_text::kCopyComplete);
    } else {
        prompt_.Message(ui_text::kCopyFailedTo + file.string() + " (" + reason + ")",
                        PromptIcon::Error, ui_text::kCopyFailed);
    }
    return reason.empty();
}

void ErrorDialogModel::OnFinished() {
    Clear();
    visible_ = false;
}

ErrorDialogModel::Button ErrorDialogModel::ButtonState(int controlId) const {
    namespace id = error_dialog_id;
    auto byMask = [this](std::int32_t bit) {
        // Shown and enabled are separate bits: with a shown mask of 8 and an enabled mask of 0,
        // only the button for bit 8 appears, and it is disabled. Without error services all three
        // are hidden and disabled.
        return Button{errorServices_ && (shownMask_ & bit) != 0,
                      errorServices_ && (enabledMask_ & bit) != 0};
    };
    switch (controlId) {
        case id::kTellMeMore: return byMask(ERFlag_DisplayHelp);
        case id::kGuideMe: return byMask(ERFlag_GuideRepair);
        case id::kAutoRepair: return byMask(ERFlag_AutoRepair);
        // Reported as not visible whatever the masks say; only its enabled state varies.
        case id::kDebugDetails: return Button{false, detailsEnabled_};
        case id::kHide: return Button{true, hideEnabled_};
        default: return Button{true, true};
    }
}

}  // namespace qv
