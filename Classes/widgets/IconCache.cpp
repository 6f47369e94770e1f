/*
 * Loads numbered pictures as scaled sprites and keeps them by type, so that get can hand them out
 * again without creating sprites. The caller tests isLoaded first, because load makes new sprites
 * on every call.
 */
#include "widgets/IconCache.h"

#include "utils/FileUtility.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

engine::Vector<engine::Node*> IconCache::get(const std::string& type) const {
    // Looks up without inserting, so asking for an unknown type does not make isLoaded true.
    auto it = _icons.find(type);
    return it == _icons.end() ? engine::Vector<engine::Node*>() : it->second;
}

engine::Vector<engine::Node*> IconCache::load(const std::string& type, const std::string& folder,
                                              float scale) {
    const int count = FileUtility::getImgFileCount(folder);
    engine::log("icon count = %d", count);
    engine::Vector<engine::Node*> icons;
    auto* files = engine::FileUtils::getInstance();
    for (int n = 1; n <= count; ++n) {
        const std::string file = folder + "/" + std::to_string(n) + ".png";
        // A missing picture is skipped without a failed load in the log.
        engine::Sprite* icon = files->isFileExist(file) ? engine::Sprite::create(file) : nullptr;
        if (!icon) continue;
        icon->setScale(scale);
        icons.pushBack(icon);
    }
    // Even an empty list is kept and then counts as loaded.
    keep(type, icons);
    return icons;
}
