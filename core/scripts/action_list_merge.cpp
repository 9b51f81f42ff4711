#include "scripts/action_list_merge.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/console_stream.h"
#include "files/console_syntax.h"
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

// Tells whether bytes fed piece by piece are strict UTF-8, as DecodeUtf8 reads it: no overlong
// form, no surrogate, nothing beyond U+10FFFF.
class Utf8Check {
public:
    void Feed(std::string_view bytes) {
        if (nonAscii && !valid)
            return;  // nothing more to learn
        for (char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80)
                nonAscii = true;
            if (need_ > 0) {
                if (byte < low_ || byte > high_)
                    valid = false;
                low_ = 0x80, high_ = 0xBF;
                --need_;
                continue;
            }
            if (byte < 0x80)
                continue;
            if (byte >= 0xC2 && byte <= 0xDF) {
                need_ = 1;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                need_ = 2;
                if (byte == 0xE0)
                    low_ = 0xA0;
                else if (byte == 0xED)
                    high_ = 0x9F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                need_ = 3;
                if (byte == 0xF0)
                    low_ = 0x90;
                else if (byte == 0xF4)
                    high_ = 0x8F;
            } else {
                valid = false;
            }
        }
    }
    // The end of one text: a sequence cut short is no UTF-8.
    void End() {
        if (need_ > 0)
            valid = false;
        need_ = 0;
        low_ = 0x80, high_ = 0xBF;
    }
    bool nonAscii = false;
    bool valid = true;

private:
    int need_ = 0;
    unsigned char low_ = 0x80, high_ = 0xBF;  // the bounds of the next continuation byte
};

// Picks out of a list, streaming through token by token as the menu reads it, the entries a save
// carries over, handing each on as pieces (piece) and its end with its line end (end), and notes
// what the list says of its labels. Holds no more than the start of an entry, one title block of
// the player's and the labels of the standard commands.
class ActionCarrier : public console::TokenReader {
public:
    ActionCarrier(EntryPiece piece, EntryEnd end)
        : piece_(std::move(piece)), end_(std::move(end)) {}

    void Token(std::string_view bytes) override {
        EndComment();
        if (!inToken_) {
            Settle();
            labelToken_ = inEntry_;
            tokenQuoted_ = bytes.front() == '"';
            tokenSize_ = 0;
            if (!inEntry_) {
                inEntry_ = true;
                kind_ = Kind::Undecided;
                entry_ = lead_;  // the blanks before it on its line stay with it
                lead_.clear();
                command_.clear();
                label_.clear();
                toolLabel_.clear();
                afterCommand_ = {};
            }
            inToken_ = true;
        }
        if (labelToken_)
            labels_.Feed(bytes);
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
                if (toolLabel_.size() <= kLongestKeptLabel + 2)
                    toolLabel_ += bytes;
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
        // The label ends the entry, which then waits for its line end.
        inEntry_ = false;
        labels_.End();
        if (kind_ == Kind::Carried) {
            if (unclosed)
                piece_("\"");
            waiting_ = Waiting::Carried;
        } else if (kind_ == Kind::Title) {
            runIsTools_ = runIsTools_ || IsToolTitle(Unquoted(label_));
            waiting_ = Waiting::Title;
        } else if (kind_ == Kind::Tool && IsStandardCommand(Unquoted(command_))) {
            KeepToolLabel();
        }
    }

    void Gap(std::string_view bytes) override {
        EndComment();
        FindLineEnds(bytes);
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
            Settle();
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
        Settle();
        // A command without its label ends the list: the line end that followed it.
        if (inEntry_ && kind_ == Kind::Carried)
            end_(afterCommand_.empty() ? lastLineEnd_ : afterCommand_);
        inEntry_ = false;
        gap_.clear();
        if (!runOut_)
            DropRun();
    }

    ListLabels TakeLabels() {
        found_.nonAscii = labels_.nonAscii;
        found_.allUtf8 = labels_.valid;
        return std::move(found_);
    }

private:
    enum class Kind { Undecided, Carried, Title, Tool };
    // What has ended and waits for its line end to be known.
    enum class Waiting { Nothing, Carried, Title, Comment };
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

    // A comment runs to its line end, which the gap after it starts with.
    void EndComment() {
        if (!inComment_)
            return;
        inComment_ = false;
        waiting_ = Waiting::Comment;
    }

