#pragma once

namespace qv {

// Thrown by a progress object once the person cancelled the long operation it
// reports on, and again at every later progress call. It derives from neither
// std::exception nor QvException, so that only a catch-all can stop it; every
// catch-all on the path of a device operation rethrows it:
//
//     } catch (const OperationCancelled&) {
//         throw;
//     } catch (...) {
//         ...
//     }
//
// The thread that runs the operation catches it at the top and ends the run.
class OperationCancelled {};

}  // namespace qv
