#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <string>
#include <unordered_map>

namespace engine {

class Texture2D;

// A rectangle of a texture (in pixels; one point is one pixel), possibly rotated or trimmed.
class SpriteFrame : public Ref {
public:
    // None (logged) for a missing texture file.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    // A frame without a texture stands for an empty sprite.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // offset: of the trimmed rect's centre from the original's; originalSize: the untrimmed size.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    const Rect& getRectInPixels() const { return _rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    SpriteFrame* clone() const;

protected:
    SpriteFrame() = default;
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

// Frames by name; the cache holds a reference to each.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Adds (or replaces) the frame under the name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSpriteFrameCached(const std::string& name) const { return getSpriteFrameByName(name) != nullptr; }
    void removeSpriteFrameByName(const std::string& name);
    // Removes every frame made from the texture.
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Removes the frames only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t size() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, SpriteFrame*> _frames;
};

} // namespace engine
