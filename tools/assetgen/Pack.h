#pragma once

#include "Label.h"
#include "Manifest.h"

#include <string>
#include <vector>

namespace assetgen {

struct PackOptions {
    std::string outDir;
    std::string labelFont;   // Latin font of the texts on pictures (digits, name labels)
    bool nameLabels = false; // print each picture's file name on it (for checking the pack)
    std::string cjkFont;     // source of "cjk" font entries
    std::string latinFont;   // source of "latin" font entries
    std::string figures;     // the practice chapter table the chapter pictures ("figure_icon") draw
    unsigned jobs = 0;       // 0: one per core
    std::string toolId;      // identifies the generator build; a new build regenerates everything
};

struct PackReport {
    int written = 0;
    int unchanged = 0;
    int removed = 0;
    std::vector<std::string> errors;
};

// Writes every entry whose file is missing or whose line (or the generator) changed since the last run,
// and removes files that earlier runs wrote for lines no longer listed. The record of what was written
// for which line is kept in <outDir>/.assetgen-index.
PackReport generatePack(const Manifest& manifest, const PackOptions& options);

// Makes one entry's file at <outDir>/<path>.
bool writeEntry(const Entry& entry, const PackOptions& options, LabelFont* labels, std::string& error);

// Copies the files under <fromDir>/<root> for each root to <outDir>/<root> where they differ, and removes
// copies whose source is gone (record in <outDir>/.assetcopy-index).
PackReport copyTextFiles(const std::string& fromDir, const std::vector<std::string>& roots,
                         const std::string& outDir);

// A fingerprint of the running executable.
std::string selfFingerprint();

} // namespace assetgen
