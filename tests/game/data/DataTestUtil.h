/*
 * Writes, reads back and locates table files for the data tests, in binary mode so that bytes pass
 * unchanged.
 */
#pragma once

#include <fstream>
#include <initializer_list>
#include <string>

namespace datatest {

// Writes a table with CR LF line ends, one line per entry.
inline std::string writeTable(const std::string& path, std::initializer_list<std::string> lines) {
    // Text mode on Windows would turn the CR LF below into CR CR LF.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\r\n";
    return path;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, like an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string shippedTable(const std::string& name) {
    return std::string(RINK_SOURCE_DIR) + "/assets/res-normal/configs/" + name;
}

} // namespace datatest
