#pragma once

#include "Component/extend/gif/GifBase.h"

#include <vector>

// A GIF sprite that decodes every frame once at creation into textures and sprite frames kept in the
// engine's caches under "<path>_<frame>", shared by sprites of the same file; playing switches frames.
class CacheGif : public GifBase {
public:
    using GifBase::init;
    static CacheGif* create(const char* path, int repeat = 1);
    ~CacheGif() override;

    virtual bool init(const char* path, int repeat);
    // The sprite frame of a composited frame, from the sprite-frame cache or made and added to it.
    virtual engine::SpriteFrame* getGifSpriteFrame(Bitmap* bitmap, int index);

    std::string getGifFrameName(int index) override;
    int getCurrentFrameIndex() override { return m_currentIndex; }
    int getTotaolFrames() override { return int(m_frames.size()); }
    void updateGif(uint32_t ms) override;

protected:
    CacheGif() = default;
    bool initGifData(GIFMovie* movie);
    void addGifSpriteFrame(const GifFrame& frame);

    int m_duration = 0;
    uint32_t m_elapsed = 0;
    int m_currentIndex = -1;
    std::vector<GifSprieFrame*> m_frames;
};
