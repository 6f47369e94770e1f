/*
 * Plays a GIF through a single texture. init shows frame 0 and schedules updates only if there are
 * more frames; each updateGif then advances the movie and uploads the canvas again if the frame
 * changed.
 */
#include "Component/extend/gif/InstantGif.h"

#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"

#include <new>

namespace {
uint32_t s_instanceCounter = 0;
} // namespace

InstantGif::InstantGif() {
    // Numbers start at 1, and UINT32_MAX is never handed out.
    if (++s_instanceCounter == UINT32_MAX) s_instanceCounter = 0;
    m_instanceId = s_instanceCounter;
}

InstantGif* InstantGif::create(const char* path, int repeat) {
    auto* gif = new (std::nothrow) InstantGif();
    if (gif && gif->init(path, repeat)) {
        gif->autorelease();
        return gif;
    }
    engine::safeRelease(gif);
    return nullptr;
}

InstantGif::~InstantGif() {
    delete m_movie;
    m_movie = nullptr;
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    if (textures) textures->removeTextureForKey(getGifFrameName(0));
    removeAllChildren();
    if (textures) textures->removeUnusedTextures();
}

bool InstantGif::init(const char* path, int repeat) {
    setRepeat(repeat);
    m_movie = GIFMovie::create(path);
    // On failure the movie stays in m_movie for the destructor to delete.
    if (!m_movie || m_movie->getGifCount() == 0) return false;
    m_movie->setTime(0);
    if (!initWithTexture(createTexture(m_movie->bitmap(), 0, false))) return false;
    if (m_movie->getGifCount() > 1) scheduleUpdate();
    return true;
}

std::string InstantGif::getGifFrameName(int) {
    return m_gif_fullpath + "_instant_" + std::to_string(m_instanceId);
}

void InstantGif::updateGif(uint32_t ms) {
    if (!m_movie || !m_movie->appendTime(ms)) return;
    if (engine::Texture2D* texture = createTexture(m_movie->bitmap(), 0, false)) setTexture(texture);
    // Counts a play when the last frame comes up, not when its time runs out: a repeat of 2 goes
    // to 1 and plays on, then to 0 and stops.
    if (isLastFrame() && --m_repeat == 0) {
        unscheduleUpdate();
        excuteCallBack();
    }
}
