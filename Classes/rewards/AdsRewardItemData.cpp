/*
 * Exposes one table row as string properties, where getters go through cached and setters through
 * store, so a column's cell and its member field are updated together.
 */
#include "rewards/AdsRewardItemData.h"

AdsRewardItemData::AdsRewardItemData(CSVParse* table, int row) : CSVData(table, row) {
    _name = getData("name");
    _nameCN = getData("namecn");
    _description = getData("description");
    _mode = getData("mode");
    _target = getData("target");
}

// Built through getName, so it follows the name cell: a row named Freegold gives
// ADS_REWARD_ITEM_PREFIX_Freegold, and a rename changes the key.
std::string AdsRewardItemData::getKey() {
    return kKeyPrefix + getName();
}

// The cell is what counts, not the field: the field is overwritten on every call and then returned
// as a copy.
std::string AdsRewardItemData::cached(std::string& field, const char* column) {
    field = getData(column);
    return field;
}

void AdsRewardItemData::store(std::string& field, const char* column, const std::string& value) {
    field = value;
    insertData(column, value);
}

std::string AdsRewardItemData::getName() {
    return cached(_name, "name");
}
void AdsRewardItemData::setName(const std::string& value) {
    store(_name, "name", value);
}
std::string AdsRewardItemData::getNameCN() {
    return cached(_nameCN, "namecn");
}
void AdsRewardItemData::setNameCN(const std::string& value) {
    store(_nameCN, "namecn", value);
}
std::string AdsRewardItemData::getDescription() {
    return cached(_description, "description");
}
void AdsRewardItemData::setDescription(const std::string& value) {
    store(_description, "description", value);
}
std::string AdsRewardItemData::getMode() {
    return cached(_mode, "mode");
}
void AdsRewardItemData::setMode(const std::string& value) {
    store(_mode, "mode", value);
}
std::string AdsRewardItemData::getTarget() {
    return cached(_target, "target");
}
void AdsRewardItemData::setTarget(const std::string& value) {
    store(_target, "target", value);
}
