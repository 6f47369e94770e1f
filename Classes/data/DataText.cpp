#include "data/DataText.h"

#include <climits>
#include <cstdlib>

namespace datatext {

int toInt(const std::string& text) {
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace datatext
