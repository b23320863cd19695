#pragma once
// The rule of a name's length for the names the core builder is given: a
// file's names (and a device's, which come within it already). A name that
// the devices cannot hold (over kNameBytes bytes) is kept as its fitted start
// (FittedName), and a warning names the node and both forms, so that what the
// model shows is what it saves, sends and reads back. What the reading changed
// (a name or description fitted, a channel's name taken for its default) is
// an AlwaysReportedWarning: every open shows it, whatever the preference for
// warnings says. Two names that differ
// in the file but would be kept as one are never merged: the reading ends with
// an error naming both. A description is held to kDescriptionBytes the same
// way. Every way a file is opened (desktop, automation, batch runs) reads it
// through the core builder, so this is the one place of the rule.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/TypedText.h"

namespace qv {

class BuildErrors;

class ReadNames {
public:
    explicit ReadNames(BuildErrors& errors) : errors_(errors) {}
    ReadNames(const ReadNames&) = delete;
    ReadNames& operator=(const ReadNames&) = delete;

    // The name the model keeps for a node; what names the node in messages
    // ("enclosure", "input channel 3 of the VM 'Studio'"). A scope is a set
    // of names that must stay apart (the file's nodes; a VM's channels of one
    // direction; a VM's presets); a node may stand in several (a channel of
    // both directions). Throws ZCFParseError (unplaced, after an error naming
    // both) when the kept name is another name of the file's kept in one of
    // the scopes.
    // repeated, when given, is the warning for a name that the file gives
    // twice in a scope (the whole name, what): the node then takes another
    // name, and the open says so.
    std::string Name(std::initializer_list<std::string_view> scopes, std::string_view what,
                     std::string_view whole, const char* repeated = nullptr);

    // The description the model keeps (at most kDescriptionBytes bytes),
    // with a warning naming the node and both forms when it was longer.
    std::string Description(std::string_view what, std::string_view owner,
                            std::string_view whole);

private:
    BuildErrors& errors_;
    // The scope and a kept name -> the name as the file gave it.
    std::unordered_map<std::string, std::string> kept_;
};

}  // namespace qv
