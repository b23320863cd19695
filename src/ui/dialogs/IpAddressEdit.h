#pragma once
// The four-field IPv4 address control of the link dialogs. Each field takes
// up to three digits; an absent address shows four empty fields.

#include <QWidget>
#include <array>

#include "ui/dialogs/logic/IPv4Text.h"

class QLineEdit;

namespace qv::ui {

class IpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget* parent = nullptr);

    void SetFields(const IPv4Fields& fields);
    IPv4Fields Fields() const;
    // The field widgets, first part first (tests type into them).
    QLineEdit* Field(int index) const { return fields_.at(static_cast<std::size_t>(index)); }

private:
    std::array<QLineEdit*, 4> fields_{};
};

}  // namespace qv::ui
