#pragma once

#include "widgets/DecoSpriteBase.h"

// A draggable decoration that moves to the front of its siblings of equal z order when picked up; its drop
// test takes the bounding box with its origin in world coordinates (so the active rectangle is given in world
// coordinates).
class DecoSprite : public DecoSpriteBase {
public:
    static DecoSprite* create(const std::string& path);
    // True while a decoration of this class is held.
    static bool isHasDecoSelect;

protected:
    friend class DecoSpriteBase;
    DecoSprite();
    void onPicked() override;
    engine::Rect dropBox() const override;

private:
    static DecoSpriteBase* s_holder;
};
