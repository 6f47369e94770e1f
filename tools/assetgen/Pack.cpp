/*
 * Builds the asset pack on disk and avoids redoing work whose inputs have not changed.
 * generatePack fingerprints each manifest entry, compares it with the index of the previous run,
 * deletes files that are no longer listed and lets worker threads make the rest through
 * writeEntry. copyTextFiles brings in ready-made files and compares their bytes instead. Both put
 * files in place through writeAtomically and save their index last, so that it describes what the
 * run left behind.
 */
#include "Pack.h"

#include "Pictures.h"
#include "Raster.h"
#include "Sounds.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Each of the two jobs has its own index because removeStale deletes what an index lists and the
// current run does not. With one shared index, each job would delete the other's files.
const char* const kIndexName = ".assetgen-index";
const char* const kCopyIndexName = ".assetcopy-index";

uint64_t fnv64(const std::string& s, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Sixteen digits and the terminating zero fill the 17 bytes. The fixed format contains no tab,
// which readIndex relies on when it splits a line at the first one.
std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

bool readFile(const fs::path& p, std::string& out) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

// Size and time stand in for the content, so large fonts need not be read on each run. A file that
// cannot be measured gives "missing", and the stamp changes once it appears.
std::string fileStamp(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return "missing";
    const auto time = fs::last_write_time(path, ec).time_since_epoch().count();
    return std::to_string(size) + ":" + std::to_string(time);
}

// A missing index reads as empty. generatePack then makes all its entries again and removes
// nothing.
std::map<std::string, std::string> readIndex(const fs::path& p) {
    std::map<std::string, std::string> index;
    std::string text;
    if (!readFile(p, text)) return index;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        index[line.substr(tab + 1)] = line.substr(0, tab);
    }
    return index;
}

bool writeIndex(const fs::path& p, const std::map<std::string, std::string>& index) {
    std::string text;
    for (auto& [path, hash] : index)
        text += hash + "\t" + path + "\n";
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f || !(f << text)) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

std::string extensionOf(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string file = path.substr(path.rfind('/') + 1);
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos) return "";
    std::string e = file.substr(dot);
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e;
}

// Writes through a temporary name so an interrupted run leaves no half file under the real name.
template <typename Fn> bool writeAtomically(const fs::path& target, std::string& error, Fn&& write) {
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces the target in one step. When write returns false, setting the error text is up to
    // the callback.
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot create " + target.parent_path().string();
        return false;
    }
    const fs::path tmp = target.string() + ".assetgen-tmp";
    if (!write(tmp.string())) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        error = "cannot rename " + tmp.string();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Gathers what the result depends on: the tool, the manifest line and the source files. An input
// added to writeEntry has to be added here as well, or existing files will be taken as up to date
// when it changes.
std::string fingerprintOf(const Entry& e, const PackOptions& o) {
    std::string s = o.toolId + "\n" + e.key;
    if (e.type == EntryType::Font) {
        const std::string& src = e.face == "cjk" ? o.cjkFont : o.latinFont;
        s += "\n" + src + "\n" + fileStamp(src);
    } else if (e.type == EntryType::Image) {
        // The label font counts even with name labels off, since drawPicture is given the font
        // either way.
        s += "\n" + o.labelFont + "\n" + fileStamp(o.labelFont) + (o.nameLabels ? "\nlabelled" : "");
        if (e.kind == "figure_icon") s += "\n" + o.figures + "\n" + fileStamp(o.figures);
    }
    return hex(fnv64(s));
}

void removeStale(const fs::path& out, const std::map<std::string, std::string>& previous,
                 const std::set<std::string>& current, PackReport& report) {
    for (auto& [path, hash] : previous) {
        // The index is an ordinary text file, so its paths are checked again before anything is
        // deleted. The count rises only when a file was really there to remove.
        if (current.count(path) || !isSafePackPath(path)) continue;
        std::error_code ec;
        if (fs::remove(out / path, ec)) ++report.removed;
    }
}

} // namespace

