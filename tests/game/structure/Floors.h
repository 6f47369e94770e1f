#pragma once

// The game's floors and the check that its includes run down them: every .h/.cpp under Classes/ sits on a
// floor (the longest matching path prefix wins); an include may go sideways or down, never up; and no two
// units (X.h + X.cpp) may reach each other through includes.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace floors {

struct FloorRule {
    const char* prefix; // under Classes/
    int floor;
};

// Bottom 1 to top 7.
inline const std::vector<FloorRule>& gameFloors() {
    static const std::vector<FloorRule> rules = {
        // 1 base: the bridge to Java, utilities, framework helpers, canvases.
        {"bridge/", 1},
        {"utils/", 1},
        {"analytics/", 1},
        {"audio/", 1},
        {"social/", 1},
        {"moregame/", 1},
        {"AppFramework/", 1},
        {"Component/helper/", 1},
        {"Component/colour/", 1},
        {"Component/extend/", 1},
        {"Component/smearnode/", 1},
        // 2 services: ads, catalogue and progress data, missions, competition and practice data.
        {"ads/", 2},
        {"data/", 2},
        {"depends/component/", 2},
        {"mission/", 2},
        {"Competition/Catalogue/", 2},
        {"Competition/Data/", 2},
        {"Competition/Rank/", 2},
        {"Train/TrainManager", 2},
        // The practice chapter (Train.h/.cpp) is the data TrainManager reads: it includes only floors 1 and 2
        // and belongs with its manager, not with the practice pages.
        {"Train/Train.", 2},
        // 3 kit: widgets, page bases, guides, scene switching, the tool runtime and its logics.
        {"widgets/", 3},
        {"pages/", 3},
        {"guide/", 3},
        {"Component/controller/", 3},
        {"Component/runtimeLibs/", 3},
        {"Component/effect/", 3},
        // 4 panels shared by the scenes.
        {"home/", 4},
        {"rewards/", 4},
        {"Competition/Rank/RankLayer", 4},
        // 5 pages and modules of one place.
        {"depends/module/", 5},
        {"nail/", 5},
        {"Competition/View/", 5},
        {"Train/", 5},
        {"Scene/SalonScene", 5},
        // 6 scenes.
        {"Scene/", 6},
        {"nail/NailScene", 6},
        {"home/HomeScene", 6},
        {"home/MapScene", 6},
        {"Competition/Scene/", 6},
        {"Train/TrainScene", 6},
        // 7 the application: start-up and the scene table (AppDelegateScenes).
        {"AppDelegate", 7},
        {"AppFramework/LaunchDelegate", 7},
    };
    return rules;
}

// The floor of a path under Classes/, or 0 when no rule matches.
inline int floorOf(const std::string& path, const std::vector<FloorRule>& rules) {
    size_t best = 0;
    int floor = 0;
    for (const FloorRule& rule : rules) {
        std::string prefix = rule.prefix;
        if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > best) {
            best = prefix.size();
            floor = rule.floor;
        }
    }
    return floor;
}

// Path under Classes/ -> file text.
using SourceTree = std::map<std::string, std::string>;

struct Report {
    std::vector<std::string> unplaced;             // files no rule places
    std::vector<std::string> upward;               // "utils/A.cpp:3 (1) -> home/B.h (4)"
    std::vector<std::vector<std::string>> circles; // each sorted, units without extension
    bool clean() const { return unplaced.empty() && upward.empty() && circles.empty(); }
};

inline std::string unitOf(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// Quoted includes that name a file of the tree, by path from Classes/ or from the including file's folder.
inline std::string resolve(const SourceTree& tree, const std::string& from, const std::string& name) {
    if (tree.count(name)) return name;
    std::filesystem::path dir = std::filesystem::path(from).parent_path();
    std::string relative = (dir / name).lexically_normal().generic_string();
    return tree.count(relative) ? relative : std::string();
}

inline Report check(const SourceTree& tree, const std::vector<FloorRule>& rules) {
    Report report;
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [path, text] : tree) {
        const int from = floorOf(path, rules);
        if (from == 0) report.unplaced.push_back(path);
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string target = resolve(tree, path, m[1].str());
            if (target.empty()) continue;
            const int to = floorOf(target, rules);
            if (from != 0 && to > from)
                report.upward.push_back(path + ":" + std::to_string(number) + " (" + std::to_string(from) +
                                        ") -> " + target + " (" + std::to_string(to) + ")");
            if (unitOf(path) != unitOf(target)) edges[unitOf(path)].insert(unitOf(target));
        }
    }
    // Strongly connected components (Tarjan) of the unit graph; those of two or more units are circles.
    std::set<std::string> units;
    for (const auto& entry : tree)
        units.insert(unitOf(entry.first));
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    int counter = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        if (group.size() < 2) return;
        std::sort(group.begin(), group.end());
        report.circles.push_back(group);
    };
    for (const std::string& v : units)
        if (!index.count(v)) visit(v);
    std::sort(report.circles.begin(), report.circles.end());
    return report;
}

// Every .h and .cpp below root, by path from root.
inline SourceTree readTree(const std::string& root) {
    SourceTree tree;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (!it->is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        tree[std::filesystem::relative(file, root).generic_string()] = text.str();
    }
    return tree;
}

inline std::string describe(const Report& report) {
    std::string out;
    for (const std::string& file : report.unplaced)
        out += "no floor for " + file + "\n";
    for (const std::string& up : report.upward)
        out += "upward include: " + up + "\n";
    for (const auto& group : report.circles) {
        out += "circle of " + std::to_string(group.size()) + " units:";
        for (const std::string& unit : group)
            out += " " + unit;
        out += "\n";
    }
    return out;
}

} // namespace floors
