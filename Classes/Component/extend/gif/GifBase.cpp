/*
 * Shared part of the GIF sprites: update turns the engine's tick into milliseconds for the
 * subclass's updateGif, and createTexture turns a composited canvas into a cached texture. The key
 * comes from the virtual getGifFrameName, so a subclass decides which frames share a texture.
 */
#include "Component/extend/gif/GifBase.h"

#include "engine/director/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

std::string GifBase::getGifFrameName(int) {
    return m_gif_fullpath;
}

int GifBase::getCurrentFrameIndex() {
    return m_movie ? m_movie->getCurrentIndex() : -1;
}

int GifBase::getTotaolFrames() {
    return m_movie ? m_movie->getGifCount() : 0;
}

engine::Texture2D* GifBase::createTexture(Bitmap* bitmap, int index, bool useCache) {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    if (!cache) return nullptr;
    const std::string key = getGifFrameName(index);
    if (useCache) {
        // Returned before the bitmap is looked at, so a cached key works even with a null bitmap.
        if (engine::Texture2D* cached = cache->getTextureForKey(key)) return cached;
    }
    if (!bitmap || !bitmap->isValid() || index == -1) return nullptr;
    auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    engine::Texture2D* texture = nullptr;
    if (image->initWithRawData(reinterpret_cast<const unsigned char*>(bitmap->getRGBA()),
                               size_t(bitmap->getPixelLenth()) * sizeof(Rgba), int(bitmap->m_width),
                               int(bitmap->m_hight), 8, false)) {
        cache->removeTextureForKey(key);
        texture = cache->addImage(image, key);
    }
    return texture;
}

void GifBase::excuteCallBack() {
    if (m_lastFrameCallBack) m_lastFrameCallBack(this);
}

void GifBase::onEnter() {
    engine::Sprite::onEnter();
}

void GifBase::onExit() {
    engine::Sprite::onExit();
}

void GifBase::update(float dt) {
    // Written as a negation so that NaN is refused too.
    if (!(dt >= 0.0f) || dt > 1.0f) return;
    // The fraction is dropped: a tick of 0.0167 s counts as 16 ms.
    updateGif(static_cast<uint32_t>(dt * 1000));
}