    // The line ends of a gap between entries, a CR at the end of one piece of it waiting for the
    // next: CR LF, LF or a lone CR.
    void FindLineEnds(std::string_view bytes) {
        size_t at = 0;
        if (crPending_ && !bytes.empty()) {
            crPending_ = false;
            if (bytes.front() == '\n') {
                LineEnd("\r\n");
                at = 1;
            } else {
                LineEnd("\r");
            }
        }
        for (;;) {
            at = bytes.find_first_of("\r\n", at);
            if (at == std::string_view::npos)
                return;
            if (bytes[at] == '\n') {
                LineEnd("\n");
                ++at;
            } else if (at + 1 == bytes.size()) {
                crPending_ = true;
                return;
            } else if (bytes[at + 1] == '\n') {
                LineEnd("\r\n");
                at += 2;
            } else {
                LineEnd("\r");
                ++at;
            }
        }
    }

    void LineEnd(std::string_view end) {
        lastLineEnd_ = end;
        if (inEntry_ && afterCommand_.empty())
            afterCommand_ = end;
        EndWaiting(end);
    }

    // Something else comes before a line end: what waits ends as the list's last line did.
    void Settle() {
        if (crPending_) {
            crPending_ = false;
            LineEnd("\r");
        }
        EndWaiting(lastLineEnd_);
    }

    void EndWaiting(std::string_view end) {
        const Waiting waiting = waiting_;
        waiting_ = Waiting::Nothing;
        switch (waiting) {
            case Waiting::Nothing:
                break;
            case Waiting::Carried:
                end_(end);
                break;
            case Waiting::Title:
                HoldInRun(entry_, end);
                break;
            case Waiting::Comment:
                // On a line of its own, with the title block it stands in or else alone.
                if (runOpen_ && !runOut_) {
                    HoldInRun(comment_, end, true);  // keeps its place among what the block holds
                } else {
                    Out(comment_);
                    end_(end);
                }
                comment_.clear();
                break;
        }
    }

    // The first label the list gives a standard command, for the tool's own entry.
    void KeepToolLabel() {
        if (toolLabel_.size() > kLongestKeptLabel + 2)
            return;
        const std::string_view command = Unquoted(command_);
        const std::string_view label = Unquoted(toolLabel_);
        // A quote inside an unquoted word could not stand inside the quotes the tool writes.
        if (label.find('"') != std::string_view::npos || found_.LabelOf(command))
            return;
        found_.toolLabels.emplace_back(command, label);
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

    void HoldInRun(const std::string& item, std::string_view end, bool comment = false) {
        if (runOut_) {
            Out(item);
            end_(end);
            return;
        }
        run_.push_back({item, end, comment});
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
                end_(item.end);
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
                end_(item.end);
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
    bool labelToken_ = false;  // the token being read is an entry's label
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
    std::string toolLabel_;  // of an entry of a standard command, up to the longest kept
    bool inComment_ = false;
    std::string comment_;
    Waiting waiting_ = Waiting::Nothing;
    bool crPending_ = false;
    std::string_view lastLineEnd_ = "\r\n";
    std::string_view afterCommand_;  // the first line end after the command of the entry
    Utf8Check labels_;
    ListLabels found_;
    // The title block of the player's being read, held until an entry of its own is kept.
    bool runOpen_ = false;
    bool runHasEntries_ = false;
    bool runIsTools_ = false;
    bool runOut_ = false;  // written already
    struct RunItem {
        std::string bytes;
        std::string_view end;  // its line end
        bool comment = false;
    };
    std::vector<RunItem> run_;
    size_t runHeldBytes_ = 0;
};

}  // namespace

std::optional<std::string_view> ListLabels::LabelOf(std::string_view command) const {
    for (const auto& [listed, label] : toolLabels)
        if (console::SameName(listed, command))
            return label;
    return std::nullopt;
}

std::optional<TextEncoding> ListLabels::Encoding() const {
    if (!nonAscii)
        return std::nullopt;
    return allUtf8 ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

ListLabels CarryEntries(std::string_view existing, const EntryPiece& piece, const EntryEnd& end) {
    ActionCarrier carrier(piece, end);
    console::TokenSplitter splitter(carrier);
    splitter.Feed(existing);
    splitter.Finish();
    carrier.Finish();
    return carrier.TakeLabels();
}

ListLabels CarryEntries(const std::u16string& path, const EntryPiece& piece, const EntryEnd& end) {
    ListLabels labels;
    ReadingFile(path, [&] {
        ActionCarrier carrier(piece, end);
        console::TokenSplitter splitter(carrier);
        ReadFileBlocks(path, [&](std::string_view block) { splitter.Feed(block); });
        splitter.Finish();
        carrier.Finish();
        labels = carrier.TakeLabels();
    });
    return labels;
}

std::vector<std::string> CarriedActionEntries(std::string_view existing) {
    std::vector<std::string> carried(1);
    CarryEntries(
        existing, [&](std::string_view piece) { carried.back() += piece; },
        [&](std::string_view) { carried.emplace_back(); });
    carried.pop_back();
    return carried;
}

}  // namespace tavrik
