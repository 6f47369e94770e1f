/*
 * Holds the look of the selected model in memory and keeps one record per model in a single
 * dictionary file. loadLook fills the fields from modelsData, currentRecord packs them again, and
 * saveModelsData puts that record among the others and writes the file. Nail and cake pictures are
 * written before the record that names them, and replaced pictures wait in pendingRemovals until a
 * record write succeeds, so a failed write leaves the old files in place. Edits apply to the model
 * id stored in UserDefault, so a model has to be chosen before its look is changed.
 */
#include "data/RoleManager.h"

#include "data/DataText.h"

#include "engine/armature/Armature.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTypes.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <cctype>

namespace {

const char* const kTag = "looks";
const char* const kKeySelectedModel = "selected_model_id";
const char* const kMakeupPic = "makeup_pic";
const char* const kNailPic = "nail_pic";
const char* const kCakePic = "cake_pic";
const char* const kDressData = "dress_data";
const char* const kClothType = "dress_cloth_type";
const char* const kNailInfix = "_nailPic_";
const char* const kCakeInfix = "_cakePic_";
constexpr size_t kPicturesKept = 2;

bool isDigits(const std::string& s, size_t from, size_t to) {
    // An empty range is refused, so a name that lacks its number part does not pass as valid.
    if (from >= to || to > s.size()) return false;
    for (size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// A model id as this store writes it: decimal, with an optional minus sign.
bool isModelId(const std::string& s, size_t from, size_t to) {
    // A lone "-" leaves an empty range, which isDigits refuses.
    if (from < to && s[from] == '-') ++from;
    return isDigits(s, from, to);
}

bool endsWithPng(const std::string& name) {
    // The length test comes first because size() - 4 would wrap for shorter names; it also refuses
    // a bare ".png".
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

// "<model>_nailPic_<ms>.png" or "<model>_cakePic_<ms>.png".
bool isPictureName(const std::string& name, const std::string& infix) {
    if (!endsWithPng(name)) return false;
    // In "2_nailPic_1700.png" the infix starts at 1, so the model id is "2" and the digits run
    // from 10 up to 14, where ".png" begins. As only digits and a minus sign may surround the
    // infix, a name with a path separator fails.
    size_t at = name.find(infix);
    if (at == std::string::npos) return false;
    return isModelId(name, 0, at) && isDigits(name, at + infix.size(), name.size() - 4);
}

// "make_render_<ms>_<model>.png" of the given model.
bool isMakeupName(const std::string& name, int model) {
    static const std::string prefix = "make_render_";
    std::string suffix = "_" + std::to_string(model) + ".png";
    // The name must be longer than prefix and suffix together, which leaves at least one digit
    // between them. For model 2, "make_render_1700_2.png" is checked from 12 up to 16; a name
    // ending in "_12.png" does not match the suffix "_2.png".
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return isDigits(name, prefix.size(), name.size() - suffix.size());
}

// Pictures are only ever removed from the writable directory, and only under names this store makes.
void removePicture(const std::string& name, bool nameIsOurs) {
    // The verdict is made when the name is queued, where the model or infix it must match is still
    // known.
    if (!nameIsOurs) {
        engine::logMessage(engine::LogLevel::Warn, kTag,
                           "not removing \"%s\": not a picture name of this store", name.c_str());
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    files->removeFile(files->getWritablePath() + name);
}

std::string textOf(const engine::ValueMap& record, const char* key) {
    auto it = record.find(key);
    // A missing entry is normal and silent; only an entry of the wrong type is logged.
    if (it == record.end()) return "";
    if (it->second.getType() != engine::Value::Type::String) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "record entry %s is not a text; read as empty", key);
        return "";
    }
    return it->second.asString();
}

std::vector<std::string> namesOf(const engine::ValueMap& record, const char* key) {
    std::vector<std::string> names;
    auto it = record.find(key);
    if (it == record.end()) return names;
    if (it->second.getType() != engine::Value::Type::Vector) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "record entry %s is not a list; read as empty", key);
        return names;
    }
    for (const engine::Value& v : it->second.asValueVector()) {
        // One bad element costs only itself; the names around it are kept in order.
        if (v.getType() == engine::Value::Type::String)
            names.push_back(v.asString());
        else
            engine::logMessage(engine::LogLevel::Warn, kTag, "record entry %s holds a value that is no text",
                               key);
    }
    return names;
}

engine::ValueVector toValues(const std::vector<std::string>& names) {
    engine::ValueVector values;
    for (const std::string& name : names)
        values.emplace_back(name);
    return values;
}

} // namespace

