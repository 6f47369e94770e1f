/*
 * Cuts text into pieces that are appended to the caller's list. splitWithForm first checks the
 * marks and isolates the text between them, then leaves the cutting to split, so a rejected text
 * adds nothing.
 */
#include "utils/StringHelper.h"

void StringHelper::split(const std::string& text, const std::string& separator,
                         std::vector<std::string>& out) {
    // find would match an empty separator at start without moving on, and the loop below would not
    // end.
    if (separator.empty()) {
        out.push_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t p = text.find(separator, start);
        if (p == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        // Neighbouring separators keep their empty piece: "a,,b" gives "a", "" and "b".
        out.push_back(text.substr(start, p - start));
        start = p + separator.size();
    }
}

bool StringHelper::splitWithForm(const std::string& text, std::vector<std::string>& out) {
    return splitWithForm(text, "{", "}", out);
}

bool StringHelper::splitWithForm(const std::string& text, const std::string& open, const std::string& close,
                                 std::vector<std::string>& out) {
    if (text.empty()) return false;
    size_t a = text.find(open);
    size_t b = text.find(close);
    if (a == std::string::npos || b == std::string::npos || a > b) return false;
    size_t innerStart = a + open.size();
    // For "{}" both b and innerStart are 1, so an empty list is refused.
    if (b <= innerStart) return false;
    std::string inner = text.substr(innerStart, b - innerStart);
    if (inner.find(open) != std::string::npos || inner.find(close) != std::string::npos) return false;
    split(inner, ",", out);
    return true;
}
