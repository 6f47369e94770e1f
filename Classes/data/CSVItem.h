#pragma once

#include "data/CSVData.h"

#include <string>

// A row of the item catalogue: ten text columns, each mirrored by a field that follows the row map. Its
// owned flag is stored under the item's id.
class CSVItem : public CSVData {
public:
    CSVItem(CSVParse* table, int row);

    std::string getKey() override;

    virtual std::string getID();
    virtual void setID(std::string value);
    virtual std::string getMode();
    virtual void setMode(std::string value);
    virtual std::string getSort();
    virtual void setSort(std::string value);
    virtual std::string getType();
    virtual void setType(std::string value);
    virtual std::string getCoin();
    virtual void setCoin(std::string value);
    virtual std::string getIconUrl();
    virtual void setIconUrl(std::string value);
    virtual std::string getRes();
    virtual void setRes(std::string value);
    virtual std::string getIsTool();
    virtual void setIsTool(std::string value);
    virtual std::string getWeight();
    virtual void setWeight(std::string value);
    virtual std::string getScore();
    virtual void setScore(std::string value);

private:
    std::string _iD;
    std::string _mode;
    std::string _sort;
    std::string _type;
    std::string _coin;
    std::string _iconUrl;
    std::string _res;
    std::string _isTool;
    std::string _weight;
    std::string _score;
};
