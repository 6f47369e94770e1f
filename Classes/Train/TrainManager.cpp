/*
 * Loads the practice table once, when the singleton is first asked for, and answers chapter
 * queries from the rows it owns. Progress is kept apart from the rows: the unlock count goes to
 * UserDefault and outlives the process, while the passed chapters sit in a map until resetData.
 */
#include "Train/TrainManager.h"

#include "Train/Train.h"
#include "utils/CSVParse.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

#include <string>
#include <utility>

namespace {
constexpr const char* kTag = "TrainManager";
} // namespace

TrainManager* TrainManager::getInstance() {
    static TrainManager* instance = new TrainManager();
    return instance;
}

TrainManager::TrainManager() {
    loadConfig();
}

TrainManager::~TrainManager() {
    clearRows();
}

void TrainManager::clearRows() {
    _rows.clear();
}

void TrainManager::loadConfig() {
    clearRows();
    CSVParse* parser = CSVParse::create(kConfigFile, false);
    // A failed read leaves the row list empty, so later queries return empty vectors.
    if (!parser) {
        engine::logMessage(engine::LogLevel::Error, kTag, "practice table %s could not be read", kConfigFile);
        return;
    }
    // Row 0 is not data: a table of 4 rows gives 3 chapters.
    for (unsigned row = 1; row < parser->getRows(); ++row) {
        auto train = engine::RefPtr<Train>::adopt(new Train());
        train->initFromParser(parser, static_cast<int>(row));
        _rows.push_back(std::move(train));
    }
}

std::vector<Train*> TrainManager::getConfigDatas() const {
    return std::vector<Train*>(_rows.begin(), _rows.end());
}

std::vector<engine::Vec2> TrainManager::getAllDotPos(int chapterId) const {
    std::vector<engine::Vec2> result;
    for (const Train* row : _rows) {
        if (row->getId() != chapterId) continue;
        for (int slot = 1; slot <= Train::kDotCount; ++slot) {
            engine::Vec2 dot = row->getDot(slot);
            // A slot is unused only when both coordinates are 0; (0, 5) is kept.
            if (dot.x != 0.0f || dot.y != 0.0f) result.push_back(dot);
        }
    }
    return result;
}

int TrainManager::getUnlockTrain() const {
    return engine::UserDefault::getInstance()->getIntegerForKey(kUnlockKey, 1);
}

void TrainManager::setUnlockTrain(int n) {
    // With 3 stored, 2 and 3 return here without a write and 4 is saved.
    if (n <= getUnlockTrain()) return;
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kUnlockKey, n);
    store->flush();
}

void TrainManager::setPlayChapter(int n) {
    _playedChapters.emplace(std::to_string(n), n);
}

void TrainManager::resetData() {
    _playedChapters.clear();
}
