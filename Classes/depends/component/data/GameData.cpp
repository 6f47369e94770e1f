/*
 * Keeps the item indices chosen per model and outfit type and turns them into pictures on a
 * model's bones or slots. The dress index table fills both the chosen and the default indices, and
 * a reset copies the defaults back over the chosen ones. Both changedByIndexData variants walk the
 * current model's indices and dress one outfit type at a time, matching numbered parts with
 * numbered image files. The mode id selects the current model, so it has to be set before the
 * calls that take no model.
 */
#include "depends/component/data/GameData.h"

#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"
#include "data/DataText.h"
#include "utils/CSVParse.h"

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {
const char* const kShareResetKey = "delayResetShareStatus";
const char* const kNoModel = "没有初始化dress界面的模特...";
constexpr float kShareResetDelay = 30.0f;

// "<folder>/<type>/<index>" of an outfit type's images.
std::string clothesStem(const GameData::FolderOf& folderOf, const std::string& type, long index) {
    // An empty std::function throws when called, so it is tested first. With folder "dress", type
    // "hair" and index 3 the stem is "dress/hair/3".
    std::string folder = folderOf ? folderOf(type) : std::string();
    return folder + "/" + type + "/" + std::to_string(index);
}

// The image of part n of the clothes: "<stem>_<n>.png", for n = 1 also "<stem>.png"; empty when usable
// takes neither.
std::string clothesImage(const std::string& stem, int n,
                         const std::function<bool(const std::string&)>& usable) {
    // For the stem "dress/hair/3", part 1 tries "dress/hair/3_1.png" and then "dress/hair/3.png",
    // while part 2 tries only "dress/hair/3_2.png". The search stops at the first accepted
    // candidate, which lets a caller load the image inside the predicate.
    std::string image = stem + "_" + std::to_string(n) + ".png";
    if (usable(image)) return image;
    if (n == 1 && usable(stem + ".png")) return stem + ".png";
    return std::string();
}

// Drops the cached textures that nothing outside the cache holds any more. It has to run after the
// new images are in place, because until then the old ones still count as used.
void releaseUnusedTextures() {
    if (auto* cache = engine::Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
}
} // namespace

GameData::GameData() = default;

GameData::~GameData() {
    // The scheduled callback captures this object, so it must not fire once the object is gone.
    engine::Director::getInstance()->getScheduler()->unschedule(kShareResetKey, this);
}

void GameData::insertIndexData(const std::string& type, int index) {
    insertIndexData(_modeId, type, index);
}

void GameData::insertIndexData(int model, const std::string& type, int index) {
    _indexData[model][type] = index;
}

void GameData::insertDefaultIndexData(int model, const std::string& type, int index) {
    _defaultIndexData[model][type] = index;
}

int GameData::getIndexByType(const std::string& type) const {
    // find is used instead of operator[] so that a query adds no entry. A recorded 0 and a missing
    // record give the same answer.
    auto model = _indexData.find(_modeId);
    if (model == _indexData.end()) return 0;
    auto it = model->second.find(type);
    return it == model->second.end() ? 0 : it->second;
}

GameData::IndexMap GameData::getCurModelIndexMap() const {
    auto model = _indexData.find(_modeId);
    return model == _indexData.end() ? IndexMap() : model->second;
}

void GameData::resetModelIndex(int model) {
    // Clearing first leaves a model without defaults with an empty map instead of its old choices.
    // With defaults the whole map is replaced, so a type that has no default disappears too.
    _indexData[model].clear();
    auto defaults = _defaultIndexData.find(model);
    if (defaults != _defaultIndexData.end()) _indexData[model] = defaults->second;
}

void GameData::clearIndexData() {
    // The defaults stay, so resetModelIndex can still restore a model afterwards.
    _indexData.clear();
}

void GameData::initConfig(const std::string& path) {
    _typeNames.clear();
    CSVParse* table = CSVParse::create(path.c_str(), false);
    // Without a table the type names are already empty, but the indices loaded earlier survive
    // because csvParse is not reached.
    if (!table) {
        engine::log("csv file has some problems.");
        return;
    }
    csvParse(table);
}

void GameData::csvParse(CSVParse* table) {
    // The chosen indices go even for a null table. The defaults are not cleared, only overwritten
    // for the models and types the new table names.
    _indexData.clear();
    if (!table) return;
    _typeNames.clear();
    // Type names are read from column 1 up to the first empty header cell, so a gap in the header
    // hides the columns behind it.
    for (unsigned col = 1;; ++col) {
        std::string name = table->getData(0, col);
        if (name.empty()) break;
        _typeNames.push_back(name);
    }
    // Row 0 is the header. A row with modelId 2 and 5 under "hair" sets both the chosen and the
    // default "hair" index of model 2 to 5; a later row with the same id overwrites it.
    for (unsigned row = 1; row < table->getRows(); ++row) {
        int model = datatext::toInt(table->getDatas(row, "modelId"));
        for (const std::string& name : _typeNames) {
            int index = datatext::toInt(table->getDatas(row, name.c_str()));
            insertIndexData(model, name, index);
            insertDefaultIndexData(model, name, index);
        }
    }
}

int GameData::getMFinishedStar(MType kind) const {
    auto it = _finishedStars.find(kind);
    return it == _finishedStars.end() ? 0 : it->second;
}

void GameData::insertMFinishedStar(MType kind, int stars) {
    _finishedStars[kind] = stars;
}

void GameData::clearMakeUpSprite() {
    _makeUpSprite.reset();
    _makeUpSpriteBrow.reset();
}

void GameData::delayResetShareStatus() {
    auto* director = engine::Director::getInstance();
    auto* scheduler = director->getScheduler();
    if (scheduler->isScheduled(kShareResetKey, this)) return;
    // Interval 0 and repeat 0 make this a single call after the delay.
    scheduler->schedule([this](float) { shareReady = true; }, this, 0.0f, 0, kShareResetDelay,
                        director->isPaused(), kShareResetKey);
}

void GameData::changedByIndexData(engine::Armature* armature, const FolderOf& folderOf) {
    // The map is a copy, so the loop does not depend on _indexData staying unchanged meanwhile.
    for (const auto& [type, index] : getCurModelIndexMap()) {
        engine::log("已经存在的位置信息：%s   -   %ld", type.c_str(), static_cast<long>(index));
        changeClothes(armature, type, index, folderOf, true);
    }
}

void GameData::changeClothes(engine::Armature* armature, const std::string& type, long index,
                             const FolderOf& folderOf, bool hideMissing) {
    if (!armature) {
        ENGINE_ASSERT(false, kNoModel);
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    const std::string stem = clothesStem(folderOf, type, index);
    // Parts are counted from 1 to the first missing bone: with bones _1, _2 and _4 only the first
    // two are changed.
    for (int n = 1;; ++n) {
        engine::Bone* bone = armature->getBone(type + "_" + std::to_string(n));
        if (!bone) break;
        std::string image =
            clothesImage(stem, n, [files](const std::string& file) { return files->isFileExist(file); });
        if (!image.empty()) {
            // A bone hidden earlier (display -1) must switch back to display 0 before its render
            // node is fetched for the new texture.
            bone->changeDisplayWithIndex(0, true);
            if (auto* sprite = dynamic_cast<engine::Sprite*>(bone->getDisplayRenderNode()))
                sprite->setTexture(image);
        } else if (hideMissing) {
            bone->changeDisplayWithIndex(-1, true);
        }
    }
    releaseUnusedTextures();
}

void GameData::changedByIndexData(engine::SkeletonAnimation* skeleton, const FolderOf& folderOf) {
    for (const auto& [type, index] : getCurModelIndexMap()) {
        engine::log("已经存在的位置信息：%s   -   %ld", type.c_str(), static_cast<long>(index));
        engine::log("=================>:TYPE:%s - IDX:%ld", type.c_str(), static_cast<long>(index));
        changeClothesWithSpine(skeleton, type, index, folderOf, true);
    }
}

void GameData::changeClothesWithSpine(engine::SkeletonAnimation* skeleton, const std::string& type,
                                      long index, const FolderOf& folderOf, bool hideMissing) {
    if (!skeleton) {
        ENGINE_ASSERT(false, kNoModel);
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    auto* cache = engine::Director::getInstance()->getTextureCache();
    const std::string stem = clothesStem(folderOf, type, index);
    int n = 1;
    for (;; ++n) {
        const std::string slotName = type + "_" + std::to_string(n);
        engine::skeleton::Slot* slot = skeleton->findSlot(slotName);
        if (!slot) break;
        engine::Texture2D* texture = nullptr;
        // Only existing files go to the cache, so a part without its own image does not log a failed load.
        clothesImage(stem, n, [&](const std::string& file) {
            // The texture is kept as a side effect and the returned name is dropped. A file that
            // exists but does not load is refused as well, so part 1 still gets its second
            // candidate; a refused candidate leaves null.
            texture = cache && files->isFileExist(file) ? cache->addImage(file) : nullptr;
            return texture != nullptr;
        });
        if (texture) {
            // A slot without an attachment is logged by changeDisplay and keeps its alpha.
            if (slot->getAttachment()) slot->color.a = 1.0f;
            SpineUtils::changeDisplay(skeleton, slotName, texture);
        } else {
            engine::log("changeClothesWithSpine: no image of %s for slot %s", stem.c_str(), slotName.c_str());
            if (hideMissing) slot->color.a = 0.0f;
        }
    }
    // n is still 1 only when the first slot was already missing, which means nothing was changed.
    if (n == 1) engine::log("changeClothesWithSpine: the model has no slot %s_1", type.c_str());
    releaseUnusedTextures();
}

void GameData::setSlotsVisiable(engine::SkeletonAnimation* skeleton, const std::string& slotName,
                                bool visible) {
    if (!skeleton) {
        ENGINE_ASSERT(false, kNoModel);
        return;
    }
    if (auto* slot = skeleton->findSlot(slotName)) slot->color.a = visible ? 1.0f : 0.0f;
}
