/*
 * Copies one parsed table row into the theme fields and resolves its text ids on demand. The theme
 * name and the two descriptions are kept as numbers; their getters look them up in the string
 * table at each call, not at load.
 */
#include "Competition/Catalogue/MatchTheme.h"

#include "AppFramework/Localization.h"
#include "data/DataText.h"
#include "utils/CSVParse.h"
#include "utils/StringHelper.h"

namespace {
std::string text(int id) {
    return appFramework::Localization::getInstance()->getString(id);
}
} // namespace

void MatchTheme::initFromParser(CSVParse* parser, int row) {
    // Without a parser the row keeps its defaults, so its ids stay -1.
    if (!parser) return;
    auto cell = [&](const char* column) { return datatext::toInt(parser->getDatas(row, column)); };
    _id = cell("id");
    _theme = cell("theme");
    _caseIndex = cell("case_index");
    _caseRequire = cell("case_require");
    _lowScore = cell("low_score");
    _highScore = cell("high_score");
    _addScore = cell("add_score");
    _coin = cell("coin");
    _fans = cell("fans");
    _themeName = cell("theme_name");
    _caseRequireDes = cell("case_require_des");
    _requireIcon = parser->getDatas(row, "require_icon");
    _requireIdDes = cell("require_id_des");
    // Emptied first so that filling the same row again does not pile up ids; if the split fails
    // the list stays empty.
    _requireId.clear();
    std::vector<std::string> pieces;
    if (StringHelper::splitWithForm(parser->getDatas(row, "require_id"), pieces))
        for (const std::string& piece : pieces)
            _requireId.push_back(datatext::toInt(piece));
}

std::string MatchTheme::getThemeName() const {
    return text(_themeName);
}

std::string MatchTheme::getCaseRequireDes() const {
    return text(_caseRequireDes);
}

std::string MatchTheme::getRequireIdDes() const {
    return text(_requireIdDes);
}
