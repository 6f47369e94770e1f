#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A configuration table read whole from a comma-separated file. Row 0 is the header; cells are the bytes
// between separators exactly as they stand (a quoted cell without its quotes), with no escaping.
class CSVParse : public engine::Ref {
public:
    // Reads the file through the asset search paths; null (nothing autoreleased) when it gave no bytes.
    static CSVParse* create(const char* path, bool scrambled);

    // Appends the rows of the file; true when the file gave any bytes.
    bool loadFile(const char* path, bool scrambled);
    // Appends the rows of bytes already in memory; same grammar and log lines as loadFile. The source name
    // only appears in warnings.
    bool loadData(const char* data, size_t size, const char* source = "");

    // Rows held, header included.
    unsigned getRows() const;
    // The cell's text, or "" when the row or the column is out of range. Valid while the parser lives.
    const char* getData(unsigned row, unsigned col) const;
    // Index of the first cell of the row equal to the name, or -1.
    int findColsData(unsigned row, const char* name) const;
    // The cell of the row in the column whose header is the name; "" when there is none.
    const char* getDatas(unsigned row, const char* name) const;

    // Line grammar: split appends one cell per step; advquoted scans a quoted cell from just after its
    // opening quote, advplain a plain cell; both return the index where scanning stopped.
    void split(std::vector<std::string>& cells, const std::string& line) const;
    size_t advquoted(const std::string& line, std::string& cell, size_t pos) const;
    size_t advplain(const std::string& line, std::string& cell, size_t pos) const;

    CSVParse() = default;
    ~CSVParse() override = default;

private:
    uint32_t _widestRow = 0;
    const std::string _separator = ",";
    // A deque keeps cell strings in place as rows are added, so handed-out pointers stay valid.
    std::deque<std::vector<std::string>> _rows;
};
