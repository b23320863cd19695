#pragma once
#include <QDialog>
#include <QStatusBar>
#include <QString>
#include <vector>

class QLabel;

namespace qv {
class ZoViewHint;
}

namespace qv::ui {

// The standard status bar's id.
inline constexpr int kStatusBarId = 59393;

// A status bar of panes: pane 0 is the message pane (it takes the free
// width), the others keep the width of their text. Pane texts are plain.
class MessageBar : public QStatusBar {
public:
    // One pane per text after the message pane.
    explicit MessageBar(const std::vector<QString>& indicatorTexts, QWidget* parent = nullptr);

    int PaneCount() const { return static_cast<int>(panes_.size()); }
    QString PaneText(int pane) const;
    void SetPaneText(int pane, const QString& text);
    // The pane's rectangle in the bar's coordinates; empty for no pane.
    QRect PaneRect(int pane) const;

private:
    std::vector<QLabel*> panes_;
};

// A window with a status bar of its own for progress bars.
class IMessageBarOwner {
public:
    virtual ~IMessageBarOwner() = default;
    virtual MessageBar* GetMessageBar() = 0;
};

// A dialog the document tells about model changes. It has no status bar of
// its own unless a derived dialog gives one.
class ZoDialogView : public QDialog, public IMessageBarOwner {
public:
    using QDialog::QDialog;
    MessageBar* GetMessageBar() override { return nullptr; }
    // A change of the model; hint is the document's hint number.
    virtual void UpdateFromHint(int /*hint*/, const ZoViewHint* /*detail*/) {}
};

}  // namespace qv::ui
