#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <vector>

class CSVParse;

// One row of "configs/competitionConfig.csv": one required module of one case of a theme. The rows that
// share theme and case index make up the case; the case's pass scores and rewards are read from its last row.
class MatchTheme : public engine::Ref {
public:
    MatchTheme() = default;
    ~MatchTheme() override = default;

    // Fills the row; numbers read their leading digits (empty or missing cells 0), "require_id" is a
    // "{a,b}" list.
    void initFromParser(CSVParse* parser, int row);

    int getId() const { return _id; }
    int getThemeId() const { return _theme; }
    int getCaseIndex() const { return _caseIndex; }
    int getCaseRequireIndex() const { return _caseRequire; }
    int getLowScore() const { return _lowScore; }
    int getHithScore() const { return _highScore; }
    int getAddScore() const { return _addScore; }
    int getRewardCoins() const { return _coin; }
    int getRewardFans() const { return _fans; }
    // Texts from the string table.
    std::string getThemeName() const;
    std::string getCaseRequireDes() const;
    std::string getRequireIdDes() const;
    std::string getRequireIcon() const { return _requireIcon; }
    std::vector<int> getRequireId() const { return _requireId; }

    int getThemeNameId() const { return _themeName; }

private:
    int _id = -1;
    int _theme = -1;
    int _caseIndex = -1;
    int _caseRequire = -1;
    int _lowScore = 0;
    int _highScore = 0;
    int _addScore = 0;
    int _coin = 0;
    int _fans = 0;
    int _themeName = 0;
    int _caseRequireDes = 0;
    std::string _requireIcon;
    int _requireIdDes = 0;
    std::vector<int> _requireId;
};
