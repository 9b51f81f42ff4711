#pragma once
// The mouse sensitivity as the player types it into the main window.

#include <optional>
#include <string_view>

namespace tavrik {

// The value of a decimal number in the usual notation, blanks (space, tab) around the optional
// sign and at the ends allowed: digits with at most one decimal point and at least one digit,
// then an optional exponent. Nothing else counts (no hexadecimal, separators, inf or nan).
std::optional<double> ParseSensitivityNumber(std::u16string_view text);

enum class SensitivityCheck { Accepted, NotNumeric, OutOfRange };

// Accepted for a number from 1 to 20 inclusive.
SensitivityCheck CheckSensitivity(std::u16string_view text);

// The check of the apply: a text still as it was read from config.cfg is accepted whatever it
// holds ("0.89", or empty when the file had no sensitivity line), because it goes back into the
// file unchanged; a text the player changed must be a number from 1 to 20.
SensitivityCheck CheckSensitivity(std::u16string_view text, std::u16string_view asRead);

}  // namespace tavrik
