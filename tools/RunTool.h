#pragma once

#include <functional>
#include <string>
#include <vector>

// How every tool runs: a failure of the command line, of an output or of memory ends it with
// one line on standard error and exit code 2. Free of any toolkit, so that a tool built for node
// runs the same way.
namespace tool {

// The one line that ends a run, without the program's name; UTF-8.
struct Failure {
    std::string Message;
};

// Runs `run` on the program's arguments after its name, then flushes standard output and checks
// that everything printed there arrived. A Failure, std::bad_alloc or a failed standard output
// becomes one line on standard error, prefixed with the program's name, and exit code 2.
int RunTool(int argc, char** argv, const std::function<int(const std::vector<std::string>&)>& run);

} // namespace tool
