#pragma once

#include "AppFramework/SingleTon.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace appFramework {

// Where the engine looks for asset files, by resolution and language, and the table of display texts
// ("configs/strings.csv", columns id and content).
class Localization : public SingleTon<Localization> {
public:
    Localization();
    ~Localization() override;

    // Builds the search roots (language root, the normal root, "fonts") and makes them the engine's
    // search paths.
    void initSearchPath();
    // Appends every root followed by every sub-folder to the engine's search paths.
    void setSearchPaths(const std::vector<std::string>& subFolders);
    // Empties the engine's search paths and builds the roots again; the texts stay loaded.
    void clearSearchPath();
    // Reads the string table again (the first row of an id wins).
    void loadResouce();

    // The text of id; empty (and a log line) when there is none.
    const std::string& getString(int32_t id) const;
    // The stored language is Chinese.
    bool isChinese() const;

    const std::vector<std::string>& getRoots() const { return _roots; }

private:
    std::string _root;
    std::string _defaultPath;
    std::vector<std::string> _roots;
    std::unordered_map<int32_t, std::string> _strings;
};

} // namespace appFramework
