#pragma once

// Names and small helpers the nail scene's source files share.

#include "AppFramework/ScreenFit.h"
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

// Where the hand layer rests in whole-hand mode: at the origin on the design screen; on a wider screen moved
// right so that the hand stands in the middle like the page. The layer is as wide as the screen and scaled
// about its middle, which already moves it by (1 - scale) of the design offset.
inline engine::Vec2 handRestPosition(float scale) {
    return engine::Vec2(appFramework::DESIGN_OFFSET.width * scale, 0);
}

} // namespace nailscene
