// rink-assetgen: builds the asset pack in the build tree.
//
//   rink-assetgen generate --out DIR [--stamp FILE] [--label-font TTF] [--name-labels] [--font-cjk FILE]
//                          [--font-latin FILE] [--figures CSV] [--jobs N] MANIFEST...
// --name-labels prints each picture's file name on it, for checking the pack; the shipped pack has none.
// --figures names the practice chapter table whose star paths the chapter pictures draw.
//   rink-assetgen copy --from DIR --out DIR [--stamp FILE] ROOT...
#include "Manifest.h"
#include "Pack.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace assetgen;

namespace {

// Returns 2, so a caller can tell a bad command line from a run that failed, for which finish()
// returns 1.
int usage() {
    std::fprintf(
        stderr,
        "usage: rink-assetgen generate --out DIR [--stamp FILE] [--label-font TTF] [--name-labels]\n"
        "                              [--font-cjk FILE] [--font-latin FILE] [--figures CSV] [--jobs N]\n"
        "                              MANIFEST...\n"
        "       rink-assetgen copy --from DIR --out DIR [--stamp FILE] ROOT...\n");
    return 2;
}

// A failed open leaves the stream in a failed state, so the insertion fails too and the one test
// covers both cases.
bool touch(const std::string& path) {
    std::ofstream f(path, std::ios::trunc);
    return bool(f << "ok\n");
}

// Turns a report into console output and the exit code. Only r.errors and a failed stamp write
// give 1; skipped manifest lines are counted in the summary but still end in 0.
int finish(const char* what, const PackReport& r, const std::string& stamp, int skipped) {
    for (const std::string& e : r.errors)
        std::fprintf(stderr, "rink-assetgen: error: %s\n", e.c_str());
    std::printf("rink-assetgen %s: %d written, %d unchanged, %d removed", what, r.written, r.unchanged,
                r.removed);
    if (skipped) std::printf(", %d manifest lines skipped", skipped);
    std::printf("\n");
    // This must come before the stamp write: a run with errors leaves the stamp file untouched, so
    // a build step that depends on it does not look finished.
    if (!r.errors.empty()) return 1;
    if (!stamp.empty() && !touch(stamp)) {
        std::fprintf(stderr, "rink-assetgen: error: cannot write %s\n", stamp.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    PackOptions options;
    std::string stamp, from;
    std::vector<std::string> rest;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it. With "--out pack
        // a.txt", i steps from 2 to 3 here and the loop goes on at 4. The next argument is taken
        // whatever it looks like, even if it starts with "--".
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--out")
            ok = value(options.outDir);
        else if (a == "--stamp")
            ok = value(stamp);
        else if (a == "--from")
            ok = value(from);
        else if (a == "--label-font")
            ok = value(options.labelFont);
        else if (a == "--name-labels")
            options.nameLabels = true;
        else if (a == "--font-cjk")
            ok = value(options.cjkFont);
        else if (a == "--font-latin")
            ok = value(options.latinFont);
        else if (a == "--figures")
            ok = value(options.figures);
        else if (a == "--jobs") {
            std::string n;
            ok = value(n);
            // Text with no leading number gives 0, the same as a missing value: "8" becomes 8,
            // "abc" becomes 0.
            options.jobs = ok ? unsigned(std::strtoul(n.c_str(), nullptr, 10)) : 0;
        } else if (a.rfind("--", 0) == 0)
            ok = false;
        else
            rest.push_back(a);
        if (!ok) return usage();
    }
    // Checked after the loop because options may come in any order; both commands need it.
    if (options.outDir.empty()) return usage();

    if (command == "generate") {
        Manifest manifest;
        // Every manifest adds to the same object, so generatePack() sees them as one.
        for (const std::string& m : rest)
            loadManifestFile(m, manifest);
        for (const Diagnostic& d : manifest.diagnostics)
            std::fprintf(stderr, "%s\n", formatDiagnostic(d).c_str());
        options.toolId = selfFingerprint();
        const PackReport r = generatePack(manifest, options);
        return finish("generate", r, stamp, int(manifest.diagnostics.size()));
    }
    if (command == "copy") {
        if (from.empty()) return usage();
        return finish("copy", copyTextFiles(from, rest, options.outDir), stamp, 0);
    }
    return usage();
}
