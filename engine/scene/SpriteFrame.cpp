/*
 * Builds frames that pair a texture with a rectangle and keeps named frames in one shared cache.
 * The create overloads end in the five-argument createWithTexture, which returns an autoreleased
 * frame, so a caller that keeps it must retain it. The cache map stores raw pointers, so each path
 * that adds, replaces or removes an entry pairs its retain and release by hand.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame: no offset, and the original size equals the rectangle's size.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* f = new (std::nothrow) SpriteFrame();
    if (f && f->init(texture, rect, rotated, offset, originalSize)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    setTexture(texture); // none: the frame of an empty sprite
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() = default;

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
}

// ---- cache ----

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        // The same frame under the same name already has its reference; a second retain would
        // never be released.
        if (it->second == frame) return;
        frame->retain();
        it->second->release();
        it->second = frame;
        return;
    }
    frame->retain();
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    SpriteFrame* f = it->second;
    // The entry leaves the map before the release, which may destroy the frame, so the map never
    // holds a dead pointer.
    _frames.erase(it);
    f->release();
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // Passing null removes the frames that have no texture.
        if (it->second->getTexture() == texture) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of one is the cache's own reference. A pointer from getSpriteFrameByName that
        // was not retained does not count as use.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is emptied before the releases, so code run by a frame's destruction finds no dying
    // frames in it. A moved-from map has an unspecified state, hence the clear.
    auto frames = std::move(_frames);
    _frames.clear();
    for (auto& kv : frames)
        kv.second->release();
}

} // namespace engine
