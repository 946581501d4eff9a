#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// How every tool runs: a failure of the command line, of an output or of memory ends it with
// one line on standard error and exit code 2.
namespace tool {

// The one line that ends a run, without the program's name.
struct Failure {
    QString Message;
};

// Runs `run` on the program's arguments, then flushes standard output and checks that
// everything printed there arrived. A Failure, std::bad_alloc or a failed standard output
// becomes one line on standard error, prefixed with the program's name, and exit code 2.
int RunTool(int argc, char** argv, const std::function<int(const QStringList&)>& run);

} // namespace tool
