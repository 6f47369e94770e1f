/*
 * Keeps the competition table's rows in memory and the player's progress through them in
 * UserDefault. The constructor reads the table, and the lookups scan the rows in table order and
 * hand out borrowed pointers. Drawing a case only chooses it: the flag that takes it out of later
 * draws is set by getThemeDatas for opened cases and by setCurThemeCasePlayed for won ones. The
 * latter works on the pair saved last, so a case has to be chosen before it can be marked.
 */
#include "Competition/Catalogue/MatchThemeManager.h"

#include "Competition/Catalogue/MatchTheme.h"
#include "Component/helper/AppHelper.h"
#include "utils/CSVParse.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
constexpr const char* kTag = "MatchThemeManager";

// The run's 48-bit generator as a standard random bit source, so shuffles follow srand48.
struct Rand48 {
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    // lrand48 yields 0 to 2^31 - 1, and std::shuffle relies on min and max stating exactly that
    // range.
    static constexpr result_type max() { return 0x7fffffffu; }
    result_type operator()() { return static_cast<result_type>(lrand48()); }
};

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}
} // namespace

MatchThemeManager* MatchThemeManager::getInstance() {
    static MatchThemeManager* instance = new (std::nothrow) MatchThemeManager();
    return instance;
}

MatchThemeManager::MatchThemeManager() {
    loadConfig();
}

void MatchThemeManager::loadConfig() {
    // Rows read before stay alive for the run: the chosen acts and the pages' row lists point into them.
    _retired.insert(_retired.end(), _rows.begin(), _rows.end());
    _rows.clear();
    engine::RefPtr<CSVParse> table(CSVParse::create(kConfigFile, false));
    // The old rows have already left _rows here, so after a failed read getRows is empty and
    // getData finds nothing.
    if (!table) {
        engine::logMessage(engine::LogLevel::Error, kTag, "competition table %s could not be read; no themes",
                           kConfigFile);
        return;
    }
    // Starts at 1, so row 0 never becomes a theme; a table with one row or none leaves the
    // catalogue empty.
    for (unsigned r = 1; r < table->getRows(); ++r) {
        auto* row = new MatchTheme();
        row->initFromParser(table.get(), static_cast<int>(r));
        _rows.push_back(row);
    }
}

// Builds the stored key of one case: kCaseKey with theme 101 and case 2 gives
// "key_theme_case_101_2". Changing the format would orphan the flags already stored.
std::string MatchThemeManager::pairKey(const char* prefix, int theme, int caseIndex) {
    char key[96];
    std::snprintf(key, sizeof key, "%s%d_%d", prefix, theme, caseIndex);
    return key;
}

void MatchThemeManager::getThemeDatas(std::vector<MatchTheme*>& out, int theme) const {
    out.clear();
    for (MatchTheme* row : _rows)
        if (row->getThemeId() == theme) out.push_back(row);
}

// Unlike the overload without a case, this one writes: even when no row matches, the pair becomes
// current and its opened flag is stored.
void MatchThemeManager::getThemeDatas(std::vector<MatchTheme*>& out, int theme, int caseIndex) {
    out.clear();
    for (MatchTheme* row : _rows)
        if (row->getThemeId() == theme && row->getCaseIndex() == caseIndex) out.push_back(row);
    saveThemeCaseId(theme, caseIndex);
    store()->setBoolForKey(pairKey(kCaseKey, theme, caseIndex).c_str(), true);
    store()->flush();
}

std::vector<int> MatchThemeManager::getThemeAllCase(int theme) const {
    std::vector<int> cases;
    for (const MatchTheme* row : _rows)
        if (row->getThemeId() == theme &&
            std::find(cases.begin(), cases.end(), row->getCaseIndex()) == cases.end())
            cases.push_back(row->getCaseIndex());
    return cases;
}

void MatchThemeManager::getAllTheme(std::vector<MatchTheme*>& out) const {
    out.clear();
    std::vector<int> seen;
    for (MatchTheme* row : _rows) {
        if (std::find(seen.begin(), seen.end(), row->getThemeId()) != seen.end()) continue;
        seen.push_back(row->getThemeId());
        out.push_back(row);
    }
}

std::string MatchThemeManager::getThemeName(int theme) const {
    for (const MatchTheme* row : _rows)
        if (row->getThemeId() == theme) return row->getThemeName();
    return "";
}

