#pragma once

#include <string>

namespace datatext {

// Plain decimal conversion of a cell or stored text: leading blanks, an optional sign, then digits.
// Text without a number reads 0; values beyond the 32-bit range are clamped.
int toInt(const std::string& text);

// A table cell read as toInt does, for a value that must lie in [min, max]: a cell that holds no number
// reads 0 and one outside the range is clamped into it, each with a log line naming the table, row and
// column.
int cellInt(const std::string& text, const char* table, int row, const char* column, int min, int max);

} // namespace datatext