const char* const RoleManager::kRecordFile = "ModelInfoFile.txt";

RoleManager::RoleManager() {
    auto* files = engine::FileUtils::getInstance();
    // Without a record file the look stays empty, and the file first appears when saveModelsData
    // writes it.
    if (!files->isFileExist(recordPath())) return;
    readRecordFile(modelsData);
    loadLook(getLatestModel());
}

RoleManager::~RoleManager() = default;

std::string RoleManager::recordPath() const {
    return engine::FileUtils::getInstance()->getWritablePath() + kRecordFile;
}

// Returns true and replaces out only when the file holds at least one entry. On failure out is
// untouched, so the caller goes on with what it had.
bool RoleManager::readRecordFile(engine::ValueMap& out) const {
    auto* files = engine::FileUtils::getInstance();
    std::string path = recordPath();
    engine::ValueMap read = files->getValueMapFromFile(path);
    // The store always writes at least one record, so an empty dictionary means a damaged file.
    if (!read.empty()) {
        out = std::move(read);
        return true;
    }
    // Renaming keeps the damaged content for inspection and frees the path for the next write. The
    // time in the name keeps files set aside at different seconds apart.
    std::string aside = path + ".corrupt-" + std::to_string(engine::Clock::getInstance()->nowSeconds());
    engine::logMessage(engine::LogLevel::Error, kTag, "record file %s holds no readable record; moved to %s",
                       path.c_str(), aside.c_str());
    files->renameFile(path, aside);
    return false;
}

void RoleManager::loadLook(int model) {
    // Everything is emptied first, so each early return below leaves a blank look and nothing of
    // the previous model is mixed into this one.
    makeFileName.clear();
    nailFileNames.clear();
    cakeFileNames.clear();
    dressData.clear();
    clothType.clear();
    auto it = modelsData.find(std::to_string(model));
    if (it == modelsData.end()) return;
    if (it->second.getType() != engine::Value::Type::Map) {
        engine::logMessage(engine::LogLevel::Warn, kTag,
                           "record of model %d is not a dictionary; look is empty", model);
        return;
    }
    const engine::ValueMap& record = it->second.asValueMap();
    makeFileName = textOf(record, kMakeupPic);
    nailFileNames = namesOf(record, kNailPic);
    cakeFileNames = namesOf(record, kCakePic);
    clothType = textOf(record, kClothType);
    auto dress = record.find(kDressData);
    if (dress == record.end()) return;
    if (dress->second.getType() != engine::Value::Type::Map) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "record entry %s is not a dictionary; read as empty",
                           kDressData);
        return;
    }
    for (const auto& [type, index] : dress->second.asValueMap()) {
        auto kind = index.getType();
        // An index may arrive as a text or as an integer; both are held as text, so 3 and "3" give
        // the same entry.
        if (kind == engine::Value::Type::String || kind == engine::Value::Type::Integer)
            dressData[type] = index.asString();
        else
            engine::logMessage(engine::LogLevel::Warn, kTag, "outfit %s has no index; skipped", type.c_str());
    }
}

int RoleManager::getLatestModel() {
    // The id is stored as text. With nothing stored it is model 1, while stored text without a
    // number reads as 0, which has no name in getLatestModelName.
    return datatext::toInt(engine::UserDefault::getInstance()->getStringForKey(kKeySelectedModel, "1"));
}

