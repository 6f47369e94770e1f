/*
 * Gives the make-up scene's source files one set of constants, two lists of eye part names and a
 * few stateless helpers for placing things, testing an item type and reading a bone name. Because
 * the definitions are inline, several source files can include them without clashing at link time.
 */
#pragma once

// Names and small helpers the make-up scene's source files share.

#include "AppFramework/ScreenFit.h"
#include "Component/controller/SceneEnter.h"
#include "Scene/SalonScene.h"
#include "utils/StringHelper.h"

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace makeupscene {

inline constexpr const char* kTag = "MakeUpScene";
inline constexpr const char* kClick = SalonScene::kClickSound;
inline constexpr const char* kFinishParticle = "particle/finish.plist";
inline constexpr const char* kSourcePath = "jni/../../../Classes/Scene/MakeUpScene";
inline constexpr const char* kGetFree = "ui_public/public/get_free.png";
inline constexpr const char* kLockImage = "ui_public/public/lock.png";
inline constexpr const char* kBlinkKey = "updateEyeImage";
inline constexpr auto kAds = SceneEnter::ADS_3572;
inline constexpr float kModelScale = 0.8f;
inline constexpr float kCoverageThreshold = 0.1f;
inline constexpr int kBadgeZ = 100;
inline constexpr int kTagGame = 60;
inline constexpr int kTagDaily = 70;

inline const char* const kClosedEyes[] = {"f_close_eye", "close_eyeshadow", "f_close_eyelash"};
inline const char* const kOpenEyes[] = {"eyeliner", "f_eyelash", "f_eyelash2", "bling_eyelash_1"};

// Offsets from the middle of the screen, so the spot follows the screen size: 960 by 640 gives
// (422, 180).
inline engine::Vec2 modelHome() {
    return {appFramework::SCREEN_SIZE.width / 2 - 58, appFramework::SCREEN_SIZE.height / 2 - 140};
}

inline engine::Vec2 screenCentre() {
    return {appFramework::SCREEN_SIZE.width * 0.5f, appFramework::SCREEN_SIZE.height * 0.5f};
}

inline bool wearable(const std::string& type) {
    return type == "eye" || type == "earrings";
}

// The first name of a brace list, or the text itself.
inline std::string firstBone(const std::string& boneName) {
    // A split that succeeds but yields no names is treated like a failed one, since front() on an
    // empty vector is undefined.
    std::vector<std::string> names;
    if (StringHelper::splitWithForm(boneName, names) && !names.empty()) return names.front();
    return boneName;
}

} // namespace makeupscene
