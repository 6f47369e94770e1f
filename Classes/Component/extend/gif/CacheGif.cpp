/*
 * Plays a GIF by switching between sprite frames that are all prepared at creation. init decodes
 * the movie, turns each usable bitmap into a cached sprite frame and then discards the movie.
 * updateGif afterwards needs only the elapsed time and the stored durations. The destructor gives
 * back the frames and textures that no other sprite still uses.
 */
#include "Component/extend/gif/CacheGif.h"

#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cstdint>
#include <new>

CacheGif* CacheGif::create(const char* path, int repeat) {
    auto* gif = new (std::nothrow) CacheGif();
    if (gif && gif->init(path, repeat)) {
        gif->autorelease();
        return gif;
    }
    engine::safeRelease(gif);
    return nullptr;
}

CacheGif::~CacheGif() {
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (GifSprieFrame* frame : m_frames) {
        engine::SpriteFrame* sf = frame->getSpriteFrame();
        // Only this sprite (and the cache) still use the frame: drop its texture and frames.
        if (sf && (sf->getReferenceCount() == 1 ||
                   (sf->getReferenceCount() == 2 &&
                    frames->getSpriteFrameByName(getGifFrameName(int(frame->index()))) == sf))) {
            engine::Texture2D* texture = sf->getTexture();
            if (texture) {
                if (textures) textures->removeTexture(texture);
                frames->removeSpriteFramesFromTexture(texture);
            }
        }
        delete frame;
    }
    m_frames.clear();
    removeAllChildren();
    // Runs last, once the frame objects and children are gone, so textures held only by them can
    // be dropped too.
    if (textures) textures->removeUnusedTextures();
}

bool CacheGif::init(const char* path, int repeat) {
    setRepeat(repeat);
    // Must be set before initGifData, because the cache names of the frames are built from it.
    m_gif_fullpath = path ? path : "";
    bool ok = false;
    GIFMovie* movie = GIFMovie::create(path);
    // front() is valid here because initGifData returns true only when at least one frame was
    // kept.
    if (movie && initGifData(movie)) ok = initWithSpriteFrame(m_frames.front()->getSpriteFrame());
    delete movie;
    m_movie = nullptr;
    // A single image has nothing to switch to, so it gets no updates.
    if (ok && m_frames.size() >= 2) scheduleUpdate();
    return ok;
}

bool CacheGif::initGifData(GIFMovie* movie) {
    const int count = movie->getGifCount();
    for (int i = 0; i < count; ++i) {
        GifFrame frame = movie->getGifFrameByIndex(i);
        if (frame.m_bm && frame.m_bm->isValid()) addGifSpriteFrame(frame);
    }
    return !m_frames.empty();
}

void CacheGif::addGifSpriteFrame(const GifFrame& frame) {
    const uint32_t index = frame.m_frameData.m_index;
    if (index == UINT32_MAX) return;
    // A repeated index would add its duration twice and show the same frame again.
    for (GifSprieFrame* f : m_frames)
        if (f->index() == index) return;
    engine::SpriteFrame* sf = getGifSpriteFrame(frame.m_bm, int(index));
    if (!sf) return; // no texture could be made; the frame is left out
    auto* cached = new GifSprieFrame();
    cached->setFrameData(frame.m_frameData);
    cached->setSpriteFrame(sf);
    m_frames.push_back(cached);
    // Summed in 64 bits and capped at INT32_MAX. Only kept frames count, so the total matches the
    // durations updateGif walks through.
    m_duration = int(std::min<int64_t>(int64_t(m_duration) + frame.m_frameData.m_duration, INT32_MAX));
}

std::string CacheGif::getGifFrameName(int index) {
    return m_gif_fullpath + "_" + std::to_string(index);
}

engine::SpriteFrame* CacheGif::getGifSpriteFrame(Bitmap* bitmap, int index) {
    const std::string name = getGifFrameName(index);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // A second sprite of the same path ends here and makes no new texture.
    if (engine::SpriteFrame* cached = frames->getSpriteFrameByName(name)) return cached;
    engine::Texture2D* texture = createTexture(bitmap, index, true);
    if (!texture) return nullptr;
    engine::SpriteFrame* sf = engine::SpriteFrame::createWithTexture(
        texture, engine::Rect(engine::Vec2::ZERO, texture->getContentSize()));
    if (sf) frames->addSpriteFrame(sf, name);
    return sf;
}

void CacheGif::updateGif(uint32_t ms) {
    m_elapsed += ms;
    // Wraps only past the total. With durations 100, 50 and 150, a time of 300 still shows the
    // last frame, while 320 becomes 20 and shows the first.
    if (m_elapsed > uint32_t(m_duration)) m_elapsed -= uint32_t(m_duration);
    uint64_t sum = 0;
    for (GifSprieFrame* frame : m_frames) {
        sum += frame->duration();
        // The first frame whose running sum reaches the time is shown: at 120 the sums 100 and 150
        // pick the second.
        if (sum < m_elapsed) continue;
        if (int(frame->index()) != m_currentIndex) {
            setSpriteFrame(frame->getSpriteFrame());
            m_currentIndex = int(frame->index());
            // Counted only on a change of frame, so resting on the last one does not use up
            // repeats. A repeat of 1 stops at the first arrival there; a repeat of 0 goes to -1
            // and play continues.
            if (isLastFrame() && --m_repeat == 0) {
                // Stopped before the callback, so updates that the callback schedules are not
                // cancelled here.
                unscheduleUpdate();
                excuteCallBack();
            }
        }
        return;
    }
}
