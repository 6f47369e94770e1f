#pragma once

#include "Component/extend/gif/Bitmap.h"

#include <cstdint>

// Abstract timeline over numbered frames, composited into one canvas on demand.
class Movie {
public:
    struct Info {
        uint32_t fDuration; // ms; all-ones while unknown
        int32_t fWidth;
        int32_t fHeight;
        bool fIsOpaque;
    };

    virtual ~Movie() = default;

    uint32_t duration();
    int32_t width();
    int32_t height();
    bool isOpaque();
    // Moves the play position (ms, wrapped by the duration); true when the frame changed.
    bool setTime(uint32_t ms);
    bool appendTime(uint32_t ms);
    // The current frame composited, or null when composing failed.
    Bitmap* bitmap();

protected:
    Movie();
    virtual bool onGetInfo(Info* info) = 0;
    virtual bool onSetTime(uint32_t ms) = 0;
    virtual bool onGetBitmap(Bitmap* bitmap) = 0;

    Bitmap m_bitmap;

private:
    void ensureInfo();

    Info m_info;
    uint32_t m_currTime = UINT32_MAX;
    bool m_needBitmap = true;
};
