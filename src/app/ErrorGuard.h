#pragma once
#include <functional>

namespace qv {

class IPrompt;

// Runs the body; an error it raises is shown in a box captioned "Application
// Error" and the answer is false. A cancelled operation passes through.
bool RunInErrorGuard(IPrompt& prompt, const std::function<void()>& body);

}  // namespace qv
