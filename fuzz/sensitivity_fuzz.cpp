// The sensitivity the player types. Invariants: the text is a number exactly when a plain reading
// of the usual notation says so, with the same value as strtod gives it, and it is accepted
// exactly when that value lies from 1 to 20.

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "settings/sensitivity_text.h"

namespace {

using tavrik::fuzz::Require;

// Bytes as typed text: mostly single characters, and a byte from 0xF0 up joins the next one
// into any UTF-16 unit (full-width digits, CJK, surrogates).
std::u16string Typed(const std::uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] >= 0xF0 && i + 1 < size) {
            text += static_cast<char16_t>(((data[i] & 0x0F) << 12) | (data[i + 1] << 4) | 0x0F);
            ++i;
        } else {
            text += static_cast<char16_t>(data[i]);
        }
    }
    return text;
}

// Blanks, a sign, blanks, digits with at most one point and at least one digit, an exponent,
// blanks: the number as strtod reads it, or nothing.
std::optional<std::string> Number(std::u16string_view text) {
    size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    auto digit = [&](size_t at) {
        return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
    };
    std::string number;
    blanks();
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        number += static_cast<char>(text[i++]);
        blanks();
    }
    size_t digits = 0;
    bool point = false;
    for (; i < text.size() && (digit(i) || (text[i] == u'.' && !point)); ++i) {
        digits += digit(i);
        point = point || text[i] == u'.';
        number += static_cast<char>(text[i]);
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        number += static_cast<char>(text[i++]);
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            number += static_cast<char>(text[i++]);
        if (!digit(i))
            return std::nullopt;
        while (digit(i))
            number += static_cast<char>(text[i++]);
    }
    blanks();
    if (i != text.size())
        return std::nullopt;
    return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const bool cLocale = std::setlocale(LC_NUMERIC, "C") != nullptr;
    Require(cLocale, "the C locale for strtod");
    const std::u16string text = Typed(data, size);
    const std::optional<double> value = tavrik::ParseSensitivityNumber(text);
    const tavrik::SensitivityCheck check = tavrik::CheckSensitivity(text);
    const std::optional<std::string> number = Number(text);
    Require(value.has_value() == number.has_value(), "a number exactly in the usual notation");
    Require((check == tavrik::SensitivityCheck::NotNumeric) == !number.has_value(),
            "not numeric exactly when no number");
    if (!number)
        return 0;
    errno = 0;
    const double expected = std::strtod(number->c_str(), nullptr);
    const bool outOfRange = errno == ERANGE;
    // Beyond double's range only the side counts: both lie outside 1 to 20 either way.
    if (!outOfRange)
        Require(*value == expected || (std::isnan(*value) && std::isnan(expected)),
                "the value strtod gives");
    const bool accepted = !outOfRange && expected >= 1 && expected <= 20;
    Require((check == tavrik::SensitivityCheck::Accepted) == accepted,
            "accepted exactly from 1 to 20");
    return 0;
}
