/*
 * Builds a row of four short digit fields with dots between them and copies their texts to and
 * from an IPv4Fields value, part by part in the same order.
 */
#include "ui/dialogs/IpAddressEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace qv::ui {

IpAddressEdit::IpAddressEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Digits only, none to three of them: an empty field passes, and so does 999, because the
    // range of a part is not judged here.
    auto* validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("part%1").arg(i));
        field->setValidator(validator);
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        layout->addWidget(field);
        fields_[i] = field;
    }
    layout->addStretch();
    // Giving the focus to the whole control, as a form label's shortcut does, lands in the first
    // part.
    setFocusProxy(fields_[0]);
}

void IpAddressEdit::SetFields(const IPv4Fields& fields) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setText(QString::fromStdString(fields[i]));
    }
}

IPv4Fields IpAddressEdit::Fields() const {
    IPv4Fields fields;
    for (std::size_t i = 0; i < fields_.size(); ++i) fields[i] = fields_[i]->text().toStdString();
    return fields;
}

}  // namespace qv::ui
