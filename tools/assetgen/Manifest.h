#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// The four roots of the asset pack; every manifest path starts with one of them.
extern const char* const kPackRoots[4];

enum class EntryType { Image, Sound, Font };

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// One manifest line: a file of the pack and how to make it.
struct Entry {
    EntryType type = EntryType::Image;
    std::string path; // relative to the pack directory, e.g. "res-normal/content/bg/nail.jpg"
    std::string kind; // picture, sound or font kind, without the variant
    int variant = -1; // "kind:N"; -1 when the line gives none
    int width = 0;    // images: pixels; sounds: duration in ms
    int height = 0;   // images: pixels; sounds: pitch in Hz (0 = from the name)
    std::optional<Rgba8> colour;
    std::string face;   // fonts: "cjk" or "latin"
    std::string origin; // "file:line", for messages
    std::string key;    // canonical form of the line, used to notice changes
};

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
};

struct Manifest {
    std::vector<Entry> entries;
    std::vector<Diagnostic> diagnostics;
};

// Parses manifest text and appends its entries to `into`. A malformed line gets a diagnostic with its line
// number and is skipped; a path already listed (in this or an earlier file) is reported and skipped too.
void parseManifest(const std::string& text, const std::string& fileName, Manifest& into);
// Reads and parses a manifest file; false (with a diagnostic) when it cannot be read.
bool loadManifestFile(const std::string& path, Manifest& into);

// True when a path relative to the pack stays inside it and starts with a pack root.
bool isSafePackPath(const std::string& path);
std::string formatDiagnostic(const Diagnostic& d);

} // namespace assetgen
