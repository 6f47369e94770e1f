#pragma once

#include <string>
#include <vector>

// Text cutting for configuration cells: plain separators and "{a,b,c}" lists.
class StringHelper {
public:
    // Appends the pieces between occurrences of the separator; never clears the list. A text without the
    // separator gives one piece (also when empty). An empty separator gives the whole text as one piece.
    static void split(const std::string& text, const std::string& separator, std::vector<std::string>& out);
    // splitWithForm(text, "{", "}", out).
    static bool splitWithForm(const std::string& text, std::vector<std::string>& out);
    // Reads "<open>item,item,...<close>": the text between the first opening mark and the first closing
    // mark, split at commas. False (and nothing appended) when the text is empty, a mark is missing, the
    // closing mark comes first, the list is empty, or it holds a mark again.
    static bool splitWithForm(const std::string& text, const std::string& open, const std::string& close,
                              std::vector<std::string>& out);
};
