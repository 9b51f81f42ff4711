#include "scripts/action_list_merge.h"

#include <functional>
#include <string>
#include <vector>

#include "files/console_stream.h"
#include "files/file_pieces.h"
#include "files/text_file.h"
#include "scripts/action_list.h"

namespace tavrik {
namespace {

// The titles of the tool's own title blocks, in either encoding a list of the tool's holds: the
// list may have been written for another build of the game than the one it is in now.
bool IsToolTitle(std::string_view label) {
    static const std::string titles[] = {EncodedLabels(u"一键买枪键位设置", TextEncoding::Gbk),
                                         EncodedLabels(u"其他键位设置", TextEncoding::Gbk),
                                         EncodedLabels(u"标准的CS命令", TextEncoding::Gbk),
                                         EncodedLabels(u"一键买枪键位设置", TextEncoding::Utf8),
                                         EncodedLabels(u"其他键位设置", TextEncoding::Utf8),
                                         EncodedLabels(u"标准的CS命令", TextEncoding::Utf8)};
    for (const std::string& title : titles)
        if (label == title)
            return true;
    return false;
}

std::string_view Unquoted(std::string_view token) {
    if (!token.empty() && token.front() == '"') {
        token.remove_prefix(1);
        if (!token.empty() && token.back() == '"')
            token.remove_suffix(1);
    }
    return token;
}

// Picks out of a list, streaming through token by token as the menu reads it, the entries a save
// carries over, handing each on as pieces (piece) and its end (end). Holds no more than the start
// of an entry and one title block of the player's.
class ActionCarrier : public console::TokenReader {
public:
    ActionCarrier(EntryPiece piece, EntryEnd end)
        : piece_(std::move(piece)), end_(std::move(end)) {}

    void Token(std::string_view bytes) override {
        EndComment();
        if (!inToken_) {
            tokenQuoted_ = bytes.front() == '"';
            tokenSize_ = 0;
            if (!inEntry_) {
                inEntry_ = true;
                kind_ = Kind::Undecided;
                entry_ = lead_;  // the blanks before it on its line stay with it
                lead_.clear();
                command_.clear();
                label_.clear();
            }
            inToken_ = true;
        }
        tokenSize_ += bytes.size();
        tokenClosed_ = tokenQuoted_ && tokenSize_ >= 2 && bytes.back() == '"';
        switch (kind_) {
            case Kind::Undecided:
                entry_ += bytes;
                command_ += bytes;
                // Longer than any of the tool's commands, quotes and all: the player's own.
                if (command_.size() > kLongestToolCommand + 2)
                    Carry();
                break;
            case Kind::Carried:
                if (!gap_.empty()) {
                    piece_(gap_);
                    gap_.clear();
                }
                piece_(bytes);
                break;
            case Kind::Title:
                entry_ += bytes;
                if (label_.size() <= kLongestTitle)
                    label_ += bytes;
                break;
            case Kind::Tool:
                break;
        }
    }

    void TokenEnd() override {
        inToken_ = false;
        atLineStart_ = false;
        // A quoted token the list ended in: the menu reads it to the end, so it gets its closing
        // quote, or the entries carried after it would run into it.
        const bool unclosed = tokenQuoted_ && !tokenClosed_;
        if (kind_ == Kind::Undecided) {
            std::string_view command = Unquoted(command_);
            if (console::SameName(command, "blank"))
                StartTitle();
            else if (IsToolCommand(command))
                kind_ = Kind::Tool, runHasEntries_ = true;
            else
                Carry();
            if (kind_ == Kind::Carried && unclosed)
                piece_("\"");
            return;
        }
        // The label ends the entry.
        inEntry_ = false;
        if (kind_ == Kind::Carried) {
            if (unclosed)
                piece_("\"");
            end_();
        } else if (kind_ == Kind::Title) {
            runIsTools_ = runIsTools_ || IsToolTitle(Unquoted(label_));
            HoldInRun(entry_);
        }
    }

    void Gap(std::string_view bytes) override {
        EndComment();
        if (inEntry_) {
            InEntry(bytes);
            return;
        }
        size_t end = bytes.size();
        while (end > 0 && bytes[end - 1] != '\n' && bytes[end - 1] != '\r')
            --end;
        if (end > 0) {
            lead_.clear();
            atLineStart_ = true;
            bytes.remove_prefix(end);
        }
        if (atLineStart_ && lead_.size() + bytes.size() <= kLongestLead)
            lead_ += bytes;
    }

    void Comment(std::string_view bytes) override {
        if (inEntry_) {
            InEntry(bytes);
            return;
        }
        // A comment line between entries is the player's own: it stays where it stands.
        if (!inComment_) {
            inComment_ = true;
            comment_ = lead_;
            lead_.clear();
        }
        if (comment_.size() + bytes.size() <= kHeld) {
            comment_ += bytes;
        } else {
            if (!comment_.empty())
                Out(comment_);
            comment_.clear();
            Out(bytes);
        }
    }

