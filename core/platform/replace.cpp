// The one policy of every replace, on both systems: resolve the link chain, reset the attributes
// when asked, refuse a target the program may not write, sweep what dead writers left, make the
// temporary file, fill it, flush it, name it, move it over the target; on any failure the
// temporary file goes and the target keeps its bytes and its attributes. The steps themselves
// are the system's (replace_steps.h).

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"
#include "platform/replace_steps.h"
#include "platform/test_seam.h"

namespace tavrik::platform {

seam::Switches* seam::g_switches = nullptr;

namespace {

bool StopsAt(WriteStage stage, const std::u16string& path) {
    return seam::g_switches != nullptr && seam::g_switches->StopsAt(stage, path);
}

void Reached(WriteStage stage) {
    if (seam::g_switches != nullptr)
        seam::g_switches->Reached(stage);
}

// Writes the bytes, in two halves when a test waits for the temporary file to hold half.
std::error_code WriteInHalves(steps::Replacement& replacement, std::string_view bytes,
                              bool halfway) {
    if (!halfway)
        return replacement.Write(bytes);
    if (std::error_code error = replacement.Write(bytes.substr(0, bytes.size() / 2)))
        return error;
    Reached(WriteStage::HalfWritten);
    return replacement.Write(bytes.substr(bytes.size() / 2));
}

// Puts the target's attributes back unless the replace went through.
class AttributesBack {
public:
    explicit AttributesBack(steps::Replacement& replacement) : replacement_(replacement) {}
    ~AttributesBack() {
        if (!done_)
            replacement_.PutBackAttributes();
    }
    AttributesBack(const AttributesBack&) = delete;
    AttributesBack& operator=(const AttributesBack&) = delete;
    void Done() { done_ = true; }

private:
    steps::Replacement& replacement_;
    bool done_ = false;
};

// fill(halfway) puts the new content into the temporary file; halfway: a test waits for the
// temporary file to hold half of it.
// What every replace checks of its target before anything else: the link chain, the reset
// attributes when asked, that the program may write it.
std::error_code CheckTarget(steps::Replacement& replacement, const std::u16string& path,
                            AttributeReset reset) {
    if (std::error_code error = replacement.Resolve(path))
        return error;
    if (replacement.Exists()) {
        if (reset == AttributeReset::ToNormal)
            if (std::error_code error = replacement.ResetAttributes())
                return error;
        if (std::error_code error = replacement.CheckWritable())
            return error;
    }
    return {};
}

template <typename Fill>
std::error_code Replace(steps::Replacement& replacement, const std::u16string& path,
                        AttributeReset reset, Fill fill) {
    AttributesBack attributesBack(replacement);
    if (std::error_code error = CheckTarget(replacement, path, reset))
        return error;
    replacement.RemoveLeftovers();

    const bool named = seam::g_switches != nullptr && seam::g_switches->NamedTemporaryFiles();
    if (std::error_code error = replacement.CreateTemporary(!named))
        return error;
    if (seam::g_switches != nullptr)
        if (std::error_code error = seam::g_switches->TakeWriteFailure(path))
            return error;
    if (std::error_code error = fill(StopsAt(WriteStage::HalfWritten, path)))
        return error;
    if (std::error_code error = replacement.Flush())
        return error;
    if (std::error_code error = replacement.Name())
        return error;
    if (StopsAt(WriteStage::Named, path))
        Reached(WriteStage::Named);
    if (std::error_code error = replacement.Close())
        return error;
    if (std::error_code error = replacement.Move())
        return error;
    attributesBack.Done();
    if (seam::g_switches != nullptr)
        seam::g_switches->Replaced(path);
    return {};
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::u16string& path, std::string_view bytes,
                                      AttributeReset reset) noexcept {
    try {
        steps::Replacement replacement;
        return Replace(replacement, path, reset,
                       [&](bool halfway) { return WriteInHalves(replacement, bytes, halfway); });
    } catch (const std::bad_alloc&) {
        return steps::OutOfMemory();
    }
}

std::error_code ReplaceFileByPieces(const std::u16string& path,
                                    const std::function<std::error_code(const PieceSink&)>& make,
                                    AttributeReset reset) {
    try {
        steps::Replacement replacement;
        return Replace(replacement, path, reset, [&](bool halfway) {
            // A test waiting for a half-written file stops in the first piece.
            return make([&](std::string_view piece) {
                return WriteInHalves(replacement, piece, std::exchange(halfway, false));
            });
        });
    } catch (const std::bad_alloc&) {
        return steps::OutOfMemory();
    }
}

std::error_code CopyFileAtomically(const std::u16string& from, const std::u16string& to) noexcept {
    try {
        steps::Replacement replacement;
        if (std::error_code error = replacement.OpenSource(from))
            return error;
        return Replace(replacement, to, AttributeReset::None, [&](bool halfway) {
            return replacement.CopySource(
                halfway ? std::function<void()>([] { Reached(WriteStage::HalfWritten); })
                        : std::function<void()>());
        });
    } catch (const std::bad_alloc&) {
        return steps::OutOfMemory();
    }
}

std::error_code CheckReplaceable(const std::u16string& path, AttributeReset reset) noexcept {
    try {
        steps::Replacement replacement;
        AttributesBack attributesBack(replacement);  // never done: the check changes nothing
        if (std::error_code error = CheckTarget(replacement, path, reset))
            return error;
        return replacement.CreateTemporary(true);
    } catch (const std::bad_alloc&) {
        return steps::OutOfMemory();
    }
}

void RemoveLeftovers(const std::u16string& path) noexcept {
    try {
        steps::Replacement replacement;
        if (!replacement.Resolve(path))
            replacement.RemoveLeftovers();
    } catch (const std::bad_alloc&) {
        // what is left stays for the next writer
    }
}

std::error_code LinkOver(const std::u16string& file, const std::u16string& name) noexcept {
    try {
        FileIdentity wanted, found;
        if (std::error_code error = IdentifyFile(file, wanted))
            return error;
        if (!IdentifyFile(name, found) && found == wanted)
            return {};  // a name of the file already
        steps::Replacement replacement;
        if (std::error_code error = CheckTarget(replacement, name, AttributeReset::None))
            return error;
        replacement.RemoveLeftovers();
        if (std::error_code error = replacement.CreateLinkTo(file))
            return error;
        return replacement.Move();
    } catch (const std::bad_alloc&) {
        return steps::OutOfMemory();
    }
}

std::error_code DeleteFileAt(const std::u16string& path, AttributeReset reset) {
    if (reset == AttributeReset::None)
        return steps::Unlink(path);
    steps::Attributes old = 0;
    if (std::error_code error = steps::GetAttributes(path, old))
        return error;
    if (std::error_code error = SetNormalAttributes(path))
        return error;
    std::error_code error = steps::Unlink(path);
    if (error)
        (void)steps::SetAttributes(path, old);  // the file stays as it was, mode included
    return error;
}

}  // namespace tavrik::platform
