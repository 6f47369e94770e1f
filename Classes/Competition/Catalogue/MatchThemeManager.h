#pragma once

#include "AppFramework/SingleTon.h"

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

class MatchTheme;

// The theme and case catalogue over "configs/competitionConfig.csv": the case draw among cases not yet won,
// the case under way and the last chosen one (memory only), and the stored progress: opened and won cases,
// the won count per theme (which opens the next theme) and the pass score per case.
class MatchThemeManager : public SingleTon<MatchThemeManager> {
public:
    static constexpr const char* kConfigFile = "configs/competitionConfig.csv";
    static constexpr const char* kPassScoreKey = "key_theme_pass_score_";
    static constexpr const char* kPassKey = "key_theme_pass_";
    static constexpr const char* kCaseKey = "key_theme_case_";
    static constexpr const char* kCasePlayKey = "key_theme_case_play_";

    // The one catalogue, created on first use (which reads the table) and kept for the process.
    static MatchThemeManager* getInstance();

    // (Re)reads the table; earlier rows stay allocated, as pages may still hold them.
    void loadConfig();
    const std::vector<MatchTheme*>& getRows() const { return _rows; }

    void getThemeDatas(std::vector<MatchTheme*>& out, int theme) const;
    // The case's rows; the case becomes the current and last pair and is stored as opened.
    void getThemeDatas(std::vector<MatchTheme*>& out, int theme, int caseIndex);
    // Distinct case indices in the order of their first row.
    std::vector<int> getThemeAllCase(int theme) const;
    // The first row of each theme, table order.
    void getAllTheme(std::vector<MatchTheme*>& out) const;
    std::string getThemeName(int theme) const;

    // A case of the theme not yet won (all won: the won flags are cleared and any case may come); 0 for a
    // theme without rows.
    int getCurThemeRandomCaseId(int theme);
    // The same draw over the opened flags, then the drawn case's rows.
    void getThemeDatasByRandom(std::vector<MatchTheme*>& out, int theme);
    // Marks the current case won.
    void setCurThemeCasePlayed();

    int getPassMatchScore(int theme, int caseIndex) const;
    void setPassMatchScore(int theme, int caseIndex);
    void passTheme(int theme);
    int getThemeUnlockTime(int theme) const;
    // Open once more than two competitions of the theme before it were won (101 counts its own).
    bool isUnlockTheme(int theme) const;

    // The case's last row in table order, or none.
    MatchTheme* getData(int theme, int caseIndex) const;

    void saveThemeCaseId(int theme, int caseIndex);
    void saveLastThemeCaseId(int theme, int caseIndex);
    // x the theme id, y the case index; (0, 0) none.
    engine::Vec2 getThemeCaseId() const { return engine::Vec2(float(_theme), float(_case)); }
    engine::Vec2 getLastThemeCaseId() const { return engine::Vec2(float(_lastTheme), float(_lastCase)); }
    // No case under way; the last pair stays.
    void replaceThemeCaseId() { _theme = _case = 0; }

    static std::string pairKey(const char* prefix, int theme, int caseIndex);

private:
    MatchThemeManager();
    // Draws among the cases whose flag under the prefix is not set, clearing the flags once all are.
    int drawCase(int theme, const char* prefix);

    std::vector<MatchTheme*> _rows;
    std::vector<MatchTheme*> _retired; // the rows of earlier reads, never released
    int _theme = 0, _case = 0;
    int _lastTheme = 0, _lastCase = 0;
};