void RoleManager::chooseModel(int id) {
    chosenModel = id;
    setLatestModel();
}

// Stores whatever chosenModel holds, so chooseModel is the way to select an id; a direct call
// repeats the last choice.
void RoleManager::setLatestModel() {
    auto* store = engine::UserDefault::getInstance();
    store->setStringForKey(kKeySelectedModel, std::to_string(chosenModel));
    store->flush();
    // Refills the look from modelsData in memory, not from the file. Edits of the look that were
    // not saved before this point are dropped.
    loadLook(chosenModel);
}

std::string RoleManager::getLatestModelName() {
    switch (getLatestModel()) {
    case 1:
        return "emma";
    case 2:
        return "lisa";
    case 3:
        return "sara";
    case 4:
        return "ann";
    default:
        return "";
    }
}

// Keys and value types must match what loadLook accepts: texts for make-up and cloth type, lists
// for nails and cakes, a dictionary for the outfit. An entry of another type would be read back as
// empty.
engine::ValueMap RoleManager::currentRecord() const {
    engine::ValueMap dress;
    for (const auto& [type, index] : dressData)
        dress[type] = engine::Value(index);
    engine::ValueMap record;
    record[kNailPic] = engine::Value(toValues(nailFileNames));
    record[kCakePic] = engine::Value(toValues(cakeFileNames));
    record[kMakeupPic] = engine::Value(makeFileName);
    record[kDressData] = engine::Value(std::move(dress));
    record[kClothType] = engine::Value(clothType);
    return record;
}

bool RoleManager::saveModelsData() {
    int id = getLatestModel();
    auto* files = engine::FileUtils::getInstance();
    // Other models' records come from the file; a damaged file is moved aside and what was loaded stays.
    if (files->isFileExist(recordPath())) readRecordFile(modelsData);
    // Set after the file has been read again; the other way round, the older record on disk would
    // overwrite the current look.
    modelsData[std::to_string(id)] = engine::Value(currentRecord());
    // On failure the queue of dropped pictures is kept, and the next save that succeeds removes
    // them.
    if (!files->writeValueMapToFile(modelsData, recordPath())) {
        engine::logMessage(engine::LogLevel::Error, kTag, "record file %s could not be written",
                           recordPath().c_str());
        return false;
    }
    // Dropped pictures go only once the record on disk no longer names them.
    for (const auto& [name, ours] : pendingRemovals)
        removePicture(name, ours);
    pendingRemovals.clear();
    return true;
}

