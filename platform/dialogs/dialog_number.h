// Number text of edit boxes, read and written the way SetDlgItemInt and
// GetDlgItemInt do it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Unsigned: -5 as 4294967291. Signed: as the 32-bit signed value.
std::string lvFormatDialogNumber(std::uint32_t value, bool isSigned);

// Leading white space, a sign ('-' only when signed), decimal digits up to
// the first other character. Nothing when there is no digit or the value
// does not fit 32 bits (unsigned) or the signed 32-bit range.
std::optional<std::uint32_t> lvParseDialogNumber(const std::string& text, bool isSigned);
