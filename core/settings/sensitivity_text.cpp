#include "settings/sensitivity_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tavrik {
namespace {

// The blanks the numeric test allows around a typed number (not the console's blanks).
bool IsSpaceOrTab(char16_t c) {
    return c == u' ' || c == u'\t';
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// from_chars gives no value for a number beyond double: it is still a number, only a huge or a
// tiny one, and either way outside every range the window accepts.
double OutOfRangeValue(const std::string& number) {
    bool negative = number[0] == '-';
    size_t exponent = number.find('e');
    bool tiny = exponent != std::string::npos
                    ? number[exponent + 1] == '-'
                    : number.find_first_of("123456789") > number.find('.');
    double magnitude = tiny ? 0.0 : HUGE_VAL;
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<double> ParseSensitivityNumber(std::u16string_view text) {
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && IsSpaceOrTab(text[i]))
            ++i;
    };
    std::string number;  // the number without blanks or plus sign, for from_chars

    skipBlanks();
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
        skipBlanks();
    }
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            ++digits;
        } else if (text[i] == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        number += static_cast<char>(text[i]);
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        number += 'e';
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            number += static_cast<char>(text[i]);
            ++i;
        }
        size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits)
            number += static_cast<char>(text[i]);
        if (exponentDigits == 0)
            return std::nullopt;
    }
    skipBlanks();
    if (i != text.size())
        return std::nullopt;

    // from_chars ignores the locale, which Qt sets from the environment.
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        return OutOfRangeValue(number);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

SensitivityCheck CheckSensitivity(std::u16string_view text) {
    std::optional<double> value = ParseSensitivityNumber(text);
    if (!value)
        return SensitivityCheck::NotNumeric;
    if (*value < 1.0 || *value > 20.0)
        return SensitivityCheck::OutOfRange;
    return SensitivityCheck::Accepted;
}

SensitivityCheck CheckSensitivity(std::u16string_view text, std::u16string_view asRead) {
    if (text == asRead)
        return SensitivityCheck::Accepted;
    return CheckSensitivity(text);
}

}  // namespace tavrik