// Draws the named bones into an off-screen target, starts saving it as a PNG and returns the
// target's sprite. The new name is only set in memory here; a later saveModelsData must put it
// into the record. Bones that are missing or have no display are skipped, so a null armature gives
// a transparent picture.
engine::Sprite* RoleManager::saveMakeup(engine::Armature* armature, const engine::Size& size,
                                        const std::vector<std::string>& boneNames, float offsetX,
                                        float offsetY) {
    int width = static_cast<int>(size.width);
    int height = static_cast<int>(size.height);
    engine::RenderTexture* target = engine::RenderTexture::create(
        width, height, engine::Texture2D::PixelFormat::RGBA8888, engine::gl::DEPTH24_STENCIL8);
    if (!target) {
        engine::logMessage(engine::LogLevel::Error, kTag, "saveMakeup: no render texture of %dx%d", width,
                           height);
        return nullptr;
    }
    target->beginWithClear(0, 0, 0, 0);
    for (const std::string& boneName : boneNames) {
        engine::Bone* bone = armature ? armature->getBone(boneName) : nullptr;
        engine::Node* display = bone ? bone->getDisplayRenderNode() : nullptr;
        if (!display) continue;
        engine::Vec2 position = display->getPosition();
        // The node is moved only for this drawing and put back after it, so the armature on screen
        // keeps its pose. With a width of 400 and offsetX 10, x shifts by 210; y shifts by offsetY
        // alone.
        display->setPosition(position + engine::Vec2(width / 2.0f + offsetX, offsetY));
        display->visit();
        display->setPosition(position);
    }
    target->end();
    // Renders now instead of waiting for the next frame, so the target is filled before it is
    // saved and its sprite is handed out.
    engine::Director::getInstance()->getRenderer()->render();

    int model = getLatestModel();
    std::string previous = makeFileName;
    std::string name = "make_render_" + std::to_string(engine::Clock::getInstance()->nowMillis()) + "_" +
                       std::to_string(model) + ".png";
    // Set before the save reports back, so a record written in between already names the new
    // picture; the callback undoes it on failure.
    makeFileName = name;
    // The callback may run after this object is gone. The weak pointer expires with the token, and
    // the callback tests it before touching any member.
    std::weak_ptr<int> alive = aliveToken;
    target->saveToFile(name, true,
                       [this, alive, previous, name, model](engine::RenderTexture*, const std::string& path) {
                           if (alive.expired()) return;
                           if (path.empty()) {
                               engine::logMessage(engine::LogLevel::Error, kTag,
                                                  "make-up picture %s could not be saved", name.c_str());
                               // Goes back to the previous name only if this one is still current;
                               // a newer saveMakeup call may have set another, which must stay.
                               if (makeFileName == name) makeFileName = previous;
                               return;
                           }
                           // Two saves in the same millisecond share one name, and then the
                           // previous picture is the new one and must not be queued. The model
                           // captured at the start is used because the selection may have changed
                           // since.
                           if (!previous.empty() && previous != name)
                               pendingRemovals.emplace_back(previous, isMakeupName(previous, model));
                       });
    return target->getSprite();
}

bool RoleManager::addNailPicture(engine::Image* image) {
    return addPicture(image, kNailInfix, nailFileNames);
}

bool RoleManager::addCakePicture(engine::Image* image) {
    return addPicture(image, kCakeInfix, cakeFileNames);
}

bool RoleManager::addPicture(engine::Image* image, const char* infix, std::vector<std::string>& names) {
    std::string name = std::to_string(getLatestModel()) + infix +
                       std::to_string(engine::Clock::getInstance()->nowMillis()) + ".png";
    auto* files = engine::FileUtils::getInstance();
    std::string path = files->getWritablePath() + name;
    // The new picture must be on disk before any older one goes.
    if (!image || !image->saveToFile(path, true)) {
        engine::logMessage(engine::LogLevel::Error, kTag, "picture %s could not be saved; nothing recorded",
                           name.c_str());
        // Clears away whatever a failed save left under this name. The list of names has not been
        // touched yet, so the look stays as it was.
        files->removeFile(path);
        return false;
    }
    names.push_back(name);
    // With a and b listed, adding c queues a and leaves b and c. The loop also shortens a longer
    // list that came from the record file.
    while (names.size() > kPicturesKept) {
        // Queued before the erase, which destroys the front name. A name without this list's infix
        // is marked as not ours, so its file is not deleted.
        pendingRemovals.emplace_back(names.front(), isPictureName(names.front(), infix));
        names.erase(names.begin());
    }
    // False here means that the picture is on disk and in the list but the record was not written;
    // a later save can still record it.
    return saveModelsData();
}

void RoleManager::insertDressTypeIndex(const std::string& type, const std::string& index) {
    // Changes memory only, as does setLastDressClothType; saveModelsData makes it permanent. One
    // index is kept per type, so a new one replaces the old.
    dressData[type] = index;
}

void RoleManager::setLastDressClothType(const std::string& type) {
    clothType = type;
}

std::map<std::string, int> RoleManager::getDressData() const {
    std::map<std::string, int> result;
    for (const auto& [type, index] : dressData)
        result[type] = datatext::toInt(index);
    return result;
}
