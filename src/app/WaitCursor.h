#pragma once
#include "app/AppPorts.h"

namespace qv {

// The main window's wait cursor for the life of the object.
class WaitCursor {
public:
    explicit WaitCursor(IFrame& frame) : frame_(frame) { frame_.BeginWaitCursor(); }
    ~WaitCursor() { frame_.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    IFrame& frame_;
};

}  // namespace qv
