#pragma once
// Starting the real desktop session in a test: the shipped database, and the
// further command-line arguments (files to open).

#include <sstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/ZoCmdLineInfo.h"
#include "ui/DesktopSession.h"

namespace qv::test_support {

inline StartupResult StartDesktop(ui::DesktopSession& session, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"-ini", kShippedDatabase};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    ZoCmdLineInfo commandLine;
    commandLine.Parse(static_cast<int>(argv.size()), argv.data());
    std::ostringstream out;
    return session.Start(commandLine, out);
}

}  // namespace qv::test_support
