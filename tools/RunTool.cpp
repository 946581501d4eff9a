#include "tools/RunTool.h"

#include "tools/Outputs.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <new>

namespace tool {
namespace {

void Report(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(message));
}

} // namespace

int RunTool(int argc, char** argv, const std::function<int(const QStringList&)>& run)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KANTROLLBAHN_VERSION));
    try {
        const int code = run(QCoreApplication::arguments());
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw CannotWrite({}, StandardOutput, SystemReason(errno));
        return code;
    } catch (const Failure& failure) {
        Report(failure.Message);
    } catch (const std::bad_alloc&) {
        Report(QStringLiteral("not enough memory"));
    }
    return 2;
}

} // namespace tool
