#pragma once

#include "tools/RunTool.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The files a tool writes, every one or none.
//
// A target that is a regular file, or does not exist yet, is written to a temporary file
// beside it; only once every output is complete are the temporary files renamed over their
// targets, and a rename that fails puts back the targets renamed before it, as they were.
// Standard output ("-") and a target that exists but is neither a regular file nor a folder,
// such as a FIFO or a device, are written straight through and never replaced: they are
// outside that promise. Paths and messages are UTF-8.
namespace tool {

// The path that names standard output.
inline constexpr std::string_view StandardOutput = "-";

// The system's text for an errno value.
std::string SystemReason(int error);

// The one line for a write that failed: the option (none for a tool's one argument), the path
// or "standard output", and the reason.
Failure CannotWrite(std::string_view option, std::string_view path, std::string_view reason);

class Outputs;

// One output; what is written is buffered until Outputs::Commit.
class Output {
public:
    Output(std::string_view option, std::string_view path);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // False once a write has failed; a failure is also reported by Outputs::Commit. Never
    // throws, so that giflib may call it.
    bool Write(const void* bytes, std::size_t size) noexcept;

    bool Failed() const { return m_error != 0; }
    // The failure of the write that failed.
    Failure Error() const;

private:
    friend class Outputs;

    void Open();
    bool WriteOut(const char* bytes, std::size_t size) noexcept;
    // Writes out the buffer and closes the file; false, with the reason kept, on failure.
    bool Finish() noexcept;
    // Renames the temporary file over the target; with `keepOld`, the target there before
    // stays aside under another name until DropOld or TakeBack.
    bool PutInPlace(bool keepOld);
    void TakeBack();
    void DropOld();
    bool Fail(int error) noexcept;

    std::string m_option;
    std::string m_path;
    std::string m_target;    // the file renamed over; for a link, the file it leads to
    std::string m_temporary; // none once renamed, or when written straight through
    std::string m_old;       // where the target before lies while later renames may fail
    bool m_straightThrough = false;
    int m_fd = -1;
    bool m_ownsFd = false;
    int m_error = 0;
    std::string m_buffer;
};

class Outputs {
public:
    Outputs() = default;
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    // Opens the output of --`option`, or of the tool's one argument for an empty option.
    // Throws a Failure when it cannot be opened.
    Output& Open(std::string_view option, std::string_view path);

    // Completes every output, then renames every temporary file over its target; throws the
    // first failure, with every target as it was. Without a commit, destroying the outputs
    // removes their temporary files.
    void Commit();

    // Whether an output is standard output, which then holds nothing else.
    bool WriteStandardOutput() const;

private:
    std::vector<std::unique_ptr<Output>> m_outputs;
};

} // namespace tool
