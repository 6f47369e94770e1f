#pragma once

#include "data/CSVData.h"

#include <string>

// One row of the free store's table "configs/AdsRewardConfig_CN.csv": name, title, description, the braced
// list of catalogue modes its item is drawn from, and the number of videos that completes it.
class AdsRewardItemData : public CSVData {
public:
    static constexpr const char* kKeyPrefix = "ADS_REWARD_ITEM_PREFIX_";

    AdsRewardItemData(CSVParse* table, int row);
    ~AdsRewardItemData() override = default;

    // "ADS_REWARD_ITEM_PREFIX_" + name.
    std::string getKey() override;

    // Each getter reads its cell again; each setter writes its cell.
    virtual std::string getName();
    virtual void setName(const std::string& value);
    virtual std::string getNameCN();
    virtual void setNameCN(const std::string& value);
    virtual std::string getDescription();
    virtual void setDescription(const std::string& value);
    virtual std::string getMode();
    virtual void setMode(const std::string& value);
    virtual std::string getTarget();
    virtual void setTarget(const std::string& value);

private:
    std::string cached(std::string& field, const char* column);
    void store(std::string& field, const char* column, const std::string& value);

    std::string _name;
    std::string _nameCN;
    std::string _description;
    std::string _mode;
    std::string _target;
};
