/*
 * Turns raw bytes into rows of cells and serves them by index or header name. loadData cuts the
 * bytes at carriage returns, split cuts each line into cells through advquoted and advplain, and
 * the rows are appended to those already held. Lookups answer a missing row, column or name with
 * an empty string or -1, so callers need no range check first.
 */
#include "utils/CSVParse.h"

#include "engine/base/Log.h"

#include <cstring>

namespace {
const char kEmpty[] = "";
} // namespace

bool CSVParse::loadData(const char* data, size_t size, const char* source) {
    if (!data || size == 0) {
        engine::log("-------------********************** false");
        return false;
    }
    const char* end = data + size;
    if (!memchr(data, '\r', size) && memchr(data, '\n', size)) {
        // Tables are stored with CR LF line ends; line feeds alone do not end a row.
        engine::logMessage(engine::LogLevel::Warn, "CSVParse",
                           "%s has line feeds but no carriage return: the whole file reads as one row",
                           source && *source ? source : "table");
    }
    const char* p = data;
    while (p < end) {
        const char* cr = static_cast<const char*>(memchr(p, '\r', static_cast<size_t>(end - p)));
        const char* pieceEnd = cr ? cr : end;
        std::string line(p, static_cast<size_t>(pieceEnd - p));
        p = cr ? cr + 1 : end;

        // After CR LF the line feed opens the next piece: "a\r\nb\r\n" is cut into "a", "\nb" and
        // "\n". The last becomes empty and is skipped, so blank lines take no row index.
        size_t lf = line.rfind('\n');
        if (lf != std::string::npos) line.erase(lf, 1);
        if (line.empty()) continue;

        std::vector<std::string> cells;
        split(cells, line);
        if (cells.size() > _widestRow) _widestRow = static_cast<uint32_t>(cells.size());
        _rows.push_back(std::move(cells));
    }
    engine::log("-------------********************** true");
    return true;
}

void CSVParse::split(std::vector<std::string>& cells, const std::string& line) const {
    size_t i = 0;
    size_t j;
    // The next cell begins one past the index where the last one stopped. For a, the first step
    // stops at 1, below the length 2, so a second step runs and adds an empty last cell. The line
    // "x,y",z gives x,y and z.
    do {
        std::string cell;
        if (i < line.size() && line[i] == '"')
            j = advquoted(line, cell, i + 1);
        else
            j = advplain(line, cell, i);
        cells.push_back(std::move(cell));
        i = j + 1;
    } while (j < line.size());
}

size_t CSVParse::advquoted(const std::string& line, std::string& cell, size_t pos) const {
    size_t q = pos < line.size() ? line.find('"', pos) : std::string::npos;
    if (q == std::string::npos) {
        // Never closed: an empty cell, and scanning resumes after the opening quote.
        cell.clear();
        // Returning the quote's own index makes split resume one past it: the line "ab,c gives an
        // empty cell, then ab, then c.
        return pos - 1;
    }
    cell.assign(line, pos, q - pos);
    return q + 1;
}

size_t CSVParse::advplain(const std::string& line, std::string& cell, size_t pos) const {
    if (pos >= line.size()) {
        cell.clear();
        return line.size();
    }
    size_t j = line.find_first_of(_separator, pos);
    if (j == std::string::npos) j = line.size();
    cell.assign(line, pos, j - pos);
    return j;
}

unsigned CSVParse::getRows() const {
    return static_cast<unsigned>(_rows.size());
}

const char* CSVParse::getData(unsigned row, unsigned col) const {
    if (row >= _rows.size()) return kEmpty;
    const auto& cells = _rows[row];
    if (col >= cells.size()) return kEmpty;
    return cells[col].c_str();
}

int CSVParse::findColsData(unsigned row, const char* name) const {
    if (!name || row >= _rows.size()) return -1;
    const auto& cells = _rows[row];
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == name) return static_cast<int>(i);
    return -1;
}

const char* CSVParse::getDatas(unsigned row, const char* name) const {
    // An unknown name gives -1, which turns into the largest unsigned value, lies beyond the row's
    // cells and so makes getData return "".
    return getData(row, static_cast<unsigned>(findColsData(0, name)));
}
