#pragma once
#include <optional>

namespace qv {

// Control ids and icons of the Getting Started dialog.
namespace getting_started_id {
inline constexpr int kClose = 1;
inline constexpr int kDoNotShow = 1244;
inline constexpr int kOpen = 1247;
inline constexpr int kDiscover = 1248;
inline constexpr int kCommonTasks = 1249;
inline constexpr int kOpenIcon = 129;
inline constexpr int kDiscoverIcon = 234;
inline constexpr int kCommonTasksIcon = 239;
}  // namespace getting_started_id

// The first steps the dialog offers.
enum class GettingStartedChoice { None = -1, OpenFile = 0, Discover = 1, CommonTasks = 2 };

// A rectangle in screen coordinates.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// The Getting Started dialog without its window.
class GettingStartedModel {
public:
    // The check box starts ticked exactly when the dialog is not to show at
    // start-up.
    explicit GettingStartedModel(bool showAtStartup) : doNotShow_(!showAtStartup) {}

    void OnDoNotShowClicked(bool checked) { doNotShow_ = checked; }
    // The three step buttons choose and close; "Close" closes with no choice.
    void OnButton(int controlId);
    void OnEscape() { closed_ = true; accepted_ = false; }

    bool IsClosed() const { return closed_; }
    bool IsAccepted() const { return accepted_; }
    GettingStartedChoice Choice() const { return choice_; }
    bool DoNotShow() const { return doNotShow_; }
    // The value of ShowGettingStartedDlg to store: set after an OK close
    // only.
    std::optional<bool> ShowAtStartupToStore() const;

    // A control's tool tip, or null: none for controls without one or when
    // tool tips are off.
    static const char* ToolTip(int controlId, bool showToolTips);
    // The dialog keeps its size; its centre goes to a quarter of the parent's
    // width and half its height.
    static ScreenRect Place(const ScreenRect& parentClient, int width, int height);

private:
    bool doNotShow_;
    bool closed_ = false;
    bool accepted_ = false;
    GettingStartedChoice choice_ = GettingStartedChoice::None;
};

// What follows the dialog's choice.
enum class GettingStartedAction { Nothing, OpenFile, Discover, RefuseDiscover, ShowCommonTasks };

// From the Help menu a discovery needs an empty model (else the refusal box);
// the start-up showing discovers without that test.
GettingStartedAction ActionForChoice(GettingStartedChoice choice, bool fromMenu, bool modelEmpty);

}  // namespace qv
