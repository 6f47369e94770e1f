/*
 * Turns manifest text into Entry records, one per line, and collects a diagnostic for each line it
 * rejects. loadManifestFile reads a file and passes its text to parseManifest, which splits a line
 * into tokens, checks the path, reads the kind and then applies the rules of that kind's type.
 * Parsing goes on after a bad line. Several files can be parsed into one Manifest, and the check
 * for repeated paths then spans all of them.
 */
#include "Manifest.h"

#include "Pictures.h"
#include "Sounds.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace assetgen {

// The array length is fixed here and in the header's declaration, so adding a root means changing
// both.
const char* const kPackRoots[4] = {"res-normal", "res-normal-en", "res-normal-zh", "fonts"};

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A dot before the last slash belongs to a folder, so "a.b/close" has no extension. The result is
// lower case, which lets a name ending in .TTF pass the checks for .ttf while the entry's path
// keeps its spelling.
std::string extensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return lower(path.substr(dot));
}

// Splits on blanks; a token in double quotes may hold blanks. Returns false on an unclosed quote.
bool tokenize(const std::string& line, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            // A closing quote must be followed by a blank or the end of the line, so "a b"c is
            // refused instead of being split into two tokens.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') return false;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool parseInt(const std::string& s, int lo, int hi, int& out) {
    // At most six digits keeps the value at 999999 or less, so the sum cannot overflow an int.
    // Signs and blanks are refused as non-digits, and out is untouched on failure.
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseColour(const std::string& s, Rgba8& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 255 and is overwritten only by the nine-character form.
    unsigned v[4] = {0, 0, 0, 255};
    // Two hex digits per channel: in "#ff8000" the pass with k = 1 reads characters 3 and 4, "80",
    // and stores 8 * 16 + 0 = 128 as green.
    for (size_t k = 0; k < (s.size() - 1) / 2; ++k) {
        unsigned byte = 0;
        for (size_t j = 0; j < 2; ++j) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1 + 2 * k + j])));
            if (c >= '0' && c <= '9')
                byte = byte * 16 + unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                byte = byte * 16 + unsigned(c - 'a' + 10);
            else
                return false;
        }
        v[k] = byte;
    }
    out = Rgba8{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
    return true;
}

// Paths already taken, per manifest set (kept beside the entries so several files share it).
bool isListed(const Manifest& m, const std::string& path) {
    // Scans the entries collected so far, including those from earlier files. The comparison is
    // exact, so paths that differ in letter case count as different.
    return std::any_of(m.entries.begin(), m.entries.end(), [&](const Entry& e) { return e.path == path; });
}

} // namespace

// Checks the text of the path alone, without touching the disk. Besides guarding the parser, it is
// applied in Pack.cpp to paths read back from an index before files are deleted, so loosening it
// widens what can be removed there.
bool isSafePackPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    std::stringstream ss(path);
    std::string part;
    std::vector<std::string> parts;
    while (std::getline(ss, part, '/')) {
        // Comparing whole components refuses "fonts/../x" but still allows a name with dots in it,
        // such as "a..b".
        if (part.empty() || part == "." || part == "..") return false;
        parts.push_back(part);
    }
    // std::getline yields no empty last part for "fonts/a/", so the trailing slash needs its own
    // test. Requiring two parts refuses a bare root, which is a folder and not a file.
    if (path.back() == '/' || parts.size() < 2) return false;
    return std::any_of(std::begin(kPackRoots), std::end(kPackRoots),
                       [&](const char* r) { return parts[0] == r; });
}

std::string formatDiagnostic(const Diagnostic& d) {
    return d.file + ":" + std::to_string(d.line) + ": " + d.message;
}

