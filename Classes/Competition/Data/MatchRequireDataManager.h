#pragma once

#include "AppFramework/SingleTon.h"

#include <map>
#include <string>
#include <vector>

// What the player has prepared for the competition case under way: per salon module a done flag and the
// catalogue ids of the items used, the practice and tips flags, the live-show score and the outfit map
// (wardrobe category -> 1-based item index, 0 the category's default). Memory only, for the run.
class MatchRequireDataManager : public SingleTon<MatchRequireDataManager> {
public:
    // The one record, created on first use and never destroyed.
    static MatchRequireDataManager* getInstance();

    virtual bool getMakeup() const { return _makeup; }
    virtual void setMakeup(bool done) { _makeup = done; }
    virtual std::vector<int> getMakeupData() const { return _makeupData; }
    virtual void setMakeupData(std::vector<int> ids) { _makeupData = std::move(ids); }
    virtual bool getSpa() const { return _spa; }
    virtual void setSpa(bool done) { _spa = done; }
    virtual std::vector<int> getSpaData() const { return _spaData; }
    virtual void setSpaData(std::vector<int> ids) { _spaData = std::move(ids); }
    virtual bool getDress() const { return _dress; }
    virtual void setDress(bool done) { _dress = done; }
    virtual std::vector<int> getDressData() const { return _dressData; }
    virtual void setDressData(std::vector<int> ids) { _dressData = std::move(ids); }
    virtual bool getNail() const { return _nail; }
    virtual void setNail(bool done) { _nail = done; }
    virtual std::vector<int> getNailData() const { return _nailData; }
    virtual void setNailData(std::vector<int> ids) { _nailData = std::move(ids); }
    virtual bool getPractice() const { return _practice; }
    virtual void setPractice(bool done) { _practice = done; }
    virtual bool getFinishTips() const { return _finishTips; }
    virtual void setFinishTips(bool used) { _finishTips = used; }
    virtual int getLiveScore() const { return _liveScore; }
    virtual void setLiveScore(int score) { _liveScore = score; }

    // Module numbers as in the competition table: 1 spa, 2 make-up, 3 dress-up, 4 nail, 5 and 6 practice.
    bool getBoolByModuleIndex(int module) const;
    std::vector<int> getDataByModuleIndex(int module) const;

    // A copy of the outfit map; an empty map is first seeded with the default hair, top, skirts and shoes.
    std::map<std::string, int> getDressUpData();
    void setDressUpData(std::map<std::string, int> outfit) { _dressUpData = std::move(outfit); }

    // Back to the values at creation.
    void resetData();

private:
    MatchRequireDataManager() = default;

    bool _makeup = false;
    std::vector<int> _makeupData;
    bool _spa = false;
    std::vector<int> _spaData;
    bool _dress = false;
    std::vector<int> _dressData;
    bool _nail = false;
    std::vector<int> _nailData;
    bool _practice = false;
    bool _finishTips = false;
    int _liveScore = 0;
    std::map<std::string, int> _dressUpData;
};
