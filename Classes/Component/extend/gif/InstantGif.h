#pragma once

#include "Component/extend/gif/GifBase.h"

// A GIF sprite that keeps its decoder and re-uploads its one texture whenever the frame changes.
class InstantGif : public GifBase {
public:
    using GifBase::init;
    static InstantGif* create(const char* path, int repeat = 1);
    ~InstantGif() override;

    virtual bool init(const char* path, int repeat);
    // "<path>_instant_<instance number>"; the path field stays empty, so the number keeps keys apart.
    std::string getGifFrameName(int index) override;
    void updateGif(uint32_t ms) override;

protected:
    InstantGif();

    uint32_t m_instanceId;
};
