#pragma once
// The device operations of the key panels (push-button controllers) and of
// their keys: the single-bus mode of the LM-32, the key map, and the whole
// configure and discover of a panel.
//
// A key travels in one of two request families, chosen by the panel's
// product type: the legacy key-code requests (product types 1, 2 and 4: the
// JW controllers) or the key-class (functional binding) requests. The family
// of the last panel served is remembered, one cache for configuring and one
// for discovering, so that a panel is asked only when the address changes.
//
// Results: the panel operations answer true when no error of rating 2 was
// added while they ran and every step they ran succeeded.

#include <cstdint>

namespace qv {

class ExceptionAccumulator;
class PushbuttonController;
class QvProgress;
class RemapButton;

namespace key_ops {

// --- Keys -------------------------------------------------------------------------
// Sends one key of the panel at the address; a key that is not valid
// (RemapButton::IsValid) is not sent and answers false. Address 0 adds a
// QvCodingError and goes on. A device that is no key panel (class 2, type
// letter 'H'), or whose device information cannot be read, answers false and
// nothing is sent. Otherwise true once the request was sent: a device's
// refusal is left in errors.
bool ConfigureKey(RemapButton& key, ExceptionAccumulator& errors, std::uint32_t address);
// Reads one key back. Key-class requests: the key takes the class and values
// the device answers (made remappable) and answers whether it is valid.
// Legacy requests, by the key's class: an index key takes its channel and
// stays fixed, a VM key its VM. A failed read changes nothing and answers
// false.
bool DiscoverKey(RemapButton& key, ExceptionAccumulator& errors, std::uint32_t address);

// The request-family caches start again (tests only).
void ResetRequestModesForTesting();

// --- Panels -------------------------------------------------------------------------
// The LM-32's single-bus mode as monitor destinations: Noop clears both
// monitors (kind 1, then kind 0 only when the first was taken), Source sets
// monitor kind 0, Destination kind 1. Other panels send nothing (true).
bool ConfigureSingleBusMode(PushbuttonController& panel, ExceptionAccumulator& errors,
                            QvProgress& progress);
// Reads both monitors back and sets the mode: equal channels (neither set
// included) Noop, an output channel Source with the output monitor's VM, else
// Destination with the input monitor's VM. SetSBMode's range checks apply, so
// a channel without a VM leaves the mode and answers false.
bool DiscoverSingleBusMode(PushbuttonController& panel, ExceptionAccumulator& errors,
                           QvProgress& progress);
// Every key in key order, with progress; the LM-15 panels send nothing.
bool ConfigureAllButtons(PushbuttonController& panel, ExceptionAccumulator& errors,
                         QvProgress& progress);
// Every key in key order, one tick each, on every panel.
bool DiscoverAllButtons(PushbuttonController& panel, ExceptionAccumulator& errors,
                        QvProgress& progress);
// Single-bus mode, keys, name, and on the LM-15 panels a cache clear of every
// entry; every step runs whatever the earlier ones gave. A failed name
// download makes the answer false.
bool ConfigurePushbuttonController(PushbuttonController& panel, ExceptionAccumulator& errors,
                                   QvProgress& progress);
// Single-bus mode, then every key; the password is not read back.
bool DiscoverPushbuttonController(PushbuttonController& panel, ExceptionAccumulator& errors,
                                  QvProgress& progress);

}  // namespace key_ops
}  // namespace qv
