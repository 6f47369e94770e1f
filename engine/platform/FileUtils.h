#pragma once

#include "engine/base/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Asset and file access through ordered search paths, plus the writable directory.
// A relative name resolves to the first search path under which it exists (files and folders alike);
// an absolute path is used as it is.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Search paths; each stored with a trailing "/". Relative entries are taken under the default root.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const;
    // Root that relative search paths hang from (the asset pack); default: "assets/" under the working dir.
    void setDefaultResourceRootPath(const std::string& root);
    const std::string& getDefaultResourceRootPath() const;

    // Full path of the first hit in search-path order, or "" when nothing exists under that name.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    bool isAbsolutePath(const std::string& path) const;
    void purgeCachedEntries();

    // Whole-file reads through the search paths; empty on failure (logged).
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    // Writes to a temporary file beside the target, then renames it over the target.
    bool writeFileAtomically(const std::string& fullPath, const void* data, size_t size) const;

    // Writable directory, always ending in "/". Created when set.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    bool createDirectory(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    // Names (not paths) of the entries of a folder resolved through the search paths, sorted.
    std::vector<std::string> listFiles(const std::string& dirPath) const;
    // Number of regular files directly in a folder.
    int countFilesInDirectory(const std::string& dirPath) const;
    long getFileSize(const std::string& filename) const;

    // XML property lists (plist 1.0, UTF-8) to and from values. Missing or malformed files give empty values.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* data, size_t size) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    // Written atomically.
    bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const;
    bool writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const;
    std::string valueMapToXml(const ValueMap& dict) const;

private:
    FileUtils();
    struct Impl;
    Impl* _impl;
};

} // namespace engine