void parseManifest(const std::string& text, const std::string& fileName, Manifest& into) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // number is captured by reference, so a report carries the line being parsed at that moment.
    auto report = [&](const std::string& message) {
        into.diagnostics.push_back({fileName, number, message + "; line skipped"});
    };
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the numbers agree with those an
        // editor shows.
        ++number;
        // Files are read in binary mode, so a Windows line ending leaves a '\r' that would
        // otherwise stick to the last token.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;

        std::vector<std::string> tok;
        if (!tokenize(line, tok)) {
            report("unbalanced quotes");
            continue;
        }
        if (tok.size() < 2) {
            report("expected a path and a kind");
            continue;
        }
        Entry e;
        e.path = tok[0];
        e.origin = fileName + ":" + std::to_string(number);
        if (!isSafePackPath(e.path)) {
            report("path '" + e.path + "' must be relative, start with a pack root and stay inside the pack");
            continue;
        }
        std::string kind = tok[1];
        // "button:3" becomes kind "button" with variant 3. "button:" and "button:1:2" are both
        // refused, because parseInt takes neither an empty text nor a colon.
        if (const size_t colon = kind.find(':'); colon != std::string::npos) {
            int v = 0;
            if (!parseInt(kind.substr(colon + 1), 0, 9999, v)) {
                report("bad variant in kind '" + kind + "'");
                continue;
            }
            e.variant = v;
            kind = kind.substr(0, colon);
        }
        e.kind = kind;
        const std::string ext = extensionOf(e.path);

        if (kind == "font") {
            e.type = EntryType::Font;
            if (tok.size() != 3 || (tok[2] != "cjk" && tok[2] != "latin")) {
                report("a font line is: path font cjk|latin");
                continue;
            }
            if (ext != ".ttf" && ext != ".ttc" && ext != ".otf") {
                report("font file '" + e.path + "' needs a .ttf, .ttc or .otf name");
                continue;
            }
            e.face = tok[2];
        } else if (isSoundKind(kind)) {
            e.type = EntryType::Sound;
            if (tok.size() < 3 || tok.size() > 4) {
                report("a sound line is: path kind duration-ms [pitch-Hz]");
                continue;
            }
            // Sounds have no size, so width and height carry the duration and the pitch. A line
            // without a pitch leaves height at 0.
            if (!parseInt(tok[2], 20, 20000, e.width)) {
                report("bad duration '" + tok[2] + "' (20 to 20000 ms)");
                continue;
            }
            if (tok.size() == 4 && !parseInt(tok[3], 0, 8000, e.height)) {
                report("bad pitch '" + tok[3] + "' (0 to 8000 Hz)");
                continue;
            }
            if (ext != "" && ext != ".wav" && ext != ".mp3" && ext != ".ogg") {
                report("sound file '" + e.path + "' needs a .wav, .mp3 or .ogg name (or none)");
                continue;
            }
        } else if (isPictureKind(kind)) {
            e.type = EntryType::Image;
            if (tok.size() < 4 || tok.size() > 5) {
                report("an image line is: path kind width height [#rrggbb[aa]]");
                continue;
            }
            if (!parseInt(tok[2], 1, 4096, e.width) || !parseInt(tok[3], 1, 4096, e.height)) {
                report("bad size '" + tok[2] + " " + tok[3] + "' (1 to 4096 pixels)");
                continue;
            }
            if (tok.size() == 5) {
                Rgba8 c;
                if (!parseColour(tok[4], c)) {
                    report("bad colour '" + tok[4] + "' (#rrggbb or #rrggbbaa)");
                    continue;
                }
                e.colour = c;
            }
            if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") {
                report("image file '" + e.path + "' needs a .png or .jpg name");
                continue;
            }
        } else {
            report("unknown kind '" + kind + "'");
            continue;
        }
        // Tested last, so that only a line that is valid in all other respects claims its path. A
        // malformed line does not block a correct one for the same path further down.
        if (isListed(into, e.path)) {
            report("'" + e.path + "' is already listed");
            continue;
        }
        // Joining the tokens with tabs drops the original spacing and quotes. Realigning the
        // columns of a manifest therefore leaves the key as it was, and generatePack does not make
        // the file again because of it.
        std::string key;
        for (size_t k = 0; k < tok.size(); ++k)
            key += (k ? "\t" : "") + tok[k];
        e.key = key;
        into.entries.push_back(std::move(e));
    }
}

bool loadManifestFile(const std::string& path, Manifest& into) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        into.diagnostics.push_back({path, 0, "cannot read the manifest"});
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    parseManifest(ss.str(), path, into);
    return true;
}

} // namespace assetgen
