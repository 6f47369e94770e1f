#pragma once

#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

#include <string>
#include <unordered_map>

// Grid icons kept per item type: the numbered pictures "<folder>/1.png", "2.png" ... of a folder, as many as
// the folder holds files (FileUtility::getImgFileCount), loaded once and then handed out again. The cache
// holds a reference on every icon.
class IconCache {
public:
    bool isLoaded(const std::string& type) const { return _icons.find(type) != _icons.end(); }
    // The kept icons of the type; none when it was never loaded.
    engine::Vector<engine::Node*> get(const std::string& type) const;
    // Sprites of the folder's numbered pictures at the scale (a missing picture is skipped), kept under the
    // type unless it already has icons, and returned. Logs "icon count = <n>".
    engine::Vector<engine::Node*> load(const std::string& type, const std::string& folder, float scale);
    // Keeps icons under the type unless it already has some.
    void keep(const std::string& type, const engine::Vector<engine::Node*>& icons) {
        _icons.emplace(type, icons);
    }
    void clear() { _icons.clear(); }

private:
    std::unordered_map<std::string, engine::Vector<engine::Node*>> _icons;
};
