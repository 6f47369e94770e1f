/*
 * Supplies what is particular to this kind of decoration, namely its held state, pick-up callback
 * and drop box, to the shared behaviour of DecoSpriteBase.
 */
#include "widgets/NailDecoSprite.h"

bool NailDecoSprite::isHasDecoSelect = false;
DecoSpriteBase* NailDecoSprite::s_holder = nullptr;

NailDecoSprite* NailDecoSprite::create(const std::string& path) {
    return createDeco<NailDecoSprite>(path);
}

// The base gets pointers to the statics, so all decorations of this class share one held state.
NailDecoSprite::NailDecoSprite() : DecoSpriteBase({&isHasDecoSelect, &s_holder}) {}

void NailDecoSprite::onPicked() {
    if (selectCallBack) selectCallBack(this);
}

engine::Rect NailDecoSprite::dropBox() const {
    return getBoundingBox();
}

void NailDecoSprite::onMove() {
    logLine("touchMoved", "touch point count %ld", static_cast<long>(getHeldTouchCount()));
}
