#pragma once

#include "AppFramework/SingleTon.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

#include <map>
#include <string>
#include <vector>

class Train;

// The practice chapters of "configs/dot_config.csv", the stored unlock count "key_train_unlock_num"
// (default 1, never lowered) and the chapters passed since the last reset (memory only).
class TrainManager : public SingleTon<TrainManager> {
public:
    // The one manager, created on first use (which reads the table) and kept for the process.
    static TrainManager* getInstance();
    ~TrainManager() override;

    // Reads the chapter table into the row list.
    void loadConfig();
    // All chapters in file order; chapter n is element n - 1. The rows stay owned by the manager.
    std::vector<Train*> getConfigDatas() const;
    // The used stars of every row whose id is the chapter, in star order, (0, 0) slots left out.
    std::vector<engine::Vec2> getAllDotPos(int chapterId) const;

    int getUnlockTrain() const;
    // Stores n and flushes only when n is above the stored count.
    void setUnlockTrain(int n);
    // Records chapter n as passed since the last reset, once.
    void setPlayChapter(int n);
    // The chapters passed since the last reset, keyed by the chapter number as decimal text.
    std::map<std::string, int> getPlayedChapters() const { return _playedChapters; }
    // Forgets the passed chapters; the unlock count stays.
    void resetData();

    static constexpr const char* kConfigFile = "configs/dot_config.csv";
    static constexpr const char* kUnlockKey = "key_train_unlock_num";

private:
    TrainManager();
    void clearRows();

    std::vector<engine::RefPtr<Train>> _rows;
    std::map<std::string, int> _playedChapters;
};