// Hashes the running program through the Linux /proc path, so a build with different bytes gives a
// different value. Where that path cannot be read the result is the constant "unknown".
std::string selfFingerprint() {
    std::string bytes;
    if (!readFile("/proc/self/exe", bytes)) return "unknown";
    return hex(fnv64(bytes));
}

bool writeEntry(const Entry& e, const PackOptions& o, LabelFont* labels, std::string& error) {
    const fs::path target = fs::path(o.outDir) / e.path;
    const std::string ext = extensionOf(e.path);
    switch (e.type) {
    case EntryType::Font: {
        const std::string& src = e.face == "cjk" ? o.cjkFont : o.latinFont;
        return writeAtomically(target, error, [&](const std::string& tmp) {
            std::error_code ec;
            fs::copy_file(src, tmp, fs::copy_options::overwrite_existing, ec);
            if (ec) error = "cannot copy font " + src + ": " + ec.message();
            return !ec;
        });
    }
    case EntryType::Sound: {
        // The seed comes from the path alone, so a sound gets the same seed on each run and in any
        // thread, and two sounds of one kind can still differ.
        const uint32_t seed = uint32_t(fnv64(e.path));
        const std::vector<float> samples = synthesize(e.kind, e.variant, e.width, e.height, seed);
        return writeAtomically(target, error, [&](const std::string& tmp) {
            // Names without an extension are allowed for sounds and end up as WAV.
            if (ext == ".mp3") return writeMp3(tmp, samples, error);
            if (ext == ".ogg") return writeOgg(tmp, samples, seed, error);
            return writeWav(tmp, samples, error);
        });
    }
    case EntryType::Image: {
        Canvas canvas(e.width, e.height);
        std::string csv;
        // A table that is not needed, not configured or not readable ends up empty, and
        // drawPicture then receives a null pointer.
        const FigureTable figures = e.kind == "figure_icon" && !o.figures.empty() && readFile(o.figures, csv)
                                        ? parseFigureTable(csv)
                                        : FigureTable{};
        drawPicture(canvas, e, labels, o.nameLabels, figures.empty() ? nullptr : &figures);
        return writeAtomically(target, error, [&](const std::string& tmp) {
            // JPEG cannot store transparency, so the canvas is flattened onto white first.
            if (ext == ".jpg" || ext == ".jpeg")
                return writeJpeg(tmp, e.width, e.height, canvas.rgb8Over(rgb(0xffffff)), 88, error);
            return writePng(tmp, e.width, e.height, canvas.rgba8(), error);
        });
    }
    }
    return false;
}

