/*
 * Checks how SplitWords cuts UTF-16 text at a delimiter and how a Word stores its text. Empty
 * pieces are kept, so callers can tell a doubled or trailing blank from a single one by the word
 * count. Values turns the resulting words into plain strings for comparison.
 */
#include "scripts/words.h"
#include "text_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrik {
namespace {

std::vector<std::u16string> Values(const std::vector<Word>& words) {
    std::vector<std::u16string> values;
    for (const Word& word : words)
        values.push_back(word.Value());
    return values;
}

struct SplitCase {
    std::u16string_view text;
    char16_t delimiter;
    std::vector<std::u16string> words;
};

// The count is delimiters plus one: "a  b" has two blanks and gives "a", "" and "b", and an empty
// text still gives one empty word.
const SplitCase kSplitCases[] = {
    {u"1 0 3", u' ', {u"1", u"0", u"3"}},
    {u"", u' ', {u""}},
    {u" a", u' ', {u"", u"a"}},
    {u"a ", u' ', {u"a", u""}},
    {u"a  b", u' ', {u"a", u"", u"b"}},
    {u" ", u' ', {u"", u""}},
    {u"abc", u' ', {u"abc"}},
    {u"1 0 3 0 0 0 ", u' ', {u"1", u"0", u"3", u"0", u"0", u"0", u""}},
    {u"设置 护甲+头盔", u' ', {u"设置", u"护甲+头盔"}},
    {u"护甲+头盔", u'+', {u"护甲", u"头盔"}},
    {u"aAbaA", u'a', {u"", u"Ab", u"A"}},  // the delimiter is matched case and all
};

TEST(SplitWords, GivesOneWordMoreThanDelimiters) {
    for (const SplitCase& split : kSplitCases) {
        std::u16string text(split.text);
        SCOPED_TRACE(test::Utf8(text));
        EXPECT_EQ(Values(SplitWords(split.text, split.delimiter)), split.words);
    }
}

TEST(Word, StartsEmptyAndHoldsWhatWasSet) {
    Word word;
    EXPECT_EQ(word.Value(), u"");
    EXPECT_EQ(word.Length(), 0);
    // Value with an argument replaces the text; without one it returns it.
    word.Value(u"Night Hawk 夜视仪");
    EXPECT_EQ(word.Value(), u"Night Hawk 夜视仪");
    EXPECT_EQ(word.Length(), 14);  // characters, not GBK bytes
    word.Value(u"ÀéＡｂ");
    EXPECT_EQ(word.Value(), u"ÀéＡｂ");
}

}  // namespace
}  // namespace tavrik
