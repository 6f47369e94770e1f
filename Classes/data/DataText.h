#pragma once

#include <string>

namespace datatext {

// Plain decimal conversion of a cell or stored text: leading blanks, an optional sign, then digits.
// Text without a number reads 0; values beyond the 32-bit range are clamped.
int toInt(const std::string& text);

} // namespace datatext
