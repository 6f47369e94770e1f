#pragma once

#include "widgets/DecoSpriteBase.h"

// The nail salon's decorations and stickers: tells `selectCallBack` when picked up; its drop test takes the
// bounding box in the parent's coordinates (so the active rectangle is given in the parent's coordinates).
class NailDecoSprite : public DecoSpriteBase {
public:
    static NailDecoSprite* create(const std::string& path);
    // True while a decoration of this class is held.
    static bool isHasDecoSelect;

    // Called with the decoration when a first finger picks it up.
    Callback selectCallBack;

protected:
    friend class DecoSpriteBase;
    NailDecoSprite();
    void onPicked() override;
    engine::Rect dropBox() const override;
    void onMove() override;

private:
    static DecoSpriteBase* s_holder;
};
