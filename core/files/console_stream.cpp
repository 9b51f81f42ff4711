/*
 * Cuts text that arrives in blocks into commands or tokens and passes the pieces to a reader as
 * they are found. CommandSplitter and TokenSplitter keep their state between calls of Feed, so a
 * quote, comment or word may span blocks, and a CR or slash whose meaning hangs on the next byte
 * is held back until that byte comes. Finish must follow the last Feed to settle what is still
 * held or open. CommandCollector sits behind a CommandSplitter and joins the pieces of each
 * command again, up to a fixed length.
 */
#include "files/console_stream.h"

#include <array>

namespace tavrik::console {
namespace {

using ByteSet = std::array<bool, 256>;

constexpr ByteSet Bytes(std::string_view bytes) {
    ByteSet set{};
    for (char c : bytes)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

constexpr ByteSet kCommandStops = Bytes("\";/\r\n");
constexpr ByteSet kQuotedStops = Bytes("\"\r\n");
constexpr ByteSet kCommentStops = Bytes("\r\n");

// The length of the run of empty lines at the start of bytes: LFs and CR LFs.
size_t EmptyLinesAt(std::string_view bytes) {
    // A CR that is the last byte isn't counted, since its LF may come with the next block:
    // "\n\r\n\r" gives 3.
    size_t i = 0;
    for (;;) {
        if (i < bytes.size() && bytes[i] == '\n')
            ++i;
        else if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
            i += 2;
        else
            return i;
    }
}

}  // namespace

void CommandReader::EmptyLines(std::string_view ends) {
    while (!ends.empty()) {
        // Relies on ends holding whole line ends only, so a CR here has its LF after it.
        const size_t size = ends.front() == '\r' ? 2 : 1;
        End(CommandEnd::LineEnd, ends.substr(0, size));
        ends.remove_prefix(size);
    }
}

// Each end but a comment's returns to State::Command, so a quote left open never runs past a line
// end or a lone CR. Only LineEnd closes the line; after a semicolon, Finish still has an empty
// command to end.
void CommandSplitter::End(CommandEnd how, std::string_view bytes) {
    reader_.End(how, bytes);
    state_ = how == CommandEnd::Comment ? State::Comment : State::Command;
    lineOpen_ = how != CommandEnd::LineEnd;
    commandText_ = false;
}

void CommandSplitter::Feed(std::string_view bytes) {
    const size_t size = bytes.size();
    if (size == 0)
        return;
    size_t i = 0;
    // The held byte belonged to an earlier block, so literals stand in for it. When the next byte
    // doesn't complete the pair, i stays 0 and that byte is scanned as usual.
    if (crPending_) {
        crPending_ = false;
        if (bytes[0] == '\n') {
            End(CommandEnd::LineEnd, "\r\n");
            i = 1;
        } else {
            End(CommandEnd::LoneCr, "\r");
        }
    } else if (slashPending_) {
        slashPending_ = false;
        if (bytes[0] == '/') {
            End(CommandEnd::Comment, {});
            reader_.Comment("//");
            i = 1;
        } else {
            reader_.Text("/");
            commandText_ = true;
        }
    }
    size_t run = i;  // start of the bytes not yet handed on
    // Chooses the call by state_, so it must run before End changes the state. It leaves run
    // alone: callers move it past the bytes they hand on otherwise.
    auto flush = [&](size_t to) {
        if (to == run)
            return;
        std::string_view piece = bytes.substr(run, to - run);
        if (state_ == State::Comment)
            reader_.Comment(piece);
        else
            reader_.Text(piece);
        lineOpen_ = true;
        commandText_ = commandText_ || state_ != State::Comment;
    };
    while (i < size) {
        const ByteSet& stops = state_ == State::Command  ? kCommandStops
                               : state_ == State::Quoted ? kQuotedStops
                                                         : kCommentStops;
        while (i < size && !stops[static_cast<unsigned char>(bytes[i])])
            ++i;
        if (i == size)
            break;
        const char c = bytes[i];
        // The quote stays in the run as part of the command's text. Inside quotes, semicolons and
        // slashes aren't stops.
        if (c == '"') {
            state_ = state_ == State::Quoted ? State::Command : State::Quoted;
            ++i;
        } else if (c == ';') {
            flush(i);
            End(CommandEnd::Semicolon, bytes.substr(i, 1));
            run = ++i;
        } else if (c == '/') {
            // A comment starts at the start of a command or after a blank.
            const bool opens =
                (run == i && !commandText_) || IsBlank(i > 0 ? bytes[i - 1] : lastByte_);
            if (!opens) {
                ++i;
            } else if (i + 1 == size) {
                flush(i);
                slashPending_ = true;
                lineOpen_ = true;
                run = ++i;
            } else if (bytes[i + 1] == '/') {
                flush(i);
                End(CommandEnd::Comment, {});
                // The run starts at the slashes, so the next flush sends them as the comment's
                // first bytes.
                run = i;
                i += 2;
            } else {
                ++i;
            }
        } else if (run == i && !lineOpen_ && state_ == State::Command &&
                   EmptyLinesAt(bytes.substr(i)) > 0) {
            // Empty lines: as many as there are in one call, for files of nothing else.
            const size_t ends = EmptyLinesAt(bytes.substr(i));
            // The reader is called directly, without this class's End: at the start of a line the
            // state is already what End would leave after a line end.
            reader_.EmptyLines(bytes.substr(i, ends));
            run = i += ends;
        } else if (c == '\n') {
            flush(i);
            End(CommandEnd::LineEnd, bytes.substr(i, 1));
            run = ++i;
        } else {  // CR
            flush(i);
            if (i + 1 == size) {
                // Marks the line open although nothing was handed on yet, so a text ending in "\r"
                // gets LoneCr and then an empty LineEnd from Finish.
                crPending_ = true;
                lineOpen_ = true;
                run = ++i;
            } else if (bytes[i + 1] == '\n') {
                End(CommandEnd::LineEnd, bytes.substr(i, 2));
                run = i += 2;
            } else {
                End(CommandEnd::LoneCr, bytes.substr(i, 1));
                run = ++i;
            }
        }
    }
    flush(size);
    lastByte_ = bytes.back();
}

// "abc" gets a LineEnd without bytes here; "abc\n" and an empty text get nothing more.
void CommandSplitter::Finish() {
    if (crPending_) {
        crPending_ = false;
        End(CommandEnd::LoneCr, "\r");
    } else if (slashPending_) {
        slashPending_ = false;
        reader_.Text("/");
    }
    if (lineOpen_)
        End(CommandEnd::LineEnd, {});
}

std::vector<std::string_view> TokenTexts(std::string_view command) {
    std::vector<std::string_view> texts;
    for (const Token& token : Tokenize(command))
        texts.push_back(token.text);
    return texts;
}

void CommandCollector::Text(std::string_view bytes) {
    if (!whole_ || inComment_)
        return;
    // 1023 bytes still fit. One more drops the whole text, and later pieces are ignored until the
    // command ends.
    if (text_.size() + bytes.size() > kLongestCommand) {
        whole_ = false;
        text_.clear();
        return;
    }
    text_ += bytes;
}

void CommandCollector::End(CommandEnd how, std::string_view bytes) {
    // The CR joins the text as an ordinary byte and the command goes on; in a comment, Text drops
    // it.
    if (how == CommandEnd::LoneCr && crIsBlank_) {
        Text(bytes);
        return;
    }
    // The splitter ends a comment at a lone CR, but here it lasts to the line end. In "a //b\rc\n"
    // with crIsBlank, "a " is reported and "c" is dropped.
    if (inComment_) {
        inComment_ = how != CommandEnd::LineEnd;
        return;
    }
    inComment_ = how == CommandEnd::Comment && crIsBlank_;
    // An overlong command has an empty text by now but must still be reported, with whole false.
    if (!text_.empty() || !whole_)
        Command(text_, whole_, how);
    text_.clear();
    whole_ = true;
}

void TokenSplitter::Feed(std::string_view bytes) {
    const size_t size = bytes.size();
    if (size == 0)
        return;
    size_t i = 0;
    if (slashPending_) {
        slashPending_ = false;
        if (bytes[0] == '/') {
            reader_.Comment("//");
            state_ = State::Comment;
            i = 1;
        } else {
            reader_.Token("/");
            state_ = State::Word;
        }
    }
    size_t run = i;
    // Unlike the one in CommandSplitter, this flush moves run itself. It too goes by state_, so
    // call it before changing state.
    auto flush = [&](size_t to) {
        if (to == run)
            return;
        std::string_view piece = bytes.substr(run, to - run);
        switch (state_) {
            case State::Gap:
                reader_.Gap(piece);
                break;
            case State::Comment:
                reader_.Comment(piece);
                break;
            default:
                reader_.Token(piece);
        }
        run = to;
    };
    while (i < size) {
        const char c = bytes[i];
        switch (state_) {
            case State::Gap:
                if (IsBlank(c)) {
                    ++i;
                } else if (c == '/' && i + 1 == size) {
                    flush(i);
                    slashPending_ = true;
                    run = ++i;
                } else if (c == '/' && bytes[i + 1] == '/') {
                    flush(i);
                    state_ = State::Comment;
                    i += 2;
                } else {
                    flush(i);
                    state_ = c == '"' ? State::Quoted : State::Word;
                    ++i;
                }
                break;
            case State::Word:
                // Only a blank ends a word, so a//b is one token. The blank isn't consumed here:
                // the loop reads it again as Gap. A word that stops exactly at the end of a block
                // gets its TokenEnd in a later Feed or in Finish.
                while (i < size && !IsBlank(bytes[i]))
                    ++i;
                if (i < size) {
                    flush(i);
                    reader_.TokenEnd();
                    state_ = State::Gap;
                }
                break;
            case State::Quoted: {
                size_t close = i;  // labels are short: no call for them
                while (close < size && bytes[close] != '"')
                    ++close;
                // Without a closing quote the rest of the block goes out as part of the token,
                // line ends included, and the next block continues it.
                if (close == size) {
                    i = size;
                } else {
                    i = close + 1;
                    flush(i);
                    reader_.TokenEnd();
                    state_ = State::Gap;
                }
                break;
            }
            case State::Comment:
                while (i < size && bytes[i] != '\r' && bytes[i] != '\n')
                    ++i;
                if (i < size) {
                    flush(i);
                    state_ = State::Gap;
                }
                break;
        }
    }
    flush(size);
}

// A held slash turns out to be a word of its own, and a quote never closed still gets its
// TokenEnd.
void TokenSplitter::Finish() {
    if (slashPending_) {
        slashPending_ = false;
        reader_.Token("/");
        state_ = State::Word;
    }
    if (state_ == State::Word || state_ == State::Quoted)
        reader_.TokenEnd();
    state_ = State::Gap;
}

}  // namespace tavrik::console
