/*
 * Exercises RemapButton, a key with a list of allowed classes, one current class and values such
 * as channel, VM and presets. The state tables follow one path: build a key, fix it to a class
 * where the row asks for it, run a prepare step, then check the outcome against the row. Values
 * and ValuesOf turn the five settable values into one comparable object. The state lives in the
 * key itself except for the installed device layer, which is global and is put back by the test
 * that replaces it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/NodeDeviceOperations.h"
#include "model/RemapButton.h"
#include "model/ReportRecords.h"

namespace qv {
namespace {

using Classes = std::vector<ZoCoreKeyClass>;
using Prepare = std::function<void(RemapButton&)>;

constexpr ZoCoreKeyClass kRemapSource = ZoCoreKeyClass_Source;
constexpr ZoCoreKeyClass kRemapDestination = ZoCoreKeyClass_Destination;
constexpr ZoCoreKeyClass kVM = ZoCoreKeyClass_VirtualMatrix;
constexpr ZoCoreKeyClass kLocal = ZoCoreKeyClass_LocalPreset;
constexpr ZoCoreKeyClass kGlobal = ZoCoreKeyClass_GlobalPreset;
constexpr ZoCoreKeyClass kRemapNoop = ZoCoreKeyClass_Noop;
constexpr ZoCoreKeyClass kMacro = ZoCoreKeyClass_Macro;
constexpr ZoCoreKeyClass kSourceIndex = ZoCoreKeyClass_SourceIndex;
constexpr ZoCoreKeyClass kDestinationIndex = ZoCoreKeyClass_DestinationIndex;
constexpr ZoCoreKeyClass kLocalIndex = ZoCoreKeyClass_LocalPresetIndex;
constexpr ZoCoreKeyClass kBCS = ZoCoreKeyClass_BCSCommandString;
constexpr std::int32_t kNoVM = 0xFFFF;

// The values of a key that the setters change.
struct Values {
    // The defaults are those of a new key, so Values{} in the tables means that nothing is set.
    std::int32_t channel = 0;
    std::int32_t vm = kNoVM;
    std::int32_t globalPreset = 0;
    std::int32_t localPreset = 0;
    std::string command;
    bool operator==(const Values&) const = default;
};

// Lets a failed EXPECT_EQ print the values by name instead of as raw bytes. GoogleTest finds it by
// argument lookup, so it has to stay in the namespace of Values.
std::ostream& operator<<(std::ostream& out, const Values& v) {
    return out << "{channel " << v.channel << ", vm " << v.vm << ", global " << v.globalPreset
               << ", local " << v.localPreset << ", \"" << v.command << "\"}";
}

// The order must follow the members of Values. The first four have the same type, so two swapped
// getters would compile and only show up as odd test failures.
Values ValuesOf(const RemapButton& key) {
    return {key.GetChannel(), key.GetVM(), key.GetGlobalPreset(), key.GetLocalPreset(),
            key.GetCommandString()};
}

// A remappable key of every class but the index ones, in this order.
RemapButton PanelKey() { return RemapButton(Classes{kRemapSource, kRemapDestination, kVM, kRemapNoop}, 3, 0x21); }

// A key fixed to Source.
RemapButton FixedSourceKey() {
    RemapButton key(Classes{kRemapSource, kRemapDestination}, 3);
    // EXPECT and not ASSERT: an ASSERT leaves by a plain return, which does not compile in a
    // function that returns a key.
    EXPECT_TRUE(key.SetRemappable(false, kRemapSource));
    return key;
}

TEST(RemapButton, NewKeys) {
    const RemapButton single(kRemapDestination, 4, 0x17);
    EXPECT_EQ(single.GetKeyClass(), kRemapDestination);
    EXPECT_EQ(single.GetAllowedKeyClasses(), Classes{kRemapDestination});
    EXPECT_EQ(single.GetKeyNumber(), 4);
    EXPECT_EQ(single.GetLegacyKeyCode(), 0x17);
    EXPECT_EQ(ValuesOf(single), Values{});
    // Starts with a class the key does not have, so an unwanted write to the output argument would
    // be noticed.
    ZoCoreKeyClass fixed = kBCS;
    EXPECT_TRUE(single.IsRemappable(fixed));
    EXPECT_EQ(fixed, kBCS);  // only a fixed key gives its class

    const RemapButton listed(Classes{kVM, kRemapSource}, 9);
    EXPECT_EQ(listed.GetKeyClass(), kVM);
    EXPECT_EQ(listed.GetLegacyKeyCode(), 0);
    EXPECT_EQ(listed.GetAllowedKeyClasses(), (Classes{kVM, kRemapSource}));

    // An empty list offers no first class to select, so the constructor refuses it as a coding
    // error.
    EXPECT_THROW(RemapButton(Classes{}, 1), QvCodingError);
}

// Asking for the current class changes nothing, another allowed class clears the values, and a
// class outside the list is refused with the key untouched. The preset classes are the exception:
// when not in the list, they are accepted and give a macro key instead.
TEST(RemapButton, SetKeyClass) {
    struct Case {
        const char* what;
        Classes allowed;
        Prepare prepare;
        ZoCoreKeyClass wanted;
        bool accepted;
        ZoCoreKeyClass current;
        Classes allowedAfter;
        Values values;
    };
    const Prepare withChannel = [](RemapButton& k) {
        k.SetChannel(5);
        k.SetVM(2);
    };
    const Prepare nothing = [](RemapButton&) {};
    const Values channel5{5, 2, 0, 0, ""};
    // Each preset request outside the list appends its own kMacro, even when one is there: two
    // requests turn {source, destination} into a list ending in kMacro, kMacro, and {source,
    // macro, destination} gets a second one at the end. Where kGlobal itself is allowed, it is
    // selected as it is and the list does not grow.
    const std::vector<Case> cases = {
        {"current class keeps the values",
         {kRemapSource, kRemapDestination},
         withChannel,
         kRemapSource,
         true,
         kRemapSource,
         {kRemapSource, kRemapDestination},
         channel5},
        {"another class clears the values",
         {kRemapSource, kRemapDestination},
         withChannel,
         kRemapDestination,
         true,
         kRemapDestination,
         {kRemapSource, kRemapDestination},
         Values{}},
        {"a class not allowed",
         {kRemapSource, kRemapDestination},
         withChannel,
         kVM,
         false,
         kRemapSource,
         {kRemapSource, kRemapDestination},
         channel5},
        {"a single allowed class",
         {kRemapSource},
         withChannel,
         kRemapDestination,
         false,
         kRemapSource,
         {kRemapSource},
         channel5},
        {"a fixed key",
         {kRemapSource, kRemapDestination},
         [](RemapButton& k) {
             k.SetRemappable(false, kRemapSource);
             k.SetChannel(5);
             k.SetVM(2);
         },
         kRemapDestination,
         false,
         kRemapSource,
         {kRemapSource, kRemapDestination},
         channel5},
        {"a global preset becomes a macro",
         {kRemapSource, kRemapDestination},
         withChannel,
         kGlobal,
         true,
         kMacro,
         {kRemapSource, kRemapDestination, kMacro},
         Values{}},
        {"a local preset becomes a macro",
         {kRemapSource, kRemapDestination},
         nothing,
         kLocal,
         true,
         kMacro,
         {kRemapSource, kRemapDestination, kMacro},
         Values{}},
        {"twice: two macros, the first selected",
         {kRemapSource, kRemapDestination},
         [](RemapButton& k) { k.SetKeyClass(kGlobal); },
         kGlobal,
         true,
         kMacro,
         {kRemapSource, kRemapDestination, kMacro, kMacro},
         Values{}},
        {"an allowed preset class is taken as it is",
         {kRemapSource, kGlobal},
         nothing,
         kGlobal,
         true,
         kGlobal,
         {kRemapSource, kGlobal},
         Values{}},
        {"a macro already allowed",
         {kRemapSource, kMacro, kRemapDestination},
         nothing,
         kLocal,
         true,
         kMacro,
         {kRemapSource, kMacro, kRemapDestination, kMacro},
         Values{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemapButton key(c.allowed, 1);
        c.prepare(key);
        EXPECT_EQ(key.SetKeyClass(c.wanted), c.accepted);
        EXPECT_EQ(key.GetKeyClass(), c.current);
        EXPECT_EQ(key.GetAllowedKeyClasses(), c.allowedAfter);
        EXPECT_EQ(ValuesOf(key), c.values);
    }

    RemapButton key(Classes{kRemapSource, kRemapDestination}, 1);  // a cleared command string too
    // The rows above work with an empty command string throughout, so they cannot show that a
    // class change empties it.
    ASSERT_TRUE(key.SetCommandString("QUERY"));
    ASSERT_TRUE(key.SetKeyClass(kRemapDestination));
    EXPECT_EQ(key.GetCommandString(), "");
}

// Setters accept channels from 1 to 0xFFFF, global presets from 1 to 64 and local presets from 1
// to 0xFFFF; a refused call leaves the values alone. SetVM does not check its argument: even -5 is
// stored.
TEST(RemapButton, SettersAndTheirSideEffects) {
    using Set = std::function<bool(RemapButton&)>;
    struct Case {
        const char* what;
        // Chooses between PanelKey and FixedSourceKey, since a fixed key keeps presets that
        // SetChannel clears on a remappable one.
        bool remappable;
        Prepare prepare;
        Set set;
        bool accepted;
        Values values;
    };
    // Before each setter: local preset 4 on VM 2 (a fixed key also has channel 9).
    const Prepare localOnVM = [](RemapButton& k) {
        k.SetVM(2);
        k.SetLocalPreset(4);
    };
    const Prepare withCommand = [](RemapButton& k) {
        // SetGlobalPreset(6) clears the VM, so VM 2 is set again before the command string, which
        // then clears it once more. The key ends with command "X" and no VM.
        k.SetVM(2);
        k.SetGlobalPreset(6);
        k.SetVM(2);
        k.SetCommandString("X");
    };
    const Values remappableBefore{0, 2, 0, 4, ""};
    const Values fixedBefore{9, 2, 0, 4, ""};
    // On a remappable key a channel removes the local preset and the command; on a fixed key,
    // channel 7 replaces 9 and local preset 4 stays. A global preset and a command string drop the
    // VM and the local preset on both kinds, though a fixed key keeps channel 9. A local preset
    // leaves the VM alone, because a local preset key needs one to be valid.
    const std::vector<Case> cases = {
        {"channel 0", true, localOnVM, [](RemapButton& k) { return k.SetChannel(0); }, false,
         remappableBefore},
        {"channel 0x10000", true, localOnVM, [](RemapButton& k) { return k.SetChannel(0x10000); },
         false, remappableBefore},
        {"channel 0xFFFF", true, localOnVM, [](RemapButton& k) { return k.SetChannel(0xFFFF); },
         true, Values{0xFFFF, 2, 0, 0, ""}},
        {"channel on a fixed key keeps its presets", false, localOnVM,
         [](RemapButton& k) { return k.SetChannel(7); }, true, Values{7, 2, 0, 4, ""}},
        {"channel clears the command", true, withCommand,
         [](RemapButton& k) { return k.SetChannel(1); }, true, Values{1, kNoVM, 0, 0, ""}},
        {"global preset 65", true, localOnVM, [](RemapButton& k) { return k.SetGlobalPreset(65); },
         false, remappableBefore},
        {"global preset 0", true, localOnVM, [](RemapButton& k) { return k.SetGlobalPreset(0); },
         false, remappableBefore},
        {"global preset 64", true, localOnVM, [](RemapButton& k) { return k.SetGlobalPreset(64); },
         true, Values{0, kNoVM, 64, 0, ""}},
        {"global preset on a fixed key", false, localOnVM,
         [](RemapButton& k) { return k.SetGlobalPreset(1); }, true, Values{9, kNoVM, 1, 0, ""}},
        {"local preset 0", true, localOnVM, [](RemapButton& k) { return k.SetLocalPreset(0); },
         false, remappableBefore},
        {"local preset 0x10000", true, localOnVM,
         [](RemapButton& k) { return k.SetLocalPreset(0x10000); }, false, remappableBefore},
        {"local preset keeps the VM", true, withCommand,
         [](RemapButton& k) { return k.SetVM(3) && k.SetLocalPreset(0xFFFF); }, true,
         Values{0, 3, 0, 0xFFFF, ""}},
        {"local preset on a fixed key", false, localOnVM,
         [](RemapButton& k) { return k.SetLocalPreset(8); }, true, Values{9, 2, 0, 8, ""}},
        {"command string", true, localOnVM,
         [](RemapButton& k) { return k.SetCommandString("PING"); }, true,
         Values{0, kNoVM, 0, 0, "PING"}},
        {"command string on a fixed key", false, localOnVM,
         [](RemapButton& k) { return k.SetCommandString(""); }, true, Values{9, kNoVM, 0, 0, ""}},
        {"any VM", true, localOnVM, [](RemapButton& k) { return k.SetVM(-5); }, true,
         Values{0, -5, 0, 4, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemapButton key = c.remappable ? PanelKey() : FixedSourceKey();
        if (!c.remappable) {
            ASSERT_TRUE(key.SetChannel(9));
        }
        c.prepare(key);
        const ZoCoreKeyClass keyClass = key.GetKeyClass();
        EXPECT_EQ(c.set(key), c.accepted);
        EXPECT_EQ(ValuesOf(key), c.values);
        EXPECT_EQ(key.GetKeyClass(), keyClass);  // no setter changes the class
    }
}

// Fixing a key to an allowed class also selects it, with the usual loss of values when the class
// changes. While fixed, the key refuses even the listed class kVM.
TEST(RemapButton, SetRemappable) {
    RemapButton key(Classes{kRemapSource, kSourceIndex, kVM}, 2);
    ASSERT_TRUE(key.SetVM(4));
    EXPECT_TRUE(key.SetRemappable(false, kSourceIndex));
    ZoCoreKeyClass fixed = kRemapNoop;
    EXPECT_FALSE(key.IsRemappable(fixed));
    EXPECT_EQ(fixed, kSourceIndex);
    EXPECT_EQ(key.GetKeyClass(), kSourceIndex);
    EXPECT_EQ(key.GetVM(), kNoVM);  // the class change cleared it
    EXPECT_FALSE(key.SetKeyClass(kVM));

    // Fixing a key to its own class keeps its values.
    ASSERT_TRUE(key.SetChannel(5));
    EXPECT_TRUE(key.SetRemappable(false, kSourceIndex));
    EXPECT_EQ(key.GetChannel(), 5);

    // kRemapNoop is not in this key's list, yet the call succeeds: the class argument does not
    // matter when the key is made remappable.
    EXPECT_TRUE(key.SetRemappable(true, kRemapNoop));
    EXPECT_TRUE(key.IsRemappable());
    EXPECT_TRUE(key.SetKeyClass(kVM));

    // A class that cannot be selected is refused and the key stays remappable.
    EXPECT_FALSE(key.SetRemappable(false, kRemapDestination));
    EXPECT_TRUE(key.IsRemappable());
    EXPECT_EQ(key.GetKeyClass(), kVM);
}

// The copy constructor takes the legacy key code along, while assignment keeps the target's own
// code and equality ignores it. So two keys can be equal and still hold different codes.
TEST(RemapButton, CopyAssignmentAndEquality) {
    RemapButton source(Classes{kRemapSource, kRemapDestination}, 7, 0x33);
    ASSERT_TRUE(source.SetKeyClass(kRemapDestination));
    ASSERT_TRUE(source.SetChannel(12));
    ASSERT_TRUE(source.SetVM(2));

    const RemapButton copy(source);
    EXPECT_EQ(copy.GetLegacyKeyCode(), 0x33);
    EXPECT_EQ(copy, source);

    RemapButton target(kRemapNoop, 1, 0x44);
    target = source;
    EXPECT_EQ(target.GetLegacyKeyCode(), 0x44);  // the target keeps its code
    EXPECT_EQ(target.GetKeyNumber(), 7);
    EXPECT_EQ(target.GetKeyClass(), kRemapDestination);
    EXPECT_EQ(ValuesOf(target), ValuesOf(source));
    EXPECT_EQ(target, source);  // the legacy key code is not compared

    using Change = std::function<void(RemapButton&)>;
    // Each change must make the copy unequal. Some setters clear other values too, as
    // SetGlobalPreset(1) does with the VM, so a row may differ in more than its name says.
    const std::vector<std::pair<const char*, Change>> differences = {
        {"channel", [](RemapButton& k) { k.SetChannel(13); }},
        {"class", [](RemapButton& k) { k.SetKeyClass(kRemapSource); }},
        {"VM", [](RemapButton& k) { k.SetVM(3); }},
        {"global preset", [](RemapButton& k) { k.SetGlobalPreset(1); }},
        {"local preset", [](RemapButton& k) { k.SetLocalPreset(1); }},
        {"command string", [](RemapButton& k) { k.SetCommandString("C"); }},
        {"allowed classes",
         [](RemapButton& k) {
             // The detour through kGlobal appends kMacro to the list and clears the values. Going
             // back to the destination class and setting channel 12 and VM 2 again restores the
             // rest, so the list is the only difference left.
             k.SetKeyClass(kGlobal);
             k.SetKeyClass(kRemapDestination);
             k.SetChannel(12);
             k.SetVM(2);
         }},
        {"remappable", [](RemapButton& k) { k.SetRemappable(false, kRemapDestination); }},
    };
    for (const auto& [what, change] : differences) {
        RemapButton changed(source);
        change(changed);
        EXPECT_NE(changed, source) << what;
    }
    EXPECT_NE(RemapButton(Classes{kRemapSource, kRemapDestination}, 8),
              RemapButton(Classes{kRemapSource, kRemapDestination}, 7))
        << "key number";

    // The fixed class of a remappable key is not compared.
    RemapButton a(Classes{kRemapSource, kRemapDestination}, 1);
    RemapButton b(Classes{kRemapSource, kRemapDestination}, 1);
    ASSERT_FALSE(b.SetRemappable(false, kVM));  // stores kVM, stays remappable
    EXPECT_EQ(a, b);
}

// The settled table: every state the setters give a usable key is valid;
// only keys that would configure something undefined are not.
TEST(RemapButton, IsValidForEveryKeyClass) {
    struct Case {
        const char* what;
        Classes allowed;
        bool fixed;  // fixed to the first allowed class
        Prepare prepare;
        bool valid;
    };
    // n is captured by value because the returned lambda runs after this call has ended; a
    // reference would dangle.
    const auto channel = [](std::int32_t n) { return [n](RemapButton& k) { k.SetChannel(n); }; };
    const auto vm = [](std::int32_t n) { return [n](RemapButton& k) { k.SetVM(n); }; };
    const Prepare nothing = [](RemapButton&) {};
    // The classes differ in what they demand. Source and destination need a channel and a VM
    // within 0 to 0xFFFF, so kNoVM passes; a VM key needs a real VM and no channel; a local preset
    // needs its VM, a global preset does not; noop and macro are valid with nothing set, but noop
    // rejects a channel or a global preset. A source index rejects VM 3.
    const std::vector<Case> cases = {
        {"source with a channel", {kRemapSource, kRemapNoop}, false, channel(3), true},
        {"source without a channel", {kRemapSource, kRemapNoop}, false, nothing, false},
        {"destination with a channel and a VM",
         {kRemapDestination, kRemapNoop},
         false,
         [](RemapButton& k) {
             k.SetChannel(3);
             k.SetVM(1);
         },
         true},
        {"source on a VM beyond 16 bits",
         {kRemapSource, kRemapNoop},
         false,
         [](RemapButton& k) {
             // SetVM stores 0x10000 unchecked, one above the 16-bit range, so it is left to
             // IsValid to turn the key down. The next row does the same below zero.
             k.SetChannel(3);
             k.SetVM(0x10000);
         },
         false},
        {"source on a negative VM",
         {kRemapSource, kRemapNoop},
         false,
         [](RemapButton& k) {
             k.SetChannel(3);
             k.SetVM(-1);
         },
         false},
        {"fixed source with channel and local preset",
         {kRemapSource, kRemapNoop},
         true,
         [](RemapButton& k) {
             // On a fixed key the local preset does not remove the channel, so both are set. The
             // leftover preset is tolerated, even without a VM to go with it.
             k.SetChannel(3);
             k.SetLocalPreset(2);
         },
         true},
        {"fixed source with a command string",
         {kRemapSource, kRemapNoop},
         true,
         [](RemapButton& k) {
             // A fixed key keeps channel 3 when the command string is set, so the command alone
             // makes this key invalid.
             k.SetChannel(3);
             k.SetCommandString("X");
         },
         false},
        {"VM key with a VM", {kVM, kRemapNoop}, false, vm(3), true},
        {"VM key on VM 0", {kVM, kRemapNoop}, false, vm(0), true},
        {"VM key without a VM", {kVM, kRemapNoop}, false, nothing, false},
        {"VM key with a global preset (which clears the VM)",
         {kVM, kRemapNoop},
         false,
         [](RemapButton& k) { k.SetGlobalPreset(2); },
         false},
        {"fixed VM key with a channel",
         {kVM, kRemapNoop},
         true,
         [](RemapButton& k) {
             k.SetVM(2);
             k.SetChannel(1);
         },
         false},
        {"local preset",
         {kLocal, kRemapNoop},
         false,
         [](RemapButton& k) {
             k.SetVM(2);
             k.SetLocalPreset(7);
         },
         true},
        {"local preset without its VM",
         {kLocal, kRemapNoop},
         false,
         [](RemapButton& k) { k.SetLocalPreset(7); },
         false},
        {"local preset missing", {kLocal, kRemapNoop}, false, vm(2), false},
        {"fixed local preset with a channel",
         {kLocal, kRemapNoop},
         true,
         [](RemapButton& k) {
             // The key is fixed, so SetChannel keeps VM and preset. The extra channel does no harm
             // in this class, unlike on the VM key above.
             k.SetVM(2);
             k.SetLocalPreset(7);
             k.SetChannel(4);
         },
         true},
        {"global preset",
         {kGlobal, kRemapNoop},
         false,
         [](RemapButton& k) { k.SetGlobalPreset(64); },
         true},
        {"global preset missing", {kGlobal, kRemapNoop}, false, nothing, false},
        {"fixed global preset with a channel",
         {kGlobal, kRemapNoop},
         true,
         [](RemapButton& k) {
             k.SetGlobalPreset(1);
             k.SetChannel(4);
         },
         true},
        {"noop as a class change leaves it (no VM)", {kRemapNoop, kRemapSource}, false, nothing, true},
        {"noop on VM 0", {kRemapNoop, kRemapSource}, false, vm(0), true},
        {"noop with a channel",
         {kRemapNoop, kRemapSource},
         true,
         [](RemapButton& k) {
             k.SetVM(0);
             k.SetChannel(1);
         },
         false},
        {"noop with a preset",
         {kRemapNoop, kRemapSource},
         false,
         [](RemapButton& k) { k.SetGlobalPreset(1); },
         false},
        {"macro without presets (the panel's own)", {kMacro, kRemapNoop}, false, nothing, true},
        {"macro with a global preset",
         {kMacro, kRemapNoop},
         false,
         [](RemapButton& k) { k.SetGlobalPreset(3); },
         true},
        {"macro with a local preset and its VM",
         {kMacro, kRemapNoop},
         false,
         [](RemapButton& k) {
             k.SetVM(1);
             k.SetLocalPreset(3);
         },
         true},
        {"macro with a local preset without VM",
         {kMacro, kRemapNoop},
         false,
         [](RemapButton& k) { k.SetLocalPreset(3); },
         false},
        {"fixed macro with a global preset and a channel",
         {kMacro, kRemapNoop},
         true,
         [](RemapButton& k) {
             k.SetGlobalPreset(3);
             k.SetChannel(2);
         },
         true},
        {"source index", {kSourceIndex, kRemapNoop}, false, channel(5), true},
        {"source index on VM 3",
         {kSourceIndex, kRemapNoop},
         false,
         [](RemapButton& k) {
             k.SetChannel(5);
             k.SetVM(3);
         },
         false},
        {"destination index", {kDestinationIndex, kRemapNoop}, true, channel(5), true},
        {"fixed destination index with a local preset",
         {kDestinationIndex, kRemapNoop},
         true,
         [](RemapButton& k) {
             k.SetChannel(5);
             k.SetLocalPreset(1);
             k.SetVM(kNoVM);
         },
         true},
        {"local preset index",
         {kLocalIndex, kRemapNoop},
         false,
         [](RemapButton& k) { k.SetLocalPreset(1); },
         false},
        {"command string key", {kBCS, kRemapNoop}, false, nothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemapButton key(c.allowed, 0);
        if (c.fixed) {
            // Fixed before prepare runs, since setters can act differently on a fixed key. The
            // front class is already the current one, so the values stay as they are.
            ASSERT_TRUE(key.SetRemappable(false, c.allowed.front()));
        }
        c.prepare(key);
        EXPECT_EQ(key.IsValid(), c.valid) << ValuesOf(key);
    }
}

// The key's device operations go to the device layer in force.
TEST(RemapButton, DeviceOperationsGoToTheDeviceLayer) {
    // Stands in for the device layer: it notes each call and answers in ways the offline layer
    // does not, so the results tell which of the two was asked.
    struct Recording : NodeDeviceOperations {
        bool ConfigureKey(RemapButton& key, ExceptionAccumulator& /*errors*/,
                          std::uint32_t qvNetId) override {
            calls.push_back("configure " + std::to_string(key.GetKeyNumber()) + " at " +
                            std::to_string(qvNetId));
            // The offline layer returns true for the same call, so false proves that this override
            // ran.
            return false;
        }
        bool DiscoverKey(RemapButton& key, ExceptionAccumulator& /*errors*/,
                         std::uint32_t qvNetId) override {
            key.SetChannel(9);  // as a device answer would
            calls.push_back("discover at " + std::to_string(qvNetId));
            return true;
        }
        std::vector<std::string> calls;
    };
    RemapButton key(Classes{kRemapSource, kRemapNoop}, 4);
    ExceptionAccumulator errors;
    EXPECT_TRUE(key.Configure(errors, 0x21));  // offline: nothing to send
    EXPECT_TRUE(key.Discover(errors, 0x21));
    EXPECT_EQ(key.GetChannel(), 0);

    auto installed = std::make_unique<Recording>();
    // Taken before the move: ownership passes on, but the object stays where it is, so the
    // reference can still read calls while the layer is installed.
    const Recording& recording = *installed;
    // The layer is global, so the previous one is kept to be restored; otherwise later tests would
    // run against this recording.
    auto previous = InstallNodeDeviceOperations(std::move(installed));
    EXPECT_FALSE(key.Configure(errors, 0x21));
    EXPECT_TRUE(key.Discover(errors, 0x22));
    EXPECT_EQ(key.GetChannel(), 9);
    // to_string writes decimal: 0x21 becomes 33 and 0x22 becomes 34.
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"configure 4 at 33", "discover at 34"}));
    // Comes after the last use of recording, since nothing here keeps that layer alive beyond this
    // call. The checks in between are EXPECTs, so a failed one does not skip the restore.
    InstallNodeDeviceOperations(std::move(previous));
    EXPECT_TRUE(errors.IsEmpty());
}

