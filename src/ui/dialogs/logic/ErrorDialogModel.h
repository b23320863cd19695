#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class ErrorRecovery;
class ExceptionAccumulator;
class InformationUI;
class IPrompt;
class QvException;

// Control ids of the error dialog.
namespace error_dialog_id {
inline constexpr int kList = 1030;
inline constexpr int kTellMeMore = 1027;
inline constexpr int kGuideMe = 1028;
inline constexpr int kAutoRepair = 1029;
inline constexpr int kDebugDetails = 11031;
inline constexpr int kCopyToFile = 11032;
inline constexpr int kFinished = 1;
inline constexpr int kHide = 1026;
}  // namespace error_dialog_id

// "0x" and eight lower-case hexadecimal digits.
std::string FormatErrorNumber(std::uint32_t number);

// The fields of the error details dialog, by control id, in the dialog's
// order.
struct ErrorDetailField {
    int controlId = 0;
    const char* label = "";
    std::string value;
};
std::vector<ErrorDetailField> ErrorDetailFields(const QvException& error);

// A control's place in its dialog's client area, in pixels.
struct ControlRect {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ControlRect&) const = default;
};

// The error dialog's geometry for a client area: the list fills it less 5
// pixels at the left, top and right and the 50-pixel button row; every button
// has the size of "Tell Me More"; four buttons from the left, three from the
// right.
std::vector<ControlRect> ErrorDialogLayout(int clientWidth, int clientHeight, int buttonWidth,
                                           int buttonHeight);

// The error dialog without its window: the listed errors, the title, which
// buttons show and which are enabled, and what each button does. Boxes go
// through the prompt port. Lives on the UI thread.
class ErrorDialogModel {
public:
    struct Row {
        std::uint32_t number = 0;
        std::string numberText;
        std::string synopsis;
    };
    struct Button {
        bool visible = true;
        bool enabled = true;
    };

    // The button row's height in pixels, and the gap around the list.
    static constexpr int kButtonRowHeight = 50;
    static constexpr int kMargin = 5;
    static constexpr int kNumberColumnWidth = 75;
    // Bits of the buttons that error services show: display help, guide,
    // auto repair.
    static constexpr std::int32_t kInitialButtonMask = 8;

    ErrorDialogModel(bool errorServices, IPrompt& prompt);

    // InformationUI. Report answers false without a text; a listed number is
    // not listed twice.
    bool Report(const char* text, std::uint32_t number, ErrorRecovery* recovery);
    void PrependTitle(const char* text);
    void SetTitle(const char* text);
    void AppendTitle(const char* text);
    // Drops the listed errors from the accumulator, empties the list, sets
    // the title "Error Dialog" and hides.
    void Clear();

    // Which of the three strategy buttons show (display help 8, guide 16,
    // auto repair 32); all three are disabled until a row is chosen.
    void ShowButtonsByMask(std::int32_t mask);
    void SetHideButtonEnabled(bool enabled) { hideEnabled_ = enabled; }

    // Events.
    void OnShown();
    void OnRowSelected(int row);
    void OnTellMeMore();
    void OnGuideMe();
    void OnAutoRepair();
    // The selected error shows its details through the given UI.
    void OnDebugDetails(InformationUI& ui);
    // Writes the list to the file and says whether it could. Answers whether
    // it was written.
    bool OnCopyToFile(const std::filesystem::path& file);
    void OnFinished();
    void OnEscape() { visible_ = false; }
    void OnHide() { visible_ = !visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // The text "Copy to file" writes.
    std::string ReportText() const;
    // Where "Copy to file" writes: the program's state folder; empty when
    // there is none.
    static std::filesystem::path DefaultReportFile();

    // Render state.
    const std::string& Title() const { return title_; }
    const std::vector<Row>& Rows() const { return rows_; }
    int SelectedRow() const { return selectedRow_; }
    bool IsVisible() const { return visible_; }
    // Set by a report: the window comes to the top; reading it clears it.
    bool TakeRaiseRequest() { return std::exchange(raise_, false); }
    Button ButtonState(int controlId) const;
    bool HasErrorServices() const { return errorServices_; }

private:
    void RunStrategy(void (ErrorRecovery::*strategy)());
    void EnableByMask(std::int32_t mask);
    ExceptionAccumulator* Accumulator() const;

    bool errorServices_;
    IPrompt& prompt_;
    std::string title_;
    std::vector<Row> rows_;
    ErrorRecovery* recovery_ = nullptr;
    int selectedRow_ = -1;
    bool visible_ = false;
    bool raise_ = false;
    bool hideEnabled_ = true;
    std::int32_t shownMask_ = kInitialButtonMask;
    std::int32_t enabledMask_ = 0;
    bool detailsEnabled_ = false;
};

}  // namespace qv
