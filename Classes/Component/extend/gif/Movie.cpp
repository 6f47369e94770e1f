/*
 * Keeps the play position and composites lazily: setTime only notes that the frame changed, and
 * bitmap does the drawing when asked.
 */
#include "Component/extend/gif/Movie.h"

Movie::Movie() : m_info{UINT32_MAX, 0, 0, false} {}

void Movie::ensureInfo() {
    // A failed query stores zeros, so it isn't tried again.
    if (m_info.fDuration == UINT32_MAX && !onGetInfo(&m_info)) m_info = Info{0, 0, 0, false};
}

uint32_t Movie::duration() {
    ensureInfo();
    return m_info.fDuration;
}

int32_t Movie::width() {
    ensureInfo();
    return m_info.fWidth;
}

int32_t Movie::height() {
    ensureInfo();
    return m_info.fHeight;
}

bool Movie::isOpaque() {
    ensureInfo();
    return m_info.fIsOpaque;
}

bool Movie::setTime(uint32_t ms) {
    uint32_t dur = duration();
    // With a duration of 300, 300 stays and 350 becomes 50.
    if (ms > dur) ms = dur == 0 ? 0 : ms % dur;
    if (ms == m_currTime) return false;
    m_currTime = ms;
    bool changed = onSetTime(ms);
    // Keeps an earlier change that hasn't been drawn yet.
    m_needBitmap |= changed;
    return changed;
}

bool Movie::appendTime(uint32_t ms) {
    uint32_t base = m_currTime == UINT32_MAX ? 0 : m_currTime;
    return setTime(base + ms);
}

Bitmap* Movie::bitmap() {
    if (m_currTime == UINT32_MAX) setTime(0);
    if (m_needBitmap) {
        if (!onGetBitmap(&m_bitmap)) return nullptr;
        m_needBitmap = false;
    }
    return &m_bitmap;
}
