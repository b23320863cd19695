#include <gtest/gtest.h>

#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"

namespace qv {
namespace {

TEST(VersionBanner, NameVersionAndBuildDate) {
    EXPECT_EQ(ZoApp::FormatVersionBanner("Apr  3 2014"), "QvTessaly v2.12.3  .  Built: Apr  3 2014");
    EXPECT_TRUE(ZoApp::GetVersionBanner().starts_with("QvTessaly v2.12.3  .  Built: "));
}

struct CmdCase {
    std::vector<const char*> args;
    bool version;
    std::vector<std::string> unhandled;
};

TEST(ZoCmdLineInfo, SwitchForms) {
    const std::vector<CmdCase> cases = {
        {{"-version"}, true, {}},
        {{"--version"}, true, {}},
        {{"/version"}, true, {}},
        {{"-VERSION"}, true, {}},
        {{"/Version"}, true, {}},
        {{"/tmp/a.zcf"}, false, {"/tmp/a.zcf"}},
        {{"a.zcf", "-version"}, true, {"a.zcf"}},
        {{"-unknown"}, false, {"-unknown"}},
        {{"-", "--"}, false, {"-", "--"}},
        {{}, false, {}},
    };
    for (const auto& c : cases) {
        ZoCmdLineInfo info;
        info.Parse(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(info.IsVersion(), c.version) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(info.Unhandled(), c.unhandled) << (c.args.empty() ? "" : c.args[0]);
    }
}

}  // namespace
}  // namespace qv
