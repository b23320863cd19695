#pragma once
// Keeps every dialog and box wide enough for its caption: a window manager
// elides a caption that does not fit ("QvT...saly"), so each dialog that
// shows is given at least the caption's width plus room for the frame's
// buttons; a message box is also given the width of its text's longest line
// (within the screen), so that it wraps only where the text breaks itself,
// and a text taller than the screen scrolls within it, the box's buttons in
// view.
// Installed on the application for the life of the desktop session.

#include <QObject>

class QWidget;

namespace qv::ui {

class WindowTitleRoom : public QObject {
public:
    // Room beside the caption for the frame's icon and buttons.
    static constexpr int kFrameButtonsRoom = 120;

    WindowTitleRoom();
    ~WindowTitleRoom() override;
    WindowTitleRoom(const WindowTitleRoom&) = delete;
    WindowTitleRoom& operator=(const WindowTitleRoom&) = delete;

    // The width a window needs for its caption.
    static int CaptionWidth(const QWidget& window);
    // Widens the dialog to it when it is narrower.
    static void MakeRoom(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qv::ui
