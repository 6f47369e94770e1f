/*
 * Gives all DecoSprite objects one shared hold flag and holder, and answers the base class's
 * pick-up and drop hooks with sibling reordering and a world-origin box.
 */
#include "widgets/DecoSprite.h"

bool DecoSprite::isHasDecoSelect = false;
DecoSpriteBase* DecoSprite::s_holder = nullptr;

DecoSprite* DecoSprite::create(const std::string& path) {
    return createDeco<DecoSprite>(path);
}

DecoSprite::DecoSprite() : DecoSpriteBase({&isHasDecoSelect, &s_holder}) {}

void DecoSprite::onPicked() {
    if (_parent) _parent->reorderChild(this, getLocalZOrder());
}

engine::Rect DecoSprite::dropBox() const {
    return worldOriginBoundingBox();
}