PackReport generatePack(const Manifest& manifest, const PackOptions& o) {
    PackReport report;
    const fs::path out(o.outDir);
    std::error_code ec;
    for (const char* root : kPackRoots)
        fs::create_directories(out / root, ec);
    const auto previous = readIndex(out / kIndexName);

    std::vector<const Entry*> todo;
    std::map<std::string, std::string> next;
    std::set<std::string> current;
    for (const Entry& e : manifest.entries) {
        const std::string fp = fingerprintOf(e, o);
        current.insert(e.path);
        const auto it = previous.find(e.path);
        // An entry is skipped only if it was indexed, its fingerprint is the same and the file
        // still exists. Deleting a single file from the pack is thus enough to have it made again.
        if (it != previous.end() && it->second == fp && fs::exists(out / e.path)) {
            next[e.path] = fp;
            ++report.unchanged;
        } else {
            // These pointers refer into manifest.entries, which must not change until the workers
            // have been joined.
            todo.push_back(&e);
        }
    }
    // Runs before the new files are written: if a listed file "x/close" has given way to
    // "x/close/1.wav", the old file must go before a folder of that name can be created.
    removeStale(out, previous, current, report);

    std::mutex mutex;
    std::atomic<size_t> cursor{0};
    auto worker = [&]() {
        // The font is loaded inside the worker, so each thread has a FreeType library and face of
        // its own.
        LabelFont font;
        const bool haveFont = !o.labelFont.empty() && font.load(o.labelFont);
        // The atomic increment hands each index to exactly one worker, and a thread with quick
        // entries simply takes more of them.
        for (size_t i = cursor++; i < todo.size(); i = cursor++) {
            const Entry& e = *todo[i];
            std::string error;
            const bool ok = writeEntry(e, o, haveFont ? &font : nullptr, error);
            // Locked after writeEntry has returned, so drawing and encoding run in parallel and
            // only the bookkeeping takes turns. A failed entry is left out of next and is
            // therefore tried again in the next run.
            std::lock_guard<std::mutex> lock(mutex);
            if (ok) {
                next[e.path] = fingerprintOf(e, o);
                ++report.written;
            } else {
                report.errors.push_back(e.origin + ": " + e.path + ": " + error);
            }
        }
    };
    // Zero jobs means one per hardware thread, and hardware_concurrency may itself return 0. The
    // count is then capped by the work: 8 jobs for 3 entries become 3.
    unsigned jobs = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    jobs = unsigned(std::min<size_t>(jobs, std::max<size_t>(1, todo.size())));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works as well: 3 jobs are two new threads plus this
    // one.
    for (unsigned k = 1; k < jobs; ++k)
        threads.emplace_back(worker);
    worker();
    for (auto& t : threads)
        t.join();

    // Workers carry on without a font that fails to load, so the failure is reported once here and
    // not once per thread.
    if (!o.labelFont.empty() && !LabelFont().load(o.labelFont))
        report.errors.push_back("cannot open the label font " + o.labelFont);
    if (!writeIndex(out / kIndexName, next))
        report.errors.push_back("cannot write " + (out / kIndexName).string());
    return report;
}

PackReport copyTextFiles(const std::string& fromDir, const std::vector<std::string>& roots,
                         const std::string& outDir) {
    PackReport report;
    const fs::path from(fromDir), out(outDir);
    const auto previous = readIndex(out / kCopyIndexName);
    std::map<std::string, std::string> next;
    std::set<std::string> current;
    for (const std::string& root : roots) {
        std::error_code ec;
        fs::create_directories(out / root, ec);
        if (!fs::is_directory(from / root)) continue;
        // increment(ec) reports a failed step through ec where ++ would throw. The error ends the
        // loop and is recorded below it.
        for (auto it = fs::recursive_directory_iterator(from / root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            // generic_string gives forward slashes on any platform, which isSafePackPath needs
            // because it refuses backslashes.
            const std::string rel = fs::relative(it->path(), from, ec).generic_string();
            if (ec || !isSafePackPath(rel)) continue;
            // Noted before the file is read, so a source that exists but cannot be read does not
            // get its earlier copy deleted as stale.
            current.insert(rel);
            std::string src, dst;
            if (!readFile(it->path(), src)) {
                report.errors.push_back("cannot read " + it->path().string());
                continue;
            }
            next[rel] = hex(fnv64(src));
            // The bytes of both files decide, not the indexed hash, so a copy that was edited in
            // the pack is put back. The index serves here to find files whose source has gone.
            if (readFile(out / rel, dst) && dst == src) {
                ++report.unchanged;
                continue;
            }
            std::string error;
            const bool ok = writeAtomically(out / rel, error, [&](const std::string& tmp) {
                std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
                // Flushing brings out write errors, such as a full disk, while the temporary file
                // can still be dropped.
                return f && (f << src) && f.flush();
            });
            if (ok)
                ++report.written;
            else
                report.errors.push_back(rel + ": " + (error.empty() ? "cannot write" : error));
        }
        if (ec) report.errors.push_back("cannot list " + (from / root).string() + ": " + ec.message());
    }
    removeStale(out, previous, current, report);
    if (!writeIndex(out / kCopyIndexName, next))
        report.errors.push_back("cannot write " + (out / kCopyIndexName).string());
    return report;
}

} // namespace assetgen
