#pragma once

#include "AppFramework/SingleTon.h"

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Armature;
class Image;
class Sprite;
} // namespace engine

// The saved look of each skater model: make-up picture, the two newest nail and cake pictures, the
// wardrobe's chosen index per outfit type and the last cloth type. All models live in one record file,
// "ModelInfoFile.txt" in the writable directory (an XML property list keyed by model id); the selected
// model's id is stored under "selected_model_id".
class RoleManager : public SingleTon<RoleManager> {
public:
    static const char* const kRecordFile;

    // Loads the selected model's look from the record file.
    RoleManager();
    ~RoleManager() override;

    int getLatestModel();
    void chooseModel(int id);
    // Stores the chosen model and loads its look from the records in memory.
    void setLatestModel();
    std::string getLatestModelName();

    // Writes the selected model's record into the record file, keeping the other models' records.
    // The file is replaced atomically; false (logged) when it could not be written.
    bool saveModelsData();
    // Renders the displays of the named bones into a render texture of that size (each shifted by
    // (width / 2 + offsetX, offsetY)), saves it as the model's new make-up picture at the next render and
    // returns its sprite. The previous picture goes once the new one is written and the record no longer
    // names it; if the new one cannot be written the previous name comes back. None (logged) for a size
    // that cannot be rendered.
    engine::Sprite* saveMakeup(engine::Armature* armature, const engine::Size& size,
                               const std::vector<std::string>& boneNames, float offsetX, float offsetY);
    // Saves a new picture beside the record and records it; only the two newest are kept, and older ones
    // are removed once the record no longer names them. False (logged) when the picture could not be
    // saved (nothing is recorded) or the record could not be written (the name stays for the next save).
    bool addNailPicture(engine::Image* image);
    bool addCakePicture(engine::Image* image);

    void insertDressTypeIndex(const std::string& type, const std::string& index);
    void setLastDressClothType(const std::string& type);
    std::string getMakeFileName() const { return makeFileName; }
    std::vector<std::string> getNailFileName() const { return nailFileNames; }
    std::vector<std::string> getCakesFileName() const { return cakeFileNames; }
    std::map<std::string, int> getDressData() const;
    std::string getClothType() const { return clothType; }

private:
    std::string recordPath() const;
    // The record file as a dictionary. A file that exists but holds no readable record is moved aside
    // (so that a hand repair stays possible) and false is returned.
    bool readRecordFile(engine::ValueMap& out) const;
    void loadLook(int model);
    engine::ValueMap currentRecord() const;
    bool addPicture(engine::Image* image, const char* infix, std::vector<std::string>& names);

    std::map<std::string, std::string> dressData;
    std::string clothType;
    engine::ValueMap modelsData;
    std::vector<std::string> nailFileNames;
    std::vector<std::string> cakeFileNames;
    std::string makeFileName;
    int chosenModel = 0;
    // Pictures dropped from the look, with whether the name is one this store makes; removed after the
    // next successful write of the record file.
    std::vector<std::pair<std::string, bool>> pendingRemovals;
    // Lets a picture write that completes later find out whether this store still exists.
    std::shared_ptr<int> aliveToken = std::make_shared<int>(0);
};
