// Every catch-all on the path of a device operation must let a cancel
// through: it rethrows, it takes the exception (std::current_exception) to
// rethrow it on another thread, or a catch of OperationCancelled that
// rethrows comes right before it. This test reads the sources of those folders.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qv {
namespace {

// The lines of the catch-alls in the text that neither rethrow nor follow a
// rethrowing catch of OperationCancelled.
std::vector<int> CatchAllsThatStopACancel(const std::string& text) {
    static const std::regex catchAll(R"(catch\s*\(\s*\.\.\.\s*\)\s*\{)");
    static const std::regex cancelFirst(
        R"(catch\s*\(\s*(const\s+)?(qv::)?OperationCancelled\s*&\s*\w*\s*\)\s*\{\s*throw\s*;\s*\}\s*$)");
    static const std::regex rethrow(R"(\bthrow\s*;|std::current_exception\s*\(\s*\))");
    std::vector<int> lines;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), catchAll);
         it != std::sregex_iterator(); ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length()) - 1;
        // The block's end by brace depth (comments and strings with braces
        // are not expected here).
        std::size_t close = open;
        int depth = 0;
        for (std::size_t i = open; i < text.size(); ++i) {
            if (text[i] == '{') ++depth;
            if (text[i] == '}' && --depth == 0) {
                close = i;
                break;
            }
        }
        const std::string body = text.substr(open, close - open + 1);
        const std::string before = text.substr(0, static_cast<std::size_t>(it->position()));
        const bool ok = std::regex_search(body, rethrow) || std::regex_search(before, cancelFirst);
        if (!ok) {
            lines.push_back(1 + static_cast<int>(std::count(
                                    text.begin(), text.begin() + it->position(), '\n')));
        }
    }
    return lines;
}

TEST(CatchAllRethrow, TheCheckTellsSafeFromUnsafe) {
    struct Case {
        const char* text;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"try { f(); } catch (...) { g(); }", {1}},
        {"try { f(); } catch (...) {\n  cleanup();\n  throw;\n}", {}},
        {"try { f(); }\ncatch (const OperationCancelled&) {\n throw;\n}\ncatch (...) { g(); }", {}},
        {"try { f(); } catch (OperationCancelled& c) { throw; } catch(...) { if (x) { y(); } }", {}},
        {"try { f(); } catch (const OperationCancelled&) { log(); } catch (...) { g(); }", {1}},
        {"try { f(); } catch (...) { failure = std::current_exception(); }", {}},
        {"a();\nb();\ntry { f(); } catch ( ... ) { if (x) { y(); } }\n"
         "try { f(); } catch (...) { throw; }",
         {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatchAllsThatStopACancel(c.text), c.lines) << c.text;
    }
}

TEST(CatchAllRethrow, DeviceOperationPathsLetACancelThrough) {
    const std::filesystem::path src =
        std::filesystem::path(QV_TEST_DATA_DIR).parent_path().parent_path() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(src / "modelaccess"));
    int files = 0;
    for (const char* folder : {"modelaccess", "configfile", "devices"}) {
        if (!std::filesystem::is_directory(src / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(src / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
            EXPECT_EQ(CatchAllsThatStopACancel(text), std::vector<int>{})
                << entry.path() << ": a catch (...) that does not rethrow OperationCancelled";
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace qv
