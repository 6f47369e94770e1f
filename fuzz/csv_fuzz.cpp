// Table reader: whole files through the loader, and single lines through the line grammar.
#include "FuzzSupport.h"
#include "utils/CSVParse.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzInstallLogSink();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* csv = new CSVParse();
    csv->loadData(reinterpret_cast<const char*>(data), size, "fuzz");
    const unsigned rows = csv->getRows();
    // Cells read back as C strings, so the header check only holds for inputs without NUL bytes.
    const bool noNul = memchr(data, 0, size) == nullptr;
    size_t total = 0;
    for (unsigned r = 0; r <= rows; ++r) {
        for (unsigned c = 0; c < 64; ++c)
            total += strlen(csv->getData(r, c));
        // Every header name must be found in its own column or an earlier equal one.
        for (unsigned c = 0; c < 8; ++c) {
            const char* name = csv->getData(0, c);
            int col = csv->findColsData(0, name);
            if (noNul && *name && (col < 0 || unsigned(col) > c)) abort();
            total += strlen(csv->getDatas(r, name));
        }
    }
    // The grammar always yields at least one cell per line, and no cell is longer than the line.
    std::string line(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> cells;
    csv->split(cells, line);
    if (cells.empty()) abort();
    for (const auto& cell : cells)
        if (cell.size() > line.size()) abort();
    csv->release();
    return total == SIZE_MAX ? 1 : 0;
}