int MatchThemeManager::drawCase(int theme, const char* prefix) {
    std::vector<int> all = getThemeAllCase(theme);
    if (all.empty()) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "theme %d has no cases", theme);
        // 0 stands for "no case" to the callers, so the table must not use 0 as a case index.
        return 0;
    }
    std::vector<int> open;
    for (int c : all)
        if (!store()->getBoolForKey(pairKey(prefix, theme, c).c_str(), false)) open.push_back(c);
    if (!open.empty()) {
        // The front of a shuffled list is the random pick. No flag is set here, so two draws in a
        // row may return the same case.
        Rand48 random;
        std::shuffle(open.begin(), open.end(), random);
        return open.front();
    }
    // Every case is flagged, so a new round begins. With cases 1, 2 and 3 all set, the three flags
    // go back to false and one of the three is picked; once the caller flags it, the next draw is
    // between the other two.
    for (int c : all) {
        store()->setBoolForKey(pairKey(prefix, theme, c).c_str(), false);
        store()->flush();
    }
    return all[static_cast<size_t>(AppHelper::randomI(0, static_cast<int>(all.size()) - 1))];
}

int MatchThemeManager::getCurThemeRandomCaseId(int theme) {
    return drawCase(theme, kCasePlayKey);
}

void MatchThemeManager::getThemeDatasByRandom(std::vector<MatchTheme*>& out, int theme) {
    int drawn = drawCase(theme, kCaseKey);
    // A theme without cases leaves the current pair and the stored flags as they were.
    if (drawn == 0) {
        out.clear();
        return;
    }
    // Also stores the drawn case as opened, which keeps it out of this draw until the theme's
    // other cases have been opened too.
    getThemeDatas(out, theme, drawn);
}

// Takes the current pair, so it has to run before replaceThemeCaseId sets that pair to 0.
void MatchThemeManager::setCurThemeCasePlayed() {
    store()->setBoolForKey(pairKey(kCasePlayKey, _theme, _case).c_str(), true);
    store()->flush();
}

// Until a score has been stored, the case's low score applies; an unknown case with nothing stored
// gives 0.
int MatchThemeManager::getPassMatchScore(int theme, int caseIndex) const {
    const MatchTheme* row = getData(theme, caseIndex);
    std::string key = kPassScoreKey + std::to_string(theme) + std::to_string(caseIndex);
    return store()->getIntegerForKey(key.c_str(), row ? row->getLowScore() : 0);
}

// Raises the score needed for the case by one step, up to the high score. With low 60, add 5 and
// high 70, successive calls store 65, 70 and 70 again.
void MatchThemeManager::setPassMatchScore(int theme, int caseIndex) {
    const MatchTheme* row = getData(theme, caseIndex);
    if (!row) return;
    std::string key = kPassScoreKey + std::to_string(theme) + std::to_string(caseIndex);
    int value = store()->getIntegerForKey(key.c_str(), row->getLowScore()) + row->getAddScore();
    if (value >= row->getHithScore()) value = row->getHithScore();
    store()->setIntegerForKey(key.c_str(), value);
    store()->flush();
}

void MatchThemeManager::passTheme(int theme) {
    std::string key = kPassKey + std::to_string(theme);
    store()->setIntegerForKey(key.c_str(), store()->getIntegerForKey(key.c_str(), 0) + 1);
    store()->flush();
}

// Returns a count, not a time: how often passTheme was stored for this theme, 0 if never.
int MatchThemeManager::getThemeUnlockTime(int theme) const {
    return store()->getIntegerForKey((kPassKey + std::to_string(theme)).c_str(), 0);
}

// Theme ids are taken to be 100 apart, so 201 depends on the count of 101 and 301 on that of 201.
// A count of 2 keeps the theme closed, 3 opens it.
bool MatchThemeManager::isUnlockTheme(int theme) const {
    int previous = theme == 101 ? 101 : theme - 100;
    return getThemeUnlockTime(previous) > 2;
}

MatchTheme* MatchThemeManager::getData(int theme, int caseIndex) const {
    MatchTheme* found = nullptr;
    // No early exit: later matches overwrite earlier ones, because a case's scores and rewards are
    // read from its last row.
    for (MatchTheme* row : _rows)
        if (row->getThemeId() == theme && row->getCaseIndex() == caseIndex) found = row;
    return found;
}

// Sets both pairs, so the last one still names this case after replaceThemeCaseId has cleared the
// current one.
void MatchThemeManager::saveThemeCaseId(int theme, int caseIndex) {
    _theme = theme;
    _case = caseIndex;
    saveLastThemeCaseId(theme, caseIndex);
}

void MatchThemeManager::saveLastThemeCaseId(int theme, int caseIndex) {
    _lastTheme = theme;
    _lastCase = caseIndex;
}
