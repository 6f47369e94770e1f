/*
 * Wraps POSIX calls that create, test, empty and list files, and counts or lists packaged assets
 * with the help of the engine's file layer. Both directory walks build child paths with
 * getFilePath, skip the dot entries and drop paths that are too long. isDir and isFile look at a
 * link itself, not its target, which keeps the recursion of removeDir from following links out of
 * the tree.
 */
#include "utils/FileUtility.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/SystemFunctionManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Child paths longer than the system allows are skipped with a log line instead of being cut short.
bool childPathUsable(const std::string& child) {
    // PATH_MAX counts the terminating null, so the text itself must be strictly shorter.
    if (child.size() < PATH_MAX) return true;
    engine::logMessage(engine::LogLevel::Warn, "FileUtility", "path too long, skipped: %.64s...",
                       child.c_str());
    return false;
}

} // namespace

bool FileUtility::createDirectory(const std::string& path) {
    // The mask would strip bits from 0777, so it is cleared for mkdir and then put back, as it
    // belongs to the whole process. mkdir makes one level only: the parent must already exist.
    mode_t previous = umask(0);
    int result = mkdir(path.c_str(), 0777);
    // Copied at once, before a later call can change errno.
    int error = errno;
    umask(previous);
    return result == 0 || error == EEXIST;
}

std::string FileUtility::getFileDirectory(const std::string& path) {
    size_t slash = path.rfind('/');
    // "ab/c" gives "ab", while "/a" and "a/b" come back whole because their slash stands at 0 and
    // 1.
    if (slash == std::string::npos || slash < 2) return path;
    return path.substr(0, slash);
}

bool FileUtility::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return false;
    fclose(f);
    return true;
}

bool FileUtility::createFile(const std::string& path) {
    if (path.empty()) return false;
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    fclose(f);
    return true;
}

bool FileUtility::removeDir(const std::string& path) {
    if (isFile(path)) {
        remove(path.c_str());
        return true;
    }
    // A missing path, a link or a special file counts as done.
    if (!isDir(path)) return true;
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        if (isDotEntry(entry->d_name)) continue;
        std::string child;
        getFilePath(path, entry->d_name, child);
        if (!childPathUsable(child)) continue;
        if (isDir(child)) {
            // rmdir needs an empty directory, so the contents go first. If a link is left inside,
            // rmdir fails and that directory stays, while the outer call still returns true.
            removeDir(child);
            rmdir(child.c_str());
        } else if (isFile(child)) {
            unlink(child.c_str());
        }
    }
    closedir(dir);
    return true;
}

std::string FileUtility::getStoragePath() {
    return SystemFunctionManager::getInstance()->getSdCardPath();
}

int FileUtility::getImgFileCount(const std::string& folder) {
    auto* files = engine::FileUtils::getInstance();
    // The packaged assets are real folders here, so their files can be counted.
    const bool inPackFolder = files->isDirectoryExist(folder);
    const int inPack = inPackFolder ? files->countFilesInDirectory(folder) : 0;
    auto* system = SystemFunctionManager::getInstance();
    if (!system->isInitialized()) return inPackFolder ? inPack : files->countFilesInDirectory(folder);
    const std::optional<int> listed = system->tryListAssetFiles(folder);
    // A count beyond what the folder holds (or, for a folder the pack does not show here, beyond any
    // folder of pictures) is bounded; a listing that threw is replaced by the pack's own count.
    const int bound = inPackFolder ? inPack : kMaxListedImages;
    // For a folder found here with 12 files, a listing of 10 is taken as it is, 40 becomes 12, and
    // a failed or negative one gives 12. For a folder not found here, 5000 becomes 1000 and a
    // failure gives 0.
    if (listed && *listed >= 0 && *listed <= bound) return *listed;
    const int count = listed && *listed > bound ? bound : inPack;
    static std::set<std::string> reported;
    if (reported.insert(folder).second) {
        if (listed)
            engine::logMessage(engine::LogLevel::Warn, "FileUtility",
                               "asset listing of %s gave %d files: using %d", folder.c_str(), *listed, count);
        else
            engine::logMessage(engine::LogLevel::Warn, "FileUtility",
                               "asset listing of %s failed: counting the pack (%d files)", folder.c_str(),
                               count);
    }
    return count;
}

void FileUtility::getFilePath(const std::string& dir, const std::string& name, std::string& out) {
    if (dir.empty()) {
        out = name;
        return;
    }
    out = dir;
    if (out.back() != '/') out += '/';
    out += name;
}

bool FileUtility::isDir(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtility::isFile(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> FileUtility::getSoundFileName(const std::string& folder) {
    std::vector<std::string> names;
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(folder);
    struct stat st;
    // stat follows links, so a linked folder or sound file counts here, unlike in isDir and
    // isFile.
    if (full.empty() || stat(full.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return names;
    DIR* dir = opendir(full.c_str());
    if (!dir) {
        engine::log("invalid path");
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        if (isDotEntry(entry->d_name)) continue;
        std::string child;
        getFilePath(full, entry->d_name, child);
        if (!childPathUsable(child)) continue;
        if (stat(child.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // The length test keeps size() - 4 from wrapping around. The match is case-sensitive. The
        // result starts with the caller's folder, not the full path: for "sound", the child
        // "/data/sound/a.mp3" gives "sound/a.mp3".
        if (child.size() >= 4 && child.compare(child.size() - 4, 4, ".mp3") == 0)
            names.push_back(folder + child.substr(child.rfind('/')));
    }
    closedir(dir);
    return names;
}
