#pragma once
// The configure request layer: a link scope like QvNetQuery, with the
// requests that write to devices.

#include "devices/requests/QvNetQuery.h"

namespace qv {

class QvNetConfigurator : public QvNetQuery {
public:
    QvNetConfigurator() = default;
};

}  // namespace qv
