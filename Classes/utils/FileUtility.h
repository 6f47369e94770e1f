#pragma once

#include <string>
#include <vector>

// Device file-system helpers over the POSIX calls.
class FileUtility {
public:
    // Creates the directory with mode 0777 (creation mask cleared meanwhile); true when it was created or
    // already existed.
    static bool createDirectory(const std::string& path);
    // The text before the last "/" when that "/" stands at index 2 or later; otherwise the path unchanged.
    static std::string getFileDirectory(const std::string& path);
    static bool isFileExist(const std::string& path);
    // Creates or empties the file.
    static bool createFile(const std::string& path);
    // Removes a regular file, or everything inside a directory (the directory itself stays). Links and
    // other kinds are left alone. False only when a directory cannot be listed.
    static bool removeDir(const std::string& path);
    // The device storage path as the Java part reports it; "" without the Java part.
    static std::string getStoragePath();
    // dir + "/" (unless dir already ends with one) + name; the name alone for an empty dir.
    static void getFilePath(const std::string& dir, const std::string& name, std::string& out);
    // The path's own status; links are not followed.
    static bool isDir(const std::string& path);
    static bool isFile(const std::string& path);
    // Number of images in an asset folder: the Java part's asset listing when it is attached, otherwise
    // the regular files directly in the folder found through the asset search paths. A listing beyond the
    // files of the folder (or beyond kMaxListedImages for a folder not found here) is bounded, one that
    // throws gives the folder's own count; each is logged once per folder.
    static int getImgFileCount(const std::string& folder);
    static constexpr int kMaxListedImages = 1000;
    // "<folder>/<name>" for each ".mp3" file of a folder found through the asset search paths, in listing
    // order; empty when the folder is not a directory.
    static std::vector<std::string> getSoundFileName(const std::string& folder);
};
