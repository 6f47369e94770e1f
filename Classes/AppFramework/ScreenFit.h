#pragma once

#include "engine/base/Geometry.h"

// Screen fit of the 640 x 960 design: the globals are set once by the launch delegate's resolution step
// and read by every page that places nodes in design units.
namespace appFramework {

extern engine::Size DESIGN_SIZE;
// Visible area in design units.
extern engine::Size SCREEN_SIZE;
// Per axis, half the difference between the visible area and the fitted design size.
extern engine::Size DESIGN_OFFSET;
extern float DESIGN_SCALE;
extern float BAC_SCALE;
// 1 for high-definition resources, else 0.
extern int RESOLUTION_TYPE;
// A frame side of exactly 2436 pixels.
extern bool IPHONE_X;

enum CFFitStrategy : int {
    // Shift by DESIGN_OFFSET.
    CF_FIT_OFFSET = 1,
    // x from the centre of the screen width, y shifted by the height of DESIGN_OFFSET.
    CF_FIT_CENTER_X = 2,
};

// Doubled in the high-definition type.
engine::Size CFSize(const engine::Size& size);
// doubleOffset adds twice DESIGN_OFFSET and wins over offset, which adds it once.
engine::Vec2 CFVec2(float x, float y, bool doubleOffset, bool offset);
engine::Vec2 CFVec2(const engine::Vec2& position, bool doubleOffset, bool offset);
// Any value other than the two strategies leaves the (fitted) position unchanged.
engine::Vec2 CFVec2(const engine::Vec2& position, CFFitStrategy strategy);

// Back to the values before start-up (all zero).
void resetScreenFit();

} // namespace appFramework

// Names shared across the game.
extern const char* const kIntegralWallRewardNotificationKey; // "IntegralWallRewardNotificationKey"
extern const char* const kRatingRewardNotificationKey;       // "RatingRewardNotificationKey"
extern const char* const kVirtualCurrencyLayerCommonName;    // "VirtualCurrencyLayerCommonName"
extern const char* const kThemePassScoreKeyPrefix;           // "key_theme_pass_score_"
extern const char* const kThemePassKeyPrefix;                // "key_theme_pass_"
