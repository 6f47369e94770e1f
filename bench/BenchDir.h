#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// A new folder "<temporary directory>/<prefix>-XXXXXX" for one benchmark's files; "" when it cannot be made.
inline std::string makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

} // namespace bench
