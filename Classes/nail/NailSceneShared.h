#pragma once

// Names and small helpers the nail scene's source files share.

#include "audio/XNAudioUtil.h"

#include "engine/scene/Node.h"

namespace nailscene {

constexpr const char* kTag = "NailScene";
constexpr const char* kClick = "sounds/ui/bt_common.mp3";
constexpr const char* kDoneSound = "sounds/ui/done.mp3";
constexpr const char* kUnlockSound = "sounds/ui/video_unlock.mp3";
constexpr const char* kUnlockParticle = "particle/unlock.plist";
constexpr const char* kNoVideo = "视频暂时无法播放，请稍后再试！";
constexpr const char* kNoNetwork = "对不起，网络连接失败，请检查你的网络设置！";
constexpr const char* kVideoBadge = "ui_public/public/get_free.png";
constexpr const char* kLockBadge = "ui_public/public/lock.png";
constexpr const char* kCoinBadge = "ui_public/public/currency/coin.png";
constexpr const char* kMapImage = "ui_public/public/button/btn_map.png";
constexpr const char* kHomeImage = "ui_public/public/button/btn_home.png";
constexpr const char* kDoneImage = "ui_public/public/button/btn_done.png";

inline void playEffect(const char* file) {
    XNAudioUtil::getInstance()->playEffect(file, false);
}

// The centre of a node's content in world space.
inline engine::Vec2 worldCentre(engine::Node* node) {
    return node->convertToWorldSpace(
        engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
}

} // namespace nailscene
