#pragma once

// Names and small helpers the nail scene's source files share.

#include "audio/XNAudioUtil.h"

#include "engine/scene/Node.h"

namespace nailscene {

constexpr const char* kTag = "NailScene";
constexpr const char* kDoneSound = "sounds/ui/done.mp3";
constexpr const char* kVideoBadge = "ui_public/public/get_free.png";
constexpr const char* kLockBadge = "ui_public/public/lock.png";
constexpr const char* kCoinBadge = "ui_public/public/currency/coin.png";
constexpr const char* kMapImage = "ui_public/public/button/btn_map.png";
constexpr const char* kHomeImage = "ui_public/public/button/btn_home.png";
constexpr const char* kDoneImage = "ui_public/public/button/btn_done.png";

// The centre of a node's content in world space.
inline engine::Vec2 worldCentre(engine::Node* node) {
    return node->convertToWorldSpace(
        engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
}

} // namespace nailscene
