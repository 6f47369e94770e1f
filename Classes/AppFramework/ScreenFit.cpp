/*
 * Converts positions and sizes written in design units into the units of the loaded resources. The
 * doubling for resolution type 1 comes first, then the screen offset is added, so offsets are
 * never doubled by the type. The functions read the globals at each call, so results computed
 * before the globals are set keep the plain values.
 */
#include "AppFramework/ScreenFit.h"

namespace appFramework {

engine::Size DESIGN_SIZE;
engine::Size SCREEN_SIZE;
engine::Size DESIGN_OFFSET;
float DESIGN_SCALE = 0;
float BAC_SCALE = 0;
int RESOLUTION_TYPE = 0;
bool IPHONE_X = false;

engine::Size CFSize(const engine::Size& size) {
    if (RESOLUTION_TYPE == 1) return engine::Size(size.width * 2, size.height * 2);
    return size;
}

namespace {
engine::Vec2 fitted(const engine::Vec2& p) {
    if (RESOLUTION_TYPE == 1) return engine::Vec2(p.x * 2, p.y * 2);
    return p;
}
} // namespace

engine::Vec2 CFVec2(float x, float y, bool doubleOffset, bool offset) {
    return CFVec2(engine::Vec2(x, y), doubleOffset, offset);
}

engine::Vec2 CFVec2(const engine::Vec2& position, bool doubleOffset, bool offset) {
    engine::Vec2 p = fitted(position);
    // With type 1, position (10, 20) and offset (3, 4), this gives (20 + 6, 40 + 8) = (26, 48).
    if (doubleOffset) return engine::Vec2(p.x + DESIGN_OFFSET.width * 2, p.y + DESIGN_OFFSET.height * 2);
    if (offset) return engine::Vec2(p.x + DESIGN_OFFSET.width, p.y + DESIGN_OFFSET.height);
    return p;
}

engine::Vec2 CFVec2(const engine::Vec2& position, CFFitStrategy strategy) {
    engine::Vec2 p = fitted(position);
    // Switching on the int lets values outside the enum reach the default branch.
    switch (static_cast<int>(strategy)) {
    case CF_FIT_OFFSET:
        return engine::Vec2(p.x + DESIGN_OFFSET.width, p.y + DESIGN_OFFSET.height);
    case CF_FIT_CENTER_X:
        // With type 0 and a screen width of 640, x = 10 becomes 330.
        return engine::Vec2(p.x + SCREEN_SIZE.width * 0.5f, p.y + DESIGN_OFFSET.height);
    default:
        return p;
    }
}

void resetScreenFit() {
    DESIGN_SIZE = SCREEN_SIZE = DESIGN_OFFSET = engine::Size();
    DESIGN_SCALE = BAC_SCALE = 0;
    RESOLUTION_TYPE = 0;
    IPHONE_X = false;
}

} // namespace appFramework

const char* const kIntegralWallRewardNotificationKey = "IntegralWallRewardNotificationKey";
const char* const kRatingRewardNotificationKey = "RatingRewardNotificationKey";
const char* const kVirtualCurrencyLayerCommonName = "VirtualCurrencyLayerCommonName";
const char* const kThemePassScoreKeyPrefix = "key_theme_pass_score_";
const char* const kThemePassKeyPrefix = "key_theme_pass_";
