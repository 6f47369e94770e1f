/*
 * Fills a Mission from one row of the parsed table, finding each cell by its column name, so the
 * order of the columns is free.
 */
#include "mission/Mission.h"

#include "utils/CSVParse.h"

#include <cstdlib>

namespace {
int cellInt(CSVParse* parser, int row, const char* column) {
    return std::atoi(parser->getDatas(static_cast<unsigned>(row), column));
}
} // namespace

void Mission::initFromParser(CSVParse* parser, int row) {
    // Without a parser the fields keep their defaults, such as -1 for the id and 1 for the type.
    if (!parser) return;
    _id = cellInt(parser, row, "id");
    _coin = cellInt(parser, row, "coin");
    _rewardId = cellInt(parser, row, "reward_id");
    _type = cellInt(parser, row, "type");
    _condition = cellInt(parser, row, "condition");
    _p1 = cellInt(parser, row, "p1");
    _p2 = cellInt(parser, row, "p2");
    _p3 = cellInt(parser, row, "p3");
    _description = parser->getDatas(static_cast<unsigned>(row), "des");
    _desIcon = parser->getDatas(static_cast<unsigned>(row), "desIcon");
}
