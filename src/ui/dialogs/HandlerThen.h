#pragma once
// Slots for the dialogs' widgets: the logic's handler, then the form's
// rendering.

#include <type_traits>

namespace qv::ui {

// A slot running the handler with what the Qt signal carries (handlers that
// take nothing get nothing), then after().
template <class Handler, class After>
auto HandlerThen(Handler handler, After after) {
    return [handler, after](auto... args) {
        if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>) {
            handler(args...);
        } else {
            handler();
        }
        after();
    };
}

}  // namespace qv::ui
