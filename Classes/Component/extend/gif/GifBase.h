#pragma once

#include "Component/extend/gif/GIFMovie.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Texture2D;
} // namespace engine

// One cached GIF frame: its timing and the sprite frame showing it (retained).
class GifSprieFrame {
public:
    GifSprieFrame() = default;
    GifSprieFrame(const GifSprieFrame&) = delete;
    GifSprieFrame& operator=(const GifSprieFrame&) = delete;
    virtual ~GifSprieFrame() = default;

    void setFrameData(const gif::FrameData& data) { m_frameData = data; }
    void setSpriteFrame(engine::SpriteFrame* frame) { m_spriteFrame = frame; }
    engine::SpriteFrame* getSpriteFrame() const { return m_spriteFrame.get(); }
    uint32_t index() const { return m_frameData.m_index; }
    uint32_t duration() const { return m_frameData.m_duration; }

private:
    gif::FrameData m_frameData{0, UINT32_MAX};
    engine::RefPtr<engine::SpriteFrame> m_spriteFrame;
};

// Base of the GIF sprites: repeat count, last-frame callback and the per-frame update.
class GifBase : public engine::Sprite {
public:
    using LastFrameCallBack = std::function<void(GifBase*)>;

    // Texture and sprite-frame key of a frame; here the path itself.
    virtual std::string getGifFrameName(int index);
    virtual int getCurrentFrameIndex();
    virtual int getTotaolFrames();
    // Advances the animation by ms milliseconds.
    virtual void updateGif(uint32_t ms) = 0;
    // The texture of a composited canvas, stored in the texture cache under getGifFrameName(index) (an
    // older texture of that key is replaced). With useCache an existing texture of the key is returned.
    virtual engine::Texture2D* createTexture(Bitmap* bitmap, int index, bool useCache);
    virtual GIFMovie* getGifMovie() { return m_movie; }
    virtual void setGifMovie(GIFMovie* movie) { m_movie = movie; }
    virtual int getRepeat() { return m_repeat; }
    // Plays before stopping; 0 or less loops for ever.
    virtual void setRepeat(int repeat) { m_repeat = repeat; }
    virtual LastFrameCallBack getLastFrameCallBack() { return m_lastFrameCallBack; }
    virtual void setLastFrameCallBack(const LastFrameCallBack& callback) { m_lastFrameCallBack = callback; }

    bool isLastFrame() { return getTotaolFrames() == getCurrentFrameIndex() + 1; }
    void excuteCallBack();

    void onEnter() override;
    void onExit() override;
    // Ticks longer than a second (or negative) are skipped.
    void update(float dt) override;

protected:
    GifBase() = default;

    std::string m_gif_fullpath;
    GIFMovie* m_movie = nullptr; // never deleted here
    int m_repeat = 1;
    LastFrameCallBack m_lastFrameCallBack;
};
