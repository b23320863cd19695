#pragma once
// The rule of a name's length for the names the core builder is given: a
// file's names (and a device's, which come within it already). A name that
// the devices cannot hold (over kNameBytes bytes) is kept as its fitted start
// (FittedName), and a warning names the node and both forms, so that what the
// model shows is what it saves, sends and reads back. What the reading changed
// (a name or description fitted, a channel's name settled apart from another's)
// is an AlwaysReportedWarning: every open shows it, whatever the preference for
// warnings says. Two names that differ in the file but would be kept as one
// are never merged: the reading ends with an error naming both. A description
// is held to kDescriptionBytes the same way. Every way a file is opened
// (desktop, automation, batch runs) reads it through the core builder, so
// this is the one place of the rule.
//
// A name that passes costs no copy and no text: the kept name is a view of
// the given one, what names the node in a message is made only when one is
// said, and only names that the fitting could merge with another (those of
// kMergeableBytes bytes or more) are remembered.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/TypedText.h"

namespace qv {

class BuildErrors;

// What names a node in a message ("input channel 3 of the VM 'Studio'"): a
// call made only when a message is said. Borrows the callable, which must
// outlive it (a lambda at the call).
class NodeWhat {
public:
    template <class Make>
    NodeWhat(const Make& make)  // NOLINT(google-explicit-constructor): a lambda converts
        : object_(&make),
          call_([](const void* object) -> std::string {
              return (*static_cast<const Make*>(object))();
          }) {}
    NodeWhat(const char* text)  // NOLINT(google-explicit-constructor): a fixed text converts
        : object_(text), call_([](const void* object) {
              return std::string(static_cast<const char*>(object));
          }) {}

    std::string operator()() const { return call_(object_); }

private:
    const void* object_;
    std::string (*call_)(const void*);
};

class ReadNames {
public:
    // A set of names that must stay apart: the file's nodes (kNodes), or a
    // VM's channels of one direction or its presets (VMScope).
    using Scope = std::uint64_t;
    static constexpr Scope kNodes = 0;
    enum class VMNames : std::uint64_t { Sources = 1, Destinations = 2, Presets = 3 };
    static constexpr Scope VMScope(std::uint32_t vm, VMNames names) {
        return (std::uint64_t{vm} << 2) | static_cast<std::uint64_t>(names);
    }
    // The shortest name that the fitting can make one with another: a fitted
    // name ends at most three bytes short of kNameBytes (a cut character of
    // four bytes), and a shorter name is kept as it stands.
    static constexpr std::size_t kMergeableBytes = kNameBytes - 3;

    explicit ReadNames(BuildErrors& errors) : errors_(errors) {}
    ReadNames(const ReadNames&) = delete;
    ReadNames& operator=(const ReadNames&) = delete;

    // The name the model keeps for a node: whole, or its start fitted to
    // kNameBytes (a view of whole); what names the node in messages. A node
    // may stand in several scopes (a channel of both directions). Throws
    // ZCFParseError (unplaced, after an error naming both) when the kept name
    // is another name of the file's kept in one of the scopes.
    std::string_view Name(std::initializer_list<Scope> scopes, NodeWhat what,
                          std::string_view whole);

    // The kept name that a reference by name (a meta VM's constituent, the
    // enclosure of a signal set) finds in the scope: the name as written,
    // fitted. Nothing when a node of the scope is kept under that fitted name
    // but was given another: a reference finds only the node that the file
    // named as the reference writes it.
    std::optional<std::string_view> Reference(Scope scope, std::string_view written) const;

    // The description the model keeps (at most kDescriptionBytes bytes, a
    // view of whole), with a warning naming the node's description (what)
    // and its owner and both forms when it was longer.
    std::string_view Description(NodeWhat what, NodeWhat owner, std::string_view whole);

private:
    struct Key {
        Scope scope;
        std::string name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::string>()(key.name) ^ (key.scope * 0x9E3779B97F4A7C15ULL);
        }
    };

    BuildErrors& errors_;
    // The scope and a kept name of kMergeableBytes or more -> the name as the
    // file gave it.
    std::unordered_map<Key, std::string, KeyHash> kept_;
};

// The warning for a channel whose given name another channel of its VM and
// direction bore (the given name, what names the channel, the name it took):
// the file's reading and a device's discovery say it alike.
std::string ChannelRenamedText(std::string_view given, std::string_view what,
                               std::string_view kept);

}  // namespace qv
