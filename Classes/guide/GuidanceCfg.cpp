/*
 * Fills one guidance step from a row of the parsed table, turning the event name into a constant
 * and the text id into the localized text.
 */
#include "guide/GuidanceCfg.h"

#include "AppFramework/Localization.h"
#include "utils/CSVParse.h"

#include <cstdlib>

void GuidanceCfg::initFromCSV(CSVParse* parser, int row) {
    if (!parser) return;
    auto r = static_cast<unsigned>(row);
    _step = std::atoi(parser->getDatas(r, "steps"));
    _event = std::string(parser->getDatas(r, "guidance_event")) == "click" ? kEventClick : kEventConversation;
    _targetNodeName = parser->getDatas(r, "target_node_name");
    // A missing number parses as 0, so ids of 0 or below leave the description unchanged.
    int descId = std::atoi(parser->getDatas(r, "desc_id"));
    if (descId > 0) _description = appFramework::Localization::getInstance()->getString(descId);
}
