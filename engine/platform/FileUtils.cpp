/*
 * Finds assets by name through an ordered list of folders, reads and writes whole files, and turns
 * XML property lists into Value trees and back. Reads run from fullPathForFilename to readResolved
 * and, for property lists, on to tinyxml2 and PlistReader; lists are written through PlistPrinter
 * and then writeFileAtomically, which takes the target path as given. The search entries, default
 * root, writable path and lookup cache sit in one Impl with one mutex, and changing the entries or
 * the root rebuilds the resolved paths and empties the cache. Helpers such as pathExists and
 * makeDirectories take no lock, so they can run while the mutex is held.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"

#include <tinyxml2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace engine {

namespace {

const char* kTag = "FileUtils";

// An empty path becomes "/", the filesystem root, so callers for which empty means something else
// must test for it first.
std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

// stat follows symbolic links: a link counts as what it points to, and a dangling link counts as
// missing. st is filled only when this returns true.
bool statPath(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool pathExists(const std::string& path) {
    struct stat st;
    return statPath(path, st);
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

// Tries XDG_DATA_HOME, then HOME, then the home directory in the user database, then the temp
// directory. With HOME=/home/u and no XDG_DATA_HOME the result lies under /home/u/.local/share/.
// The result ends in "/" whichever branch is taken.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over, since it would make the place depend on the working
    // directory.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "rink-salon/";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
    }
    if (base.empty()) return withSlash(std::filesystem::temp_directory_path().string()) + "rink-salon/";
    return withSlash(base) + ".local/share/rink-salon/";
}

// Creates missing parents too, and succeeds when the directory is already there.
bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The bool from create_directories is also false for a directory that already existed, so the
    // outcome is judged by the error code and a fresh look at the path.
    if (ec || !isDirectory(path)) {
        logMessage(LogLevel::Error, kTag, "cannot create directory %s: %s", path.c_str(),
                   ec ? ec.message().c_str() : "not a directory");
        return false;
    }
    return true;
}

// write may take fewer bytes than asked for, so the loop moves on by what was accepted: 10 bytes
// of which 4 are taken leave 6 for the next round. A size of 0 succeeds without touching data,
// which may then be null. On false, errno still holds the cause for the caller.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Plist reading --------------------------------------------------------------------------------------------

struct PlistReader {
    // Empty as long as nothing has gone wrong.
    std::string error;

    // Keeps the first reason only and returns false, so that a parse step can end with "return
    // fail(...)".
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    static std::string text(const tinyxml2::XMLElement* e) {
        // GetText gives null for an element without text, such as <string/>, which counts as an
        // empty string here.
        const char* t = e->GetText();
        return t ? t : "";
    }

    // Number text without surrounding blanks.
    static std::string number(const tinyxml2::XMLElement* e) {
        std::string t = text(e);
        size_t first = t.find_first_not_of(" \t\r\n");
        // Blank text gives "", which the integer and real branches refuse as a bad number.
        if (first == std::string::npos) return "";
        return t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
    }

    // Nesting depth is bounded by the XML parser.
    bool parse(const tinyxml2::XMLElement* e, Value& out) {
        const char* name = e->Name();
        if (std::strcmp(name, "dict") == 0) {
            ValueMap map;
            for (const auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
                if (std::strcmp(k->Name(), "key") != 0)
                    return fail(std::string("expected <key>, found <") + k->Name() + ">");
                const auto* v = k->NextSiblingElement();
                // Catches a key at the end of the dict as well as two keys in a row; without the
                // second test the next key would be taken for the value.
                if (!v || std::strcmp(v->Name(), "key") == 0)
                    return fail("key \"" + text(k) + "\" has no value");
                Value child;
                if (!parse(v, child)) return false;
                // When a key appears twice, the later value replaces the earlier one.
                map[text(k)] = std::move(child);
                // Steps onto the value, so that the loop's own advance lands on the next key.
                k = v;
            }
            out = Value(std::move(map));
        } else if (std::strcmp(name, "array") == 0) {
            ValueVector vec;
            for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                Value child;
                if (!parse(c, child)) return false;
                vec.push_back(std::move(child));
            }
            out = Value(std::move(vec));
        } else if (std::strcmp(name, "string") == 0) {
            out = Value(text(e));
        } else if (std::strcmp(name, "integer") == 0) {
            std::string t = number(e);
            long long v = 0;
            // from_chars does not accept a leading "+", so it is stepped over: "+42" is read from
            // the "4". A lone "+" is left in place and fails as a bad integer.
            const char* begin = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
            auto [end, ec] = std::from_chars(begin, t.data() + t.size(), v);
            // The number must use up the whole text, so "12x" is refused, and a value too large
            // for long long is refused through ec.
            if (t.empty() || ec != std::errc() || end != t.data() + t.size())
                return fail("bad integer \"" + t + "\"");
            out = Value(v);
        } else if (std::strcmp(name, "real") == 0) {
            std::string t = number(e);
            char* end = nullptr;
            double v = std::strtod(t.c_str(), &end);
            // strtod stops at the first character it cannot use; comparing end with the end of the
            // text refuses input such as "1.5abc".
            if (t.empty() || end != t.c_str() + t.size()) return fail("bad real \"" + t + "\"");
            out = Value(v);
        } else if (std::strcmp(name, "true") == 0) {
            out = Value(true);
        } else if (std::strcmp(name, "false") == 0) {
            out = Value(false);
        } else {
            return fail(std::string("unsupported element <") + name + ">");
        }
        return true;
    }
};

// Checks the wrapper around the data and hands the first element inside <plist> to PlistReader;
// elements after that one are not looked at. The XML nodes die with doc on return, so root must
// not point into them, and parse copies their text into strings.
bool parsePlistDocument(const char* data, size_t size, Value& root, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "XML error";
        return false;
    }
    const auto* plist = doc.RootElement();
    if (!plist || std::strcmp(plist->Name(), "plist") != 0) {
        error = "root element is not <plist>";
        return false;
    }
    const auto* top = plist->FirstChildElement();
    if (!top) {
        error = "<plist> holds no value";
        return false;
    }
    PlistReader reader;
    if (!reader.parse(top, root)) {
        error = reader.error;
        return false;
    }
    return true;
}

// Parses a whole plist document whose top value has the given type; logs and gives None when it is not one.
Value parsePlist(const char* data, size_t size, Value::Type type, const std::string& source) {
    // Stays local until the type check has passed, so a caller gets either a value of the type it
    // asked for or None.
    Value root;
    std::string error;
    if (!data) {
        error = "no data";
    } else if (!parsePlistDocument(data, size, root, error)) {
        // error says why
    } else if (root.getType() != type) {
        error = type == Value::Type::Map ? "top value is not a dictionary" : "top value is not an array";
    } else {
        return root;
    }
    logMessage(LogLevel::Error, kTag, "malformed property list %s: %s", source.c_str(), error.c_str());
    return Value();
}

// Plist writing --------------------------------------------------------------------------------------------

// The XML printer keeps text as it is; a CR, a control character or a text made only of blanks would not
// read back the same, so those characters go out as character references.
class PlistPrinter : public tinyxml2::XMLPrinter {
public:
    using tinyxml2::XMLPrinter::Write;

    // Writes <name>value</name> with the character filter on for the text alone. _allBlank has to
    // be set before PushText, because Write sees the text in pieces and cannot tell from one piece
    // whether the whole is blank.
    void textElement(const char* name, const std::string& value) {
        OpenElement(name);
        _inText = true;
        _allBlank = std::all_of(value.begin(), value.end(),
                                [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        PushText(value.c_str());
        _inText = false;
        CloseElement();
    }

protected:
    // Markup passes through as it is. Within text, runs of plain characters are written in one go
    // and each character that needs it becomes a reference: "a\rb" goes out as "a", "&#13;", "b",
    // while a text of one space goes out as "&#32;".
    void Write(const char* data, size_t size) override {
        if (!_inText) {
            tinyxml2::XMLPrinter::Write(data, size);
            return;
        }
        size_t start = 0;
        for (size_t i = 0; i < size; ++i) {
            auto c = static_cast<unsigned char>(data[i]);
            bool blank = c == ' ' || c == '\t' || c == '\n';
            // A CR is left out of blank above, so it is always replaced. Space, tab and newline
            // are replaced only when the text holds nothing but blanks.
            if ((c < 0x20 && !blank) || (blank && _allBlank)) {
                tinyxml2::XMLPrinter::Write(data + start, i - start);
                // The largest code that gets here is 32, so "&#32;" with its terminator fits.
                char ref[8];
                int n = std::snprintf(ref, sizeof ref, "&#%u;", c);
                tinyxml2::XMLPrinter::Write(ref, static_cast<size_t>(n));
                start = i + 1;
            }
        }
        // Writes what is left after the last replaced character, or the whole piece when nothing
        // was replaced.
        tinyxml2::XMLPrinter::Write(data + start, size - start);
    }
    // Sends single characters through the same filter, as the printer may emit text one character
    // at a time.
    void Putc(char ch) override { Write(&ch, 1); }

private:
    // True only while textElement pushes its text, so that the newlines and indents between
    // elements are not turned into references.
    bool _inText = false;
    bool _allBlank = false;
};

// to_chars gives the shortest text that reads back as the same double, and uses "." whatever the
// locale.
std::string formatReal(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// A separate overload keeps floats short: 0.1f gives "0.1", whereas widened to double it would
// give "0.10000000149011612".
std::string formatReal(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Writes one value as plist elements and calls itself for the contents of arrays and dicts. Its
// element names have to match those PlistReader::parse accepts.
void printValue(PlistPrinter& p, const Value& v) {
    switch (v.getType()) {
    // There is no plist element for null, so nothing is written.
    case Value::Type::None:
        break;
    case Value::Type::Boolean:
        p.OpenElement(v.asBool() ? "true" : "false");
        p.CloseElement();
        break;
    case Value::Type::Integer:
        p.textElement("integer", std::to_string(v.asLongLong()));
        break;
    case Value::Type::Float:
        p.textElement("real", formatReal(v.asFloat()));
        break;
    case Value::Type::Double:
        p.textElement("real", formatReal(v.asDouble()));
        break;
    case Value::Type::String:
        p.textElement("string", v.asString());
        break;
    case Value::Type::Vector:
        p.OpenElement("array");
        for (const auto& item : v.asValueVector())
            printValue(p, item);
        p.CloseElement();
        break;
    case Value::Type::Map: {
        // Sorted keys keep the file stable between writes.
        std::vector<const ValueMap::value_type*> entries;
        // Null entries are dropped before their key is written, because a key without a value
        // would make the reader refuse the file. Pointers are gathered so that sorting copies no
        // values.
        for (const auto& entry : v.asValueMap())
            if (!entry.second.isNull()) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
        p.OpenElement("dict");
        for (const auto* entry : entries) {
            p.textElement("key", entry->first);
            printValue(p, entry->second);
        }
        p.CloseElement();
        break;
    }
    }
}

// The declaration and the doctype have to be pushed before the first element opens, since both
// belong ahead of the root.
std::string plistToXml(const Value& root) {
    PlistPrinter p;
    p.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    p.PushUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    p.OpenElement("plist");
    p.PushAttribute("version", "1.0");
    printValue(p, root);
    p.CloseElement();
    // CStrSize counts the terminating zero, which must not end up in the string.
    return std::string(p.CStr(), static_cast<size_t>(p.CStrSize() > 0 ? p.CStrSize() - 1 : 0));
}

} // namespace

struct FileUtils::Impl {
    // Taken by the public methods that change the fields below. The helpers of Impl expect it to
    // be held already and must not lock it again.
    mutable std::mutex mutex;
    std::string defaultRoot;
    std::vector<std::string> searchEntries; // as given, with a trailing "/"
    std::vector<std::string> searchPaths;   // resolved against the default root
    std::string writablePath;               // empty until first asked for or set
    // Maps an asked-for name to the full path it was found under. Only hits are kept, so a file
    // created after a miss is still found.
    std::unordered_map<std::string, std::string> cache;

    // With the root "/app/assets/", the entry "fonts/" gives "/app/assets/fonts/", an empty entry
    // gives the root itself, and "/data/" stays as it is.
    std::string resolveEntry(const std::string& entry) const {
        return entry.empty() || entry[0] != '/' ? defaultRoot + entry : entry;
    }

    // Has to run after each change to searchEntries or defaultRoot. Entries are kept unresolved so
    // that a new root can be applied to them again.
    void rebuildSearchPaths() {
        searchPaths.clear();
        for (const auto& e : searchEntries)
            searchPaths.push_back(resolveEntry(e));
        // A cached path may come from a folder that has been removed or that no longer comes
        // first.
        cache.clear();
    }
};

FileUtils* FileUtils::getInstance() {
    // Built on the first call; the language makes that first call safe when threads race for it.
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : _impl(new Impl) {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    // Without a readable working directory the root falls back to "./assets/".
    _impl->defaultRoot = withSlash(ec ? std::string(".") : cwd.string()) + "assets/";
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->searchEntries.clear();
    for (const auto& p : paths)
        _impl->searchEntries.push_back(p.empty() ? p : withSlash(p));
    _impl->rebuildSearchPaths();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    std::string entry = path.empty() ? path : withSlash(path);
    auto& entries = _impl->searchEntries;
    // The front entry is searched first, so its files hide those of the same name in later
    // folders.
    entries.insert(front ? entries.begin() : entries.end(), entry);
    _impl->rebuildSearchPaths();
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return _impl->searchPaths;
}

void FileUtils::setDefaultResourceRootPath(const std::string& root) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // An empty root stays empty, which leaves relative entries to the working directory instead of
    // the filesystem root.
    _impl->defaultRoot = root.empty() ? std::string() : withSlash(root);
    _impl->rebuildSearchPaths();
}

const std::string& FileUtils::getDefaultResourceRootPath() const {
    return _impl->defaultRoot;
}

// Absolute names are only checked for existence and need neither lock nor cache. Other names go
// through the cache, then the search paths, then the default root. With the paths "/a/" and "/b/"
// and a file "x.png" in both, "/a/x.png" is returned.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return pathExists(filename) ? filename : "";

    std::lock_guard<std::mutex> lock(_impl->mutex);
    if (auto it = _impl->cache.find(filename); it != _impl->cache.end()) {
        // A hit is used only while its file still exists; otherwise it is dropped and the search
        // starts afresh. A file that later appears in an earlier folder is not noticed until the
        // cache is emptied.
        if (pathExists(it->second)) return it->second;
        _impl->cache.erase(it);
    }
    // The search paths in order, then the root itself, for names that already carry a root folder.
    std::string found;
    for (const auto& dir : _impl->searchPaths) {
        std::string candidate = dir + filename;
        if (pathExists(candidate)) {
            found = std::move(candidate);
            break;
        }
    }
    if (found.empty() && pathExists(_impl->defaultRoot + filename)) found = _impl->defaultRoot + filename;
    if (!found.empty()) _impl->cache[filename] = found;
    return found;
}

// Judges only the first hit: when a folder of that name comes first in the search order, the
// answer is false even if a later path holds a file.
bool FileUtils::isFileExist(const std::string& filename) const {
    return isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    return isDirectory(fullPathForFilename(dirPath));
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

// Needed after files were added to a folder searched earlier than the one a cached name was found
// in.
void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->cache.clear();
}

namespace {
// Reads a whole file found through the search paths; a missing or unreadable file logs one line.
bool readResolved(const FileUtils& files, const std::string& filename, std::vector<uint8_t>& data) {
    data.clear();
    std::string path = files.fullPathForFilename(filename);
    if (path.empty()) {
        logMessage(LogLevel::Warn, kTag, "file not found: %s", filename.c_str());
        return false;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // fstat asks about the opened descriptor, so type and size belong to the very file being read,
    // even if the path is replaced meanwhile. Opening a folder for reading succeeds, hence the
    // test for a regular file.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        logMessage(LogLevel::Warn, kTag, "cannot read %s: %s", path.c_str(),
                   fd < 0 ? std::strerror(errno) : "not a regular file");
        if (fd >= 0) ::close(fd);
        return false;
    }
    // The size is only a first guess; the loop below reads until read reports the end.
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    bool ok = true;
    for (;;) {
        // read needs room even to report the end. A file of 100 bytes fills the buffer, which then
        // grows to 4196, and the next read returns 0.
        if (got == data.size()) data.resize(got + 4096); // the file may have grown
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            logMessage(LogLevel::Warn, kTag, "cannot read %s: %s", path.c_str(), std::strerror(errno));
            ok = false;
            // Throws away what was read so far, so a failure gives empty data and not half a file.
            got = 0;
            break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Cuts off the spare room added for the last read.
    data.resize(got);
    return ok;
}
} // namespace

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> data;
    readResolved(*this, filename, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    auto data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, data.data(), data.size());
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, data.data(), data.size());
}

// The target holds either its old content or the whole new one, because the data goes to a
// temporary file first and a rename swaps it in. A failure at any step up to the rename removes
// the temporary file and leaves the target alone. The parent folder must exist already.
bool FileUtils::writeFileAtomically(const std::string& fullPath, const void* data, size_t size) const {
    if (fullPath.empty() || fullPath.back() == '/' || (!data && size > 0)) {
        logMessage(LogLevel::Error, kTag, "cannot write \"%s\": invalid arguments", fullPath.c_str());
        return false;
    }
    size_t slash = fullPath.rfind('/');
    // "/data/save.plist" splits into "/data/" and "save.plist"; a name without a slash belongs to
    // the working directory. The temporary file has to share the target's folder, since rename
    // cannot cross filesystems.
    std::string dir = slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    if (dir.empty()) dir = "/";

    // Shared by all calls in the process, so two threads writing the same target get different
    // temporary names; the process id keeps other processes apart.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = withSlash(dir) + "." + base + ".tmp-" + std::to_string(getpid()) + "-" +
               std::to_string(counter++);
        // O_EXCL makes open fail on an existing name instead of reusing that file. Only EEXIST is
        // worth another attempt with the next number.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        logMessage(LogLevel::Error, kTag, "cannot write %s: temporary file: %s", fullPath.c_str(),
                   std::strerror(errno));
        return false;
    }
    // Names the first step that failed and stays null while all goes well. Later steps test it, so
    // a file that was not fully written is never renamed over the target.
    const char* step = nullptr;
    if (!writeAll(fd, static_cast<const uint8_t*>(data), size))
        step = "write";
    else if (::fsync(fd) != 0)
        step = "fsync";
    // Saved here because close and unlink may change errno before it is logged.
    int err = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    if (!step && ::rename(temp.c_str(), fullPath.c_str()) != 0) {
        step = "rename";
        err = errno;
    }
    if (step) {
        ::unlink(temp.c_str());
        logMessage(LogLevel::Error, kTag, "cannot write %s: %s: %s", fullPath.c_str(), step,
                   std::strerror(err));
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place, so failing to open the folder does not change the
    // result.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // The default is worked out and its folder created on the first call only, unless
    // setWritablePath came first.
    if (_impl->writablePath.empty()) {
        _impl->writablePath = defaultWritablePath();
        makeDirectories(_impl->writablePath);
    }
    return _impl->writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    // An empty path goes back to the default location. The folder is created before the lock is
    // taken, so other threads do not wait on the disk.
    std::string dir = path.empty() ? defaultWritablePath() : withSlash(path);
    makeDirectories(dir);
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->writablePath = dir;
}

bool FileUtils::createDirectory(const std::string& path) const {
    return makeDirectories(path);
}

// Deletes the folder with its whole content. A path that does not exist counts as success, as
// there is nothing left to do.
bool FileUtils::removeDirectory(const std::string& path) const {
    std::error_code ec;
    // Resolving the path first catches other spellings of the root, such as "/tmp/..".
    std::string canonical = std::filesystem::weakly_canonical(path, ec).string();
    if (path.empty() || canonical == "/") {
        logMessage(LogLevel::Error, kTag, "refusing to remove directory \"%s\"", path.c_str());
        return false;
    }
    struct stat st;
    // lstat does not follow a final symbolic link, so a link to a folder is refused below as not
    // being a directory.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) {
        logMessage(LogLevel::Error, kTag, "cannot remove directory %s: not a directory", path.c_str());
        return false;
    }
    std::filesystem::remove_all(path, ec);
    if (ec) {
        logMessage(LogLevel::Error, kTag, "cannot remove directory %s: %s", path.c_str(),
                   ec.message().c_str());
        return false;
    }
    return true;
}

// A missing file also gives false, but is logged only at Debug level. The path is used as given,
// without the search paths.
bool FileUtils::removeFile(const std::string& path) const {
    if (::unlink(path.c_str()) != 0) {
        logMessage(LogLevel::Debug, kTag, "cannot remove file %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// An existing file at the new path is replaced. Both paths must lie on one filesystem, or rename
// fails.
bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    if (::rename(oldFullPath.c_str(), newFullPath.c_str()) != 0) {
        logMessage(LogLevel::Error, kTag, "cannot rename %s to %s: %s", oldFullPath.c_str(),
                   newFullPath.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

namespace {
// Calls fn(name, isRegularFile) for each entry of a directory but "." and "..".
template <typename Fn> bool forEachEntry(const std::string& dir, Fn fn) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    std::string prefix = withSlash(dir);
    while (const dirent* e = ::readdir(d)) {
        // The system lists the folder itself and its parent among the entries.
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // d_name is a bare name, so the folder is put in front before asking for its type.
        fn(std::string(e->d_name), isRegularFile(prefix + e->d_name));
    }
    ::closedir(d);
    return true;
}
} // namespace

// Subfolders are listed along with files, and only the first folder found under the name is read,
// with no merging across search paths.
std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> names;
    std::string dir = fullPathForFilename(dirPath);
    if (dir.empty() ||
        !forEachEntry(dir, [&](std::string name, bool) { names.push_back(std::move(name)); })) {
        logMessage(LogLevel::Warn, kTag, "cannot list directory %s", dirPath.c_str());
        return names;
    }
    // readdir gives no fixed order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Unlike listFiles it leaves out subfolders, and it does not descend into them. A folder that
// cannot be opened gives 0.
int FileUtils::countFilesInDirectory(const std::string& dirPath) const {
    int count = 0;
    std::string dir = fullPathForFilename(dirPath);
    if (dir.empty() ||
        !forEachEntry(dir, [&](const std::string&, bool regular) { count += regular ? 1 : 0; })) {
        logMessage(LogLevel::Warn, kTag, "cannot list directory %s", dirPath.c_str());
        return 0;
    }
    return count;
}

// Gives -1 for a missing name and for anything but a regular file, which sets an empty file, size
// 0, apart from a failure.
long FileUtils::getFileSize(const std::string& filename) const {
    struct stat st;
    std::string path = fullPathForFilename(filename);
    if (!statPath(path, st) || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long>(st.st_size);
}

namespace {
// The name asked for, not the resolved path, is what a parse error is logged under.
Value readPlistFile(const FileUtils& files, const std::string& filename, Value::Type type) {
    std::vector<uint8_t> data;
    if (!readResolved(files, filename, data)) return Value();
    return parsePlist(reinterpret_cast<const char*>(data.data()), data.size(), type, filename);
}
} // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    // The Value is a temporary that lives until the return statement ends, so its map can be given
    // up to the result.
    return std::move(readPlistFile(*this, filename, Value::Type::Map).asValueMap());
}

ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
    return std::move(parsePlist(data, size, Value::Type::Map, "data").asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    return std::move(readPlistFile(*this, filename, Value::Type::Vector).asValueVector());
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const {
    return writeStringToFile(valueMapToXml(dict), fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const {
    return writeStringToFile(plistToXml(Value(array)), fullPath);
}

std::string FileUtils::valueMapToXml(const ValueMap& dict) const {
    return plistToXml(Value(dict));
}

} // namespace engine
