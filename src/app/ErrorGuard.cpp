/*
 * Turns an exception that escapes a callback into a message box and a false result, trying the
 * handlers from the most specific to the catch-all.
 */
#include "app/ErrorGuard.h"

#include <exception>

#include "app/AppPorts.h"
#include "app/DocumentTexts.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"

namespace qv {

bool RunInErrorGuard(IPrompt& prompt, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const OperationCancelled&) {
        // Rethrown ahead of the handlers below, because the catch-all would show a cancellation as
        // an error.
        throw;
    } catch (const QvException& e) {
        prompt.Message(e.GetText(), PromptIcon::None, DocText::kApplicationError);
    } catch (const std::exception& e) {
        prompt.Message(e.what(), PromptIcon::None, DocText::kApplicationError);
    } catch (...) {
        prompt.Message(DocText::kAnomalousException, PromptIcon::None, DocText::kApplicationError);
    }
    return false;
}

}  // namespace qv
