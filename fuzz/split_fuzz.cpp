// Splitters: the first byte chooses the separator length (0 to 3 bytes taken from the input).
#include "utils/StringHelper.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t sepLen = std::min<size_t>(data[0] % 4, size - 1);
    const std::string sep(reinterpret_cast<const char*>(data + 1), sepLen);
    const std::string text(reinterpret_cast<const char*>(data + 1 + sepLen), size - 1 - sepLen);

    std::vector<std::string> pieces;
    StringHelper::split(text, sep, pieces);
    // Joining the pieces with the separator gives the text back.
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i)
        joined += (i ? sep : "") + pieces[i];
    if (pieces.empty() || joined != text) abort();

    std::vector<std::string> items;
    bool ok = StringHelper::splitWithForm(text, items);
    if (ok == items.empty()) abort();
    for (const auto& item : items)
        if (item.find_first_of("{},") != std::string::npos) abort();
    items.clear();
    if (sepLen >= 2) {
        std::string open = sep.substr(0, 1), close = sep.substr(1);
        ok = StringHelper::splitWithForm(text, open, close, items);
        if (ok == items.empty()) abort();
    }
    return 0;
}
