#pragma once

#include "AppFramework/SingleTon.h"

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CSVParse;

namespace engine {
class Armature;
} // namespace engine

// State of the current run that scenes hand to each other. Nothing of it is stored: every run starts from
// the defaults.
class GameData : public SingleTon<GameData> {
public:
    // Module kinds, numbered as the competition's modules.
    enum MType { MTYPE_SPA = 1, MTYPE_MAKEUP = 2, MTYPE_DRESS = 3, MTYPE_NAIL = 4, MTYPE_PRACTICE = 5 };
    using IndexMap = std::map<std::string, int>;
    // Image folder of an outfit type.
    using FolderOf = std::function<std::string(const std::string& type)>;

    GameData();
    ~GameData() override;

    // The wardrobe's standing model, kept between visits.
    virtual engine::SkeletonAnimation* getDressModel() const { return _dressModel.get(); }
    virtual void setDressModel(engine::SkeletonAnimation* model) { _dressModel = model; }
    virtual engine::Sprite* getMakeUpSprite() const { return _makeUpSprite.get(); }
    virtual void setMakeUpSprite(engine::Sprite* sprite) { _makeUpSprite = sprite; }
    virtual engine::Sprite* getMakeUpSpriteBrow() const { return _makeUpSpriteBrow.get(); }
    virtual void setMakeUpSpriteBrow(engine::Sprite* sprite) { _makeUpSpriteBrow = sprite; }
    virtual int getModeId() const { return _modeId; }
    virtual void setModeId(int id) { _modeId = id; }
    virtual std::string getLatestType() const { return _latestType; }
    virtual void setLatestType(const std::string& type) { _latestType = type; }
    virtual int getPkTotalScore() const { return _pkTotalScore; }
    virtual void setPkTotalScore(int score) { _pkTotalScore = score; }
    virtual bool getCakeCream() const { return _cakeCream; }
    virtual void setCakeCream(bool cream) { _cakeCream = cream; }
    virtual std::string getLogicParentTypeFile() const { return _logicParentTypeFile; }
    virtual void setLogicParentTypeFile(const std::string& folder) { _logicParentTypeFile = folder; }
    virtual bool getFirstToHome() const { return _firstToHome; }
    virtual void setFirstToHome(bool first) { _firstToHome = first; }
    virtual bool getFirstEnterNailScene() const { return _firstEnterNailScene; }
    virtual void setFirstEnterNailScene(bool first) { _firstEnterNailScene = first; }
    virtual std::string getLanguageFont() const { return _languageFont; }
    virtual void setLanguageFont(const std::string& font) { _languageFont = font; }
    virtual int getLaunchTime() const { return _launchTime; }
    virtual void setLaunchTime(int seconds) { _launchTime = seconds; }
    virtual std::string getRewardAdsName() const { return _rewardAdsName; }
    virtual void setRewardAdsName(const std::string& name) { _rewardAdsName = name; }
    virtual int getSceneType() const { return _sceneType; }
    virtual void setSceneType(int type) { _sceneType = type; }
    virtual bool getCurSceneShowNativeIcon() const { return _curSceneShowNativeIcon; }
    virtual void setCurSceneShowNativeIcon(bool show) { _curSceneShowNativeIcon = show; }
    virtual engine::Vec2 getCurSceneShowNativeIconPos() const { return _curSceneShowNativeIconPos; }
    virtual void setCurSceneShowNativeIconPos(const engine::Vec2& pos) { _curSceneShowNativeIconPos = pos; }
    // Only remembered, never owned.
    virtual engine::Node* getShowNativeIconParent() const { return _showNativeIconParent; }
    virtual void setShowNativeIconParent(engine::Node* parent) { _showNativeIconParent = parent; }

    // Chosen item index per item type, for the current model (the mode id) or a given one.
    void insertIndexData(const std::string& type, int index);
    void insertIndexData(int model, const std::string& type, int index);
    void insertDefaultIndexData(int model, const std::string& type, int index);
    // 0 when nothing was recorded.
    int getIndexByType(const std::string& type) const;
    IndexMap getCurModelIndexMap() const;
    // Empties the model's chosen indices, then brings back its indices from the dress index table.
    void resetModelIndex(int model);
    void clearIndexData();
    std::vector<std::string> getTypeNames() const { return _typeNames; }

    // Loads the dress index table: column "modelId", then one column per outfit type.
    void initConfig(const std::string& path);
    void csvParse(CSVParse* table);

    int getMFinishedStar(MType kind) const;
    void insertMFinishedStar(MType kind, int stars);
    void clearMFinishedStar() { _finishedStars.clear(); }

    void clearMakeUpSprite();

    // Dresses the armature from the current model's chosen indices (missing images hide their bones).
    void changedByIndexData(engine::Armature* armature, const FolderOf& folderOf);
    // Puts the images of one outfit type and index on the bones "<type>_1", "<type>_2", ... : for bone n
    // "<folder>/<type>/<index>_<n>.png", for n = 1 also "<folder>/<type>/<index>.png". A bone without an
    // image shows nothing when hideMissing is set and keeps its display otherwise.
    void changeClothes(engine::Armature* armature, const std::string& type, long index,
                       const FolderOf& folderOf, bool hideMissing);
    // The same for a skeleton: the slots "<type>_1", "<type>_2", ... show their images (alpha 1); a slot
    // without an image is hidden (alpha 0) when hideMissing is set and left alone otherwise.
    void changedByIndexData(engine::SkeletonAnimation* skeleton, const FolderOf& folderOf);
    void changeClothesWithSpine(engine::SkeletonAnimation* skeleton, const std::string& type, long index,
                                const FolderOf& folderOf, bool hideMissing);
    // Shows (alpha 1) or hides (alpha 0) one slot of the skeleton.
    void setSlotsVisiable(engine::SkeletonAnimation* skeleton, const std::string& slotName, bool visible);

    // Sets shareReady back to true 30 s later; a pending reset is left as it is.
    void delayResetShareStatus();

    // True while sharing the photo can earn the share reward.
    bool shareReady = true;

private:
    engine::RefPtr<engine::SkeletonAnimation> _dressModel;
    engine::RefPtr<engine::Sprite> _makeUpSprite;
    engine::RefPtr<engine::Sprite> _makeUpSpriteBrow;
    int _modeId = 1;
    std::string _latestType;
    int _pkTotalScore = 0;
    bool _cakeCream = false;
    std::string _logicParentTypeFile = "makeup";
    bool _firstToHome = true;
    bool _firstEnterNailScene = true;
    std::string _languageFont = "ui_public/cuyuanjianti.ttf";
    int _launchTime = 0;
    std::string _rewardAdsName;
    int _sceneType = 0;
    bool _curSceneShowNativeIcon = false;
    engine::Vec2 _curSceneShowNativeIconPos;
    engine::Node* _showNativeIconParent = nullptr;
    std::vector<std::string> _typeNames;
    std::map<int, IndexMap> _indexData;
    std::map<int, IndexMap> _defaultIndexData;
    std::map<MType, int> _finishedStars;
};
