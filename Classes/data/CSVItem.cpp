/*
 * Gives named access to ten columns of a table row, all as text without number conversion. The map
 * in CSVData is the source: each getter re-reads it and refreshes its member, and each setter
 * writes both. Edits made through insertData or setCSVRowData therefore show in the next getter
 * call.
 */
#include "data/CSVItem.h"

namespace {
const char* const kColID = "id";
const char* const kColMode = "mode";
const char* const kColSort = "sort";
const char* const kColType = "type";
const char* const kColCoin = "coin";
const char* const kColIconUrl = "icon_url";
const char* const kColRes = "res";
const char* const kColIsTool = "tool";
const char* const kColWeight = "weight";
const char* const kColScore = "score";
} // namespace

CSVItem::CSVItem(CSVParse* table, int row) : CSVData(table, row) {
    // The base constructor has already loaded the row, so lookups work here; an absent column
    // leaves its member empty.
    _iD = getData(kColID);
    _mode = getData(kColMode);
    _sort = getData(kColSort);
    _type = getData(kColType);
    _coin = getData(kColCoin);
    _iconUrl = getData(kColIconUrl);
    _res = getData(kColRes);
    _isTool = getData(kColIsTool);
    _weight = getData(kColWeight);
    _score = getData(kColScore);
}

// The id doubles as the settings key, so rows with equal ids share one owned flag.
std::string CSVItem::getKey() {
    return getID();
}

std::string CSVItem::getID() {
    _iD = getData(kColID);
    return _iD;
}

// Also changes which owned flag the row uses: after purchase under id 3, setID("4") makes
// isPurchase read key 4, while the flag under 3 stays stored.
void CSVItem::setID(std::string value) {
    _iD = value;
    insertData(kColID, _iD);
}

std::string CSVItem::getMode() {
    _mode = getData(kColMode);
    return _mode;
}

void CSVItem::setMode(std::string value) {
    _mode = value;
    insertData(kColMode, _mode);
}

std::string CSVItem::getSort() {
    _sort = getData(kColSort);
    return _sort;
}

void CSVItem::setSort(std::string value) {
    _sort = value;
    insertData(kColSort, _sort);
}

std::string CSVItem::getType() {
    _type = getData(kColType);
    return _type;
}

void CSVItem::setType(std::string value) {
    _type = value;
    insertData(kColType, _type);
}

std::string CSVItem::getCoin() {
    _coin = getData(kColCoin);
    return _coin;
}

void CSVItem::setCoin(std::string value) {
    _coin = value;
    insertData(kColCoin, _coin);
}

std::string CSVItem::getIconUrl() {
    _iconUrl = getData(kColIconUrl);
    return _iconUrl;
}

void CSVItem::setIconUrl(std::string value) {
    _iconUrl = value;
    insertData(kColIconUrl, _iconUrl);
}

std::string CSVItem::getRes() {
    _res = getData(kColRes);
    return _res;
}

void CSVItem::setRes(std::string value) {
    _res = value;
    insertData(kColRes, _res);
}

// The result is cell text, not a truth value; "0" is a non-empty string.
std::string CSVItem::getIsTool() {
    _isTool = getData(kColIsTool);
    return _isTool;
}

void CSVItem::setIsTool(std::string value) {
    _isTool = value;
    insertData(kColIsTool, _isTool);
}

std::string CSVItem::getWeight() {
    _weight = getData(kColWeight);
    return _weight;
}

void CSVItem::setWeight(std::string value) {
    _weight = value;
    insertData(kColWeight, _weight);
}

std::string CSVItem::getScore() {
    _score = getData(kColScore);
    return _score;
}

// Creates the map entry if the table had no such column, so isContainData then reports it.
void CSVItem::setScore(std::string value) {
    _score = value;
    insertData(kColScore, _score);
}
