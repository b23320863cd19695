#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/PreferenceFile.h"

namespace qv::test_support {

// What any text must give the preference file: it is taken or called damaged,
// never more; a text it takes is written back in a form that reads back to
// the same text, and the values read from both forms are the same.
// Answers an empty text, or what went wrong.
inline std::string CheckPreferenceText(std::string_view text) {
    PreferenceFile first{std::filesystem::path()};
    if (first.LoadText(text) != PreferenceFile::State::Read) return {};
    const std::string written = first.Serialize();
    PreferenceFile second{std::filesystem::path()};
    if (second.LoadText(written) != PreferenceFile::State::Read) return "its own output is refused";
    if (second.Serialize() != written) return "the output changes when read again";
    QvPreferenceFileGroup a("CommunicationSettings\\SerialPort", first);
    QvPreferenceFileGroup b("CommunicationSettings\\SerialPort", second);
    for (auto* group : {&a, &b}) {
        group->AddNumber(9600, "Baud");
        group->AddFlag(false, "Fast");
        group->AddString("x", "Name");
        group->Load();
    }
    if (a.Entries() != b.Entries()) return "values differ after writing";
    return {};
}

}  // namespace qv::test_support
