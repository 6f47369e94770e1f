#include "Competition/Catalogue/MatchAct.h"

#include "data/DataText.h"
#include "utils/CSVParse.h"

#include <climits>

void MatchAct::initFromParser(CSVParse* parser, int row) {
    if (!parser) return;
    // Each number within what the act chooser can show: a difficulty is drawn as that many stars.
    auto cell = [&](const char* column, int min, int max) {
        return datatext::cellInt(parser->getDatas(row, column), "configs/act_config.csv", row, column, min,
                                 max);
    };
    _id = cell("id", INT_MIN, INT_MAX);
    _color = cell("act_color", 0, 999);
    _difficult = cell("difficult", 0, 10);
    _score = cell("score", -1000, 1000);
    _lock = cell("act_lock", INT_MIN, INT_MAX);
    _coin = cell("coin", 0, 1000000);
    _image = cell("act_image", 0, 999);
    _actionName = parser->getDatas(row, "action_name");
}
