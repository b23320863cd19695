#include <cstdio>

#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"

int main(int argc, char** argv) {
    qv::ZoCmdLineInfo cmdLine;
    cmdLine.Parse(argc - 1, argv + 1);
    if (cmdLine.IsVersion()) {
        std::printf("%s\n", qv::ZoApp::GetVersionBanner().c_str());
        return 0;
    }
    std::fprintf(stderr,
                 "The desktop window is not available yet; use -version.\n");
    return 2;
}
