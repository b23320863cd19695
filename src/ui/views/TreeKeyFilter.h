#pragma once
#include <QObject>
#include <cstdint>
#include <functional>

class QKeyEvent;

namespace qv::ui {

// Takes Tab, Shift+Tab and Ctrl+Tab from a tree before Qt uses them to move
// the focus, and hands them on as the commands "Next Item", "Previous Item"
// and "Next Tab". Other keys pass. A tree that edits a label keeps its keys
// (they go to the editor, not to the tree).
class TreeKeyFilter : public QObject {
public:
    using Invoke = std::function<void(std::uint32_t id)>;

    explicit TreeKeyFilter(Invoke invoke, QObject* parent = nullptr);

    // The command of the key; 0 for none.
    static std::uint32_t CommandOf(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Invoke invoke_;
};

}  // namespace qv::ui
