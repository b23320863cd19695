#include "ui/framework/ByteLimitedEdit.h"

#include <QLineEdit>
#include <QValidator>

namespace qv::ui {
namespace {

// The edit's children, of which the validators it owns: one that is no
// longer used goes.
void Discard(QLineEdit& edit, const QValidator* validator) {
    for (QObject* child : edit.children()) {
        if (child == validator) child->deleteLater();
    }
}

class ByteLimitValidator final : public QValidator {
public:
    ByteLimitValidator(std::size_t maxBytes, QObject* parent)
        : QValidator(parent), maxBytes_(maxBytes) {}

    std::size_t Limit() const { return maxBytes_; }

    // A text beyond the limit loses the characters just typed or pasted
    // (those before the cursor) until it fits, so that the typing stops
    // there; a text set beyond it (a name stored before) is cut at its end.
    State validate(QString& input, int& pos) const override {
        while (!Fits(input) && pos > 0) {
            const int width = CharacterWidth(input, pos);
            input.remove(pos - width, width);
            pos -= width;
        }
        while (!Fits(input)) input.chop(CharacterWidth(input, static_cast<int>(input.size())));
        return Acceptable;
    }

private:
    bool Fits(const QString& text) const {
        return static_cast<std::size_t>(text.toUtf8().size()) <= maxBytes_;
    }
    // The UTF-16 units of the character that ends at end: two for a letter
    // beyond the first plane.
    static int CharacterWidth(const QString& text, int end) {
        return end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate()
                   ? 2
                   : 1;
    }

    std::size_t maxBytes_;
};

}  // namespace

void LimitToBytes(QLineEdit& edit, std::size_t maxBytes) {
    const QValidator* current = edit.validator();
    auto* own = dynamic_cast<const ByteLimitValidator*>(current);
    if (maxBytes == 0) {
        if (own == nullptr) return;
        edit.setValidator(nullptr);
        Discard(edit, own);
        return;
    }
    // A character takes at least one UTF-16 unit and one byte: Qt's limit
    // cuts a pasted text no later than the bytes would.
    edit.setMaxLength(static_cast<int>(maxBytes));
    if (current != nullptr && own == nullptr) return;
    // The forms render their state often: a validator of the same limit stays.
    if (own != nullptr && own->Limit() == maxBytes) return;
    edit.setValidator(new ByteLimitValidator(maxBytes, &edit));
    Discard(edit, own);
}

}  // namespace qv::ui