    // The end of the list.
    void Finish() {
        EndComment();
        if (inEntry_ && kind_ == Kind::Carried)
            end_();
        inEntry_ = false;
        gap_.clear();
        if (!runOut_)
            DropRun();
    }

private:
    enum class Kind { Undecided, Carried, Title, Tool };
    static constexpr size_t kLongestTitle = 32;
    static constexpr size_t kHeld = size_t{1} << 16;
    static constexpr size_t kLongestLead = 256;

    void InEntry(std::string_view bytes) {
        if (!inEntry_)
            return;
        if (kind_ == Kind::Carried) {
            // What stands between a kept command and its label goes with the label: a list that
            // ends without one does not end in blanks.
            gap_ += bytes;
            if (gap_.size() > kHeld) {
                piece_(gap_);
                gap_.clear();
            }
        } else if (kind_ != Kind::Tool) {
            entry_ += bytes;
        }
    }

    // A comment goes on a line of its own, with the title block it stands in or else alone.
    void EndComment() {
        if (!inComment_)
            return;
        inComment_ = false;
        if (runOpen_ && !runOut_) {
            HoldInRun(comment_, true);  // keeps its place among what the block holds
        } else {
            Out(comment_);
            end_();
        }
        comment_.clear();
    }

    void Out(std::string_view bytes) {
        if (!bytes.empty())
            piece_(bytes);
    }

    void StartTitle() {
        kind_ = Kind::Title;
        // A title after entries starts a new block; the last one had nothing of its own kept.
        if (!runOpen_ || runHasEntries_) {
            DropRun();
            runOpen_ = true;
            runHasEntries_ = false;
            runIsTools_ = false;
            runOut_ = false;
        }
    }

    void HoldInRun(const std::string& item, bool comment = false) {
        if (runOut_) {
            Out(item);
            end_();
            return;
        }
        run_.push_back({item, comment});
        runHeldBytes_ += item.size();
        // Too long to hold: the player's, whatever follows; of the tool's, the comments.
        if (runHeldBytes_ > kHeld) {
            if (runIsTools_)
                DropRun();
            else
                FlushRun();
        }
    }

    // The block is left out (no entry of its own kept, or the tool's): its comments stay.
    void DropRun() {
        for (const RunItem& item : run_) {
            if (item.comment) {
                Out(item.bytes);
                end_();
            }
        }
        run_.clear();
        runHeldBytes_ = 0;
    }

    void FlushRun() {
        if (runIsTools_ || runOut_) {
            DropRun();
        } else {
            for (const RunItem& item : run_) {
                Out(item.bytes);
                end_();
            }
            run_.clear();
            runHeldBytes_ = 0;
        }
        runOut_ = !runIsTools_;
    }

    // The entry is kept: its title block goes first, when that is the player's.
    void Carry() {
        if (runOpen_) {
            if (!runOut_)
                FlushRun();
            runHasEntries_ = true;
        }
        kind_ = Kind::Carried;
        piece_(entry_);
        entry_.clear();
    }

    EntryPiece piece_;
    EntryEnd end_;
    bool inToken_ = false;
    bool tokenQuoted_ = false;
    bool tokenClosed_ = false;
    size_t tokenSize_ = 0;
    bool inEntry_ = false;
    Kind kind_ = Kind::Undecided;
    bool atLineStart_ = true;
    std::string lead_;   // the blanks since the last line end
    std::string entry_;  // held while it is not yet known whether it is kept
    std::string gap_;    // after a kept command, until its label comes
    std::string command_;
    std::string label_;
    bool inComment_ = false;
    std::string comment_;
    // The title block of the player's being read, held until an entry of its own is kept.
    bool runOpen_ = false;
    bool runHasEntries_ = false;
    bool runIsTools_ = false;
    bool runOut_ = false;  // written already
    struct RunItem {
        std::string bytes;
        bool comment = false;
    };
    std::vector<RunItem> run_;
    size_t runHeldBytes_ = 0;
};

}  // namespace

void CarryEntries(const std::u16string& path, const EntryPiece& piece, const EntryEnd& end) {
    ReadingFile(path, [&] {
        ActionCarrier carrier(piece, end);
        console::TokenSplitter splitter(carrier);
        ReadFileBlocks(path, [&](std::string_view block) { splitter.Feed(block); });
        splitter.Finish();
        carrier.Finish();
    });
}

std::vector<std::string> CarriedActionEntries(std::string_view existing) {
    std::vector<std::string> carried(1);
    ActionCarrier carrier([&](std::string_view piece) { carried.back() += piece; },
                          [&] { carried.emplace_back(); });
    console::TokenSplitter splitter(carrier);
    splitter.Feed(existing);
    splitter.Finish();
    carrier.Finish();
    carried.pop_back();
    return carried;
}

}  // namespace tavrik
