#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qv::ui {

// The splash picture shown over the main window while it comes up. It goes
// at the first of: its timer, a key press, a mouse-button press anywhere (that
// press is swallowed and never reaches its target), or another window (a
// box, a dialog) showing. It never shows over a box that is up.
class SplashWindow : public QWidget {
public:
    static constexpr int kDefaultTimeoutMs = 750;

    // Start-up allows it or not (batch and automation starts do not).
    static void Enable(bool enabled);
    static bool IsEnabled();
    // Shows it over the parent when enabled and none shows already.
    static void ShowOver(QWidget* parent, int timeoutMs = kDefaultTimeoutMs);
    // The one splash window, or null.
    static SplashWindow* Current();
    // Hides it and repaints its parent.
    static void HideSplash();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit SplashWindow(QWidget* parent);
    // Whether the widget is another window than the splash and its owner
    // (a box, a dialog): the splash makes way for it.
    bool CoversAWindow(QObject* watched) const;
    ~SplashWindow() override;

    QPointer<QWidget> owner_;
};

}  // namespace qv::ui
