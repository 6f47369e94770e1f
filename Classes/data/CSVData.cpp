/*
 * Copies one table row into a map from column name to cell text, and keeps an owned flag for that
 * row in UserDefault. Construction fills the map through initData; later lookups and edits touch
 * only the map, not the table. The flag methods ask getKey for their key on each call.
 */
#include "data/CSVData.h"

#include "utils/CSVParse.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

namespace {
const char* kTag = "data";
}

// Virtual dispatch stops at CSVData here and both offsets are still 0, so setTypeRow and
// setStartCols matter only to a later initData call.
CSVData::CSVData(CSVParse* table, int row) {
    initData(table, row);
}

CSVData::~CSVData() = default;

void CSVData::initData(CSVParse* table, int row) {
    if (!table || row < 0 || _typeRow < 0 || _startCols < 0) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "row %d: no table to read", row);
        return;
    }
    // With headers id, coin, an empty cell, then res, only id and coin are loaded. Entries from an
    // earlier read are not cleared.
    for (unsigned col = static_cast<unsigned>(_startCols);; ++col) {
        std::string name = table->getData(static_cast<unsigned>(_typeRow), col);
        if (name.empty()) break;
        insertData(name, table->getDatas(static_cast<unsigned>(row), name.c_str()));
    }
}

std::string CSVData::getData(const std::string& name) const {
    auto it = _rowData.find(name);
    return it == _rowData.end() ? std::string() : it->second;
}

bool CSVData::isContainData(const std::string& name) const {
    return _rowData.count(name) > 0;
}

void CSVData::insertData(const std::string& name, const std::string& value) {
    _rowData[name] = value;
}

std::map<std::string, std::string> CSVData::getCSVRowData() const {
    return _rowData;
}

void CSVData::setCSVRowData(const std::map<std::string, std::string>& rowData) {
    _rowData = rowData;
}

void CSVData::purchase() {
    std::string key = getKey();
    engine::log("==purchase=====>get key: %s", key.c_str());
    if (key.empty()) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "a row without a key cannot be owned");
        return;
    }
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(key.c_str(), true);
    store->flush();
}

void CSVData::unPurchase() {
    std::string key = getKey();
    if (key.empty()) return;
    auto* store = engine::UserDefault::getInstance();
    // Stores false rather than removing the key; isPurchase answers false either way.
    store->setBoolForKey(key.c_str(), false);
    store->flush();
}

bool CSVData::isPurchase() {
    std::string key = getKey();
    engine::log("=======>get key: %s", key.c_str());
    if (key.empty()) return false;
    return engine::UserDefault::getInstance()->getBoolForKey(key.c_str(), false);
}
