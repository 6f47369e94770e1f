/*
 * Reads one row of the rank table and looks up its name in the string table when asked.
 */
#include "Competition/Rank/Rank.h"

#include "AppFramework/Localization.h"
#include "Competition/Rank/Fans.h"
#include "data/DataText.h"
#include "utils/CSVParse.h"

void Rank::initFromParser(CSVParse* parser, int row) {
    if (!parser) return;
    _id = datatext::toInt(parser->getDatas(row, "id"));
    _name = datatext::toInt(parser->getDatas(row, "name"));
    _winGameNum = datatext::toInt(parser->getDatas(row, "win_game"));
    _fansNum = datatext::toInt(parser->getDatas(row, "fans_num"));
    // Runs after the cells are read so that the stored totals replace the table's numbers. They
    // are a snapshot: later changes in Fans do not reach this row.
    if (_id == kPlayerId) {
        _winGameNum = Fans::getInstance()->getWinGame();
        _fansNum = Fans::getInstance()->getFans();
    }
}

std::string Rank::getName() const {
    return appFramework::Localization::getInstance()->getString(_name);
}
