/*
 * The tests hold tables of typed texts and the verdict or number each one gives. CheckSensitivity
 * says NotNumeric for text that is no plain decimal number and OutOfRange for a number outside 1
 * to 20, and its second argument, the text as first read, lifts both rules for a text left
 * unchanged. ParseSensitivityNumber gives the bare value with no range applied.
 */
#include "settings/sensitivity_text.h"
#include "text_checks.h"

#include <gtest/gtest.h>

namespace tavrik {
namespace {

TEST(CheckSensitivity, AcceptsOneToTwentyInclusive) {
    // Exponents too large or too small for a double still count as numbers, so "1e999" and
    // "1e-999" are OutOfRange, not NotNumeric. "2E+1" is exactly 20, the upper end. A blank may
    // follow the sign, as in "- 0", but may not split the digits.
    struct Case {
        std::u16string_view text;
        SensitivityCheck expected;
    } cases[] = {
        {u"20", SensitivityCheck::Accepted},      {u"1", SensitivityCheck::Accepted},
        {u"12.5", SensitivityCheck::Accepted},    {u" 7 ", SensitivityCheck::Accepted},
        {u"\t+3", SensitivityCheck::Accepted},    {u"- 0", SensitivityCheck::OutOfRange},
        {u"5.", SensitivityCheck::Accepted},      {u".5e1", SensitivityCheck::Accepted},
        {u"2E+1", SensitivityCheck::Accepted},    {u"1.000001e1", SensitivityCheck::Accepted},
        {u"20.5", SensitivityCheck::OutOfRange},  {u"0.9", SensitivityCheck::OutOfRange},
        {u"0", SensitivityCheck::OutOfRange},     {u"-3", SensitivityCheck::OutOfRange},
        {u"1e999", SensitivityCheck::OutOfRange}, {u"1e-999", SensitivityCheck::OutOfRange},
        {u"", SensitivityCheck::NotNumeric},      {u"abc", SensitivityCheck::NotNumeric},
        {u"3x", SensitivityCheck::NotNumeric},    {u" ", SensitivityCheck::NotNumeric},
        {u".", SensitivityCheck::NotNumeric},     {u"1.2.3", SensitivityCheck::NotNumeric},
        {u"0x10", SensitivityCheck::NotNumeric},  {u"1,000", SensitivityCheck::NotNumeric},
        {u"$5", SensitivityCheck::NotNumeric},    {u"inf", SensitivityCheck::NotNumeric},
        {u"nan", SensitivityCheck::NotNumeric},   {u"5e", SensitivityCheck::NotNumeric},
        {u"+-5", SensitivityCheck::NotNumeric},   {u"5 5", SensitivityCheck::NotNumeric},
        {u"１０", SensitivityCheck::NotNumeric},  // full-width digits
        {u"5\n", SensitivityCheck::NotNumeric},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckSensitivity(c.text), c.expected) << test::Utf8(c.text);
}

TEST(CheckSensitivity, ATextLeftAsItWasReadIsAcceptedWhateverItHolds) {
    // The comparison is between texts, not values: "0.89 " with its added blank is judged as a new
    // entry and fails the range.
    struct Case {
        std::u16string_view text, asRead;
        SensitivityCheck expected;
    } cases[] = {
        {u"0.89", u"0.89", SensitivityCheck::Accepted},
        {u"", u"", SensitivityCheck::Accepted},  // the file had no sensitivity line
        {u"\"3", u"\"3", SensitivityCheck::Accepted},
        {u"0.9", u"0.89", SensitivityCheck::OutOfRange},
        {u"", u"3", SensitivityCheck::NotNumeric},
        {u"0.89 ", u"0.89", SensitivityCheck::OutOfRange},  // a blank added is a change
        {u"5", u"", SensitivityCheck::Accepted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckSensitivity(c.text, c.asRead), c.expected) << test::Utf8(c.text);
}

TEST(ParseSensitivityNumber, GivesTheDecimalValue) {
    // A value below the accepted range still parses: -2.5e1 comes back as -25.
    EXPECT_DOUBLE_EQ(*ParseSensitivityNumber(u" -2.5e1 "), -25.0);
    EXPECT_DOUBLE_EQ(*ParseSensitivityNumber(u"12.5"), 12.5);
    EXPECT_DOUBLE_EQ(*ParseSensitivityNumber(u"0.000"), 0.0);
}

}  // namespace
}  // namespace tavrik
