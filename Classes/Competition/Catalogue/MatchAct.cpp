#include "Competition/Catalogue/MatchAct.h"

#include "data/DataText.h"
#include "utils/CSVParse.h"

void MatchAct::initFromParser(CSVParse* parser, int row) {
    if (!parser) return;
    auto cell = [&](const char* column) { return datatext::toInt(parser->getDatas(row, column)); };
    _id = cell("id");
    _color = cell("act_color");
    _difficult = cell("difficult");
    _score = cell("score");
    _lock = cell("act_lock");
    _coin = cell("coin");
    _image = cell("act_image");
    _actionName = parser->getDatas(row, "action_name");
}
