#include "files/file_edits.h"

#include <algorithm>
#include <system_error>

#include "files/file_error.h"
#include "files/file_pieces.h"

namespace tavrik {

void WriteEdits(const std::u16string& path, const std::vector<Edit>& edits) {
    ReplaceFileByPieces(path, Attributes::ResetToNormal, [&](PieceWriter& out) {
        std::uint64_t position = 0;   // of the block's end
        std::uint64_t skipUntil = 0;  // the bytes before are written or replaced
        size_t next = 0;
        ReadFileBlocks(path, [&](std::string_view block) {
            const std::uint64_t start = position;
            position += block.size();
            std::uint64_t at = std::max(start, skipUntil);
            while (at < position) {
                const std::uint64_t stop =
                    next < edits.size() ? std::min(edits[next].offset, position) : position;
                if (stop > at)
                    out.Write(block.substr(static_cast<size_t>(at - start),
                                           static_cast<size_t>(stop - at)));
                at = std::max(at, stop);
                if (next < edits.size() && edits[next].offset == at) {
                    out.Write(edits[next].text);
                    skipUntil = at + edits[next].length;
                    ++next;
                    at = std::min(skipUntil, position);
                } else if (stop == position) {
                    break;
                }
            }
        });
        // What is added at the very end (an empty file's first lines among them) follows the
        // last byte read. An edit beyond it was planned on a longer file: nothing is replaced.
        for (; next < edits.size(); ++next) {
            if (edits[next].offset != position)
                throw FileError(FileAction::Read, path,
                                std::make_error_code(std::errc::invalid_seek));
            out.Write(edits[next].text);
        }
    });
}

}  // namespace tavrik
