#include "tools/Outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {
namespace {

// Writes larger than this go out at once; smaller ones are gathered to it first.
constexpr std::size_t BufferSize = 64 * 1024;

// A name beside `path` that no file had: `path`, a dot and six random letters or digits, for
// which `create` succeeded. Empty, with errno set, when `create` failed for another reason
// than the name being taken.
template <typename Create>
std::string UniqueName(const std::string& path, Create create)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = path + '.';
        for (int i = 0; i < 6; ++i)
            name += Letters[letter(generator)];
        if (create(name))
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool IsRegularFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::string SystemReason(int error)
{
    return std::strerror(error);
}

Failure CannotWrite(std::string_view option, std::string_view path, std::string_view reason)
{
    const std::string_view target = path == StandardOutput ? "standard output" : path;
    std::string message = "cannot write ";
    message.append(target).append(": ").append(reason);
    return Failure{option.empty() ? message : "--" + std::string(option) + ": " + message};
}

Output::Output(std::string_view option, std::string_view path)
    : m_option(option)
    , m_path(path)
{
}

Output::~Output()
{
    if (m_ownsFd && m_fd >= 0)
        close(m_fd);
    if (!m_temporary.empty())
        unlink(m_temporary.c_str());
    if (!m_old.empty())
        unlink(m_old.c_str());
}

Failure Output::Error() const
{
    return CannotWrite(m_option, m_path, SystemReason(m_error));
}

void Output::Open()
{
    m_buffer.reserve(BufferSize); // so that Write never allocates
    if (m_path == StandardOutput) {
        m_straightThrough = true;
        m_fd = STDOUT_FILENO;
        return;
    }
    const char* path = m_path.c_str();
    struct stat status {};
    const bool exists = stat(path, &status) == 0;
    if (exists && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        m_straightThrough = true;
        m_fd = open(path, O_WRONLY | O_CLOEXEC);
        m_ownsFd = m_fd >= 0;
        if (!m_ownsFd)
            throw CannotWrite(m_option, m_path, SystemReason(errno));
        return;
    }
    m_target = m_path;
    if (exists && S_ISREG(status.st_mode)) {
        // A read-only file stays as it is, as it would for a write in place.
        if (access(path, W_OK) != 0)
            throw CannotWrite(m_option, m_path, SystemReason(errno));
        // The rename replaces what a link leads to, not the link.
        if (char* resolved = realpath(path, nullptr)) {
            m_target = resolved;
            std::free(resolved);
        }
    }
    m_temporary = UniqueName(m_target, [this](const std::string& name) {
        m_fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return m_fd >= 0;
    });
    if (m_temporary.empty())
        throw CannotWrite(m_option, m_path, SystemReason(errno));
    m_ownsFd = true;
    // The file put in place keeps the permissions of the one it replaces.
    if (exists && S_ISREG(status.st_mode) && fchmod(m_fd, status.st_mode & 07777) != 0)
        throw CannotWrite(m_option, m_path, SystemReason(errno));
}

bool Output::Fail(int error) noexcept
{
    m_error = error;
    return false;
}

bool Output::WriteOut(const char* bytes, std::size_t size) noexcept
{
    while (size > 0) {
        const ssize_t written = write(m_fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool Output::Write(const void* bytes, std::size_t size) noexcept
{
    if (Failed())
        return false;
    const char* chars = static_cast<const char*>(bytes);
    if (m_buffer.size() + size > BufferSize) {
        if (!WriteOut(m_buffer.data(), m_buffer.size()))
            return false;
        m_buffer.clear();
        if (size >= BufferSize)
            return WriteOut(chars, size);
    }
    m_buffer.append(chars, size);
    return true;
}

bool Output::Finish() noexcept
{
    if (Failed() || !WriteOut(m_buffer.data(), m_buffer.size()))
        return false;
    m_buffer.clear();
    if (!m_ownsFd)
        return true;
    // On disk before the rename, so that a crash leaves the old file rather than an empty one.
    if (!m_straightThrough && fsync(m_fd) != 0)
        return Fail(errno);
    m_ownsFd = false;
    return close(m_fd) == 0 || Fail(errno);
}

bool Output::PutInPlace(bool keepOld)
{
    // A hard link keeps the old file while the rename replaces its name in one step.
    if (keepOld && IsRegularFile(m_target)) {
        m_old = UniqueName(m_target,
                           [this](const std::string& name) { return link(m_target.c_str(), name.c_str()) == 0; });
        if (m_old.empty())
            return Fail(errno);
    }
    if (rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return Fail(errno);
    m_temporary.clear();
    return true;
}

void Output::TakeBack()
{
    if (m_old.empty())
        unlink(m_target.c_str());
    else
        rename(m_old.c_str(), m_target.c_str());
    m_old.clear();
}

void Output::DropOld()
{
    if (!m_old.empty())
        unlink(m_old.c_str());
    m_old.clear();
}

Output& Outputs::Open(std::string_view option, std::string_view path)
{
    // Kept before it opens, so that a temporary file made before a failure is removed.
    Output& output = *m_outputs.emplace_back(std::make_unique<Output>(option, path));
    output.Open();
    return output;
}

void Outputs::Commit()
{
    for (const std::unique_ptr<Output>& output : m_outputs)
        if (!output->Finish())
            throw output->Error();

    // Nothing can fail after the last rename, so its target needs no copy aside.
    Output* last = nullptr;
    for (const std::unique_ptr<Output>& output : m_outputs)
        if (!output->m_straightThrough)
            last = output.get();
    std::vector<Output*> renamed;
    for (const std::unique_ptr<Output>& output : m_outputs) {
        if (output->m_straightThrough)
            continue;
        if (!output->PutInPlace(output.get() != last)) {
            for (auto it = renamed.rbegin(); it != renamed.rend(); ++it)
                (*it)->TakeBack();
            throw output->Error();
        }
        renamed.push_back(output.get());
    }
    for (Output* output : renamed)
        output->DropOld();
}

bool Outputs::WriteStandardOutput() const
{
    return std::any_of(m_outputs.begin(), m_outputs.end(),
                       [](const std::unique_ptr<Output>& output) { return output->m_path == StandardOutput; });
}

} // namespace tool
