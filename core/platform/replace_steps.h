#pragma once
// The steps of a one-step replace that each system takes in its own way. The policy that puts
// them in order (what is refused, when the temporary file goes, what a failure leaves) is
// written once, in replace.cpp; posix/replace_steps_posix.cpp and win32/replace_steps_win32.cpp
// implement the steps, and CMake picks one. A step returns the system's error and decides
// nothing else.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace tavrik::platform::steps {

// A file's attributes as the system keeps them: the permission bits on POSIX, the attribute
// flags on Windows.
using Attributes = std::uint32_t;
[[nodiscard]] std::error_code GetAttributes(const std::u16string& path, Attributes& attributes);
[[nodiscard]] std::error_code SetAttributes(const std::u16string& path, Attributes attributes);

// Deletes the file (a link itself, not what it leads to).
[[nodiscard]] std::error_code Unlink(const std::u16string& path);

// The system's error for memory that ran out.
[[nodiscard]] std::error_code OutOfMemory();

// One replace of one file, step by step. Whatever ends it before Move succeeded, the temporary
// file goes when the replace is destroyed.
class Replacement {
public:
    Replacement();
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // For a copy: opens the file the new content is copied from, before anything else, so that
    // a source that is no regular file is refused as a read would refuse it.
    [[nodiscard]] std::error_code OpenSource(const std::u16string& from);

    // Follows the chain of symbolic links from path to the file that is really written. The
    // chain must end in an existing file: a link to nothing would make a new file wherever it
    // points. Nothing at path at all is fine (Exists() is then false).
    [[nodiscard]] std::error_code Resolve(const std::u16string& path);
    bool Exists() const;

    // Resets the target's attributes to normal (Windows: clears read-only, hidden, system and
    // archive; POSIX: gives the owner write access), remembering what they were.
    [[nodiscard]] std::error_code ResetAttributes();
    // Gives the target back the attributes ResetAttributes found, when it reset any.
    void PutBackAttributes() noexcept;

    // Refuses a target the process may not write, before anything is written.
    [[nodiscard]] std::error_code CheckWritable() const;

    // Removes the temporary files of this target that writers no longer running left, and only
    // names of exactly the shape CreateTemporary makes.
    void RemoveLeftovers() noexcept;

    // Creates the temporary file in the target's folder: without a name where the system can
    // make one and unnamed is true, else under a fresh name that carries the process id.
    [[nodiscard]] std::error_code CreateTemporary(bool unnamed);
    // In place of a temporary file with content: a new hard link to the existing file, under a
    // fresh name of the same shape, for Move to put in the target's place.
    [[nodiscard]] std::error_code CreateLinkTo(const std::u16string& file);
    [[nodiscard]] std::error_code Write(std::string_view bytes);
    // Fills the temporary file with a copy of the source, made by the system's own copy;
    // atHalf, when set, runs once about half of it is copied.
    [[nodiscard]] std::error_code CopySource(const std::function<void()>& atHalf);
    // Gives the new file the old one's permissions and makes its content durable.
    [[nodiscard]] std::error_code Flush();
    // Gives an unnamed temporary file its name, just before the move; nothing for a named one.
    [[nodiscard]] std::error_code Name();
    [[nodiscard]] std::error_code Close();
    // Moves the temporary file over the target in one step.
    [[nodiscard]] std::error_code Move();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tavrik::platform::steps