// What the mapping takes over depends on the class. Local and global presets share the fourth
// field: local preset 7 on VM 2 gives {kLocal, 2, 0, 7, 0}, global preset 9 gives {kGlobal,
// 0xFFFF, 0, 9, 0}. A macro drops its preset, although the key was given 9.
TEST(RemapButton, ToKeyMapping) {
    struct Case {
        const char* what;
        ZoCoreKeyClass keyClass;
        Prepare prepare;
        KeyMapping expected;
    };
    const std::vector<Case> cases = {
        {"local preset", kLocal,
         [](RemapButton& k) {
             k.SetVM(2);
             k.SetLocalPreset(7);
         },
         KeyMapping{kLocal, 2, 0, 7, 0}},
        {"global preset", kGlobal, [](RemapButton& k) { k.SetGlobalPreset(9); },
         KeyMapping{kGlobal, 0xFFFF, 0, 9, 0}},
        {"source", kRemapSource,
         [](RemapButton& k) {
             k.SetChannel(12);
             k.SetVM(1);
         },
         KeyMapping{kRemapSource, 1, 12, 0, 0}},
        {"macro keeps no preset", kMacro, [](RemapButton& k) { k.SetGlobalPreset(9); },
         KeyMapping{kMacro, 0xFFFF, 0, 0, 0}},
        {"noop", kRemapNoop, [](RemapButton&) {}, KeyMapping{kRemapNoop, 0xFFFF, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemapButton key(c.keyClass, 4);
        c.prepare(key);
        EXPECT_EQ(key.ToKeyMapping(), c.expected);
    }
}

// The key goes into the report by value, so the report keeps channel 3 when the original moves on
// to 4. Copy construction, unlike assignment, brings the legacy code 0x10 along.
TEST(RemapButton, PushbuttonReportsHoldCopiesOfTheKeys) {
    RemapButton key(Classes{kRemapSource, kRemapDestination}, 0, 0x10);
    ASSERT_TRUE(key.SetChannel(3));
    PushbuttonReport report;
    report.keys.push_back(key);
    ASSERT_TRUE(key.SetChannel(4));
    EXPECT_EQ(report.keys[0].GetChannel(), 3);
    EXPECT_EQ(report.keys[0].GetLegacyKeyCode(), 0x10);
}

}  // namespace
}  // namespace qv
