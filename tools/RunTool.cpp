/*
 * Runs a tool's body and turns its outcome into an exit code, reporting a Failure or exhausted
 * memory; exceptions of other types pass through to the caller.
 */
#include "tools/RunTool.h"

#include "tools/Outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string_view>

namespace tool {
namespace {

// The name the program was started by, without its folder.
std::string_view ProgramName(int argc, char** argv)
{
    if (argc < 1 || !argv[0])
        return {};
    const std::string_view path = argv[0];
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept; "bin/tool" gives substr(4),
    // "tool".
    return path.substr(path.find_last_of('/') + 1);
}

void Report(std::string_view program, const std::string& message)
{
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), message.c_str());
}

} // namespace

int RunTool(int argc, char** argv, const std::function<int(const std::vector<std::string>&)>& run)
{
    const std::string_view program = ProgramName(argc, argv);
    try {
        // With argc 0 both ends are argv, giving an empty list.
        const int code = run(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
        // Buffered output may fail only at the flush, while ferror remembers earlier failures;
        // throwing inside the try reaches the handler below.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw CannotWrite({}, StandardOutput, SystemReason(errno));
        return code;
    } catch (const Failure& failure) {
        Report(program, failure.Message);
    } catch (const std::bad_alloc&) {
        Report(program, "not enough memory");
    }
    return 2;
}

} // namespace tool
