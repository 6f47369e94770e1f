#pragma once

#include "Component/extend/gif/Movie.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct GifFileType;
struct ColorMapObject;

namespace gif {

struct FrameData {
    uint32_t m_duration; // ms
    uint32_t m_index;
    FrameData(uint32_t duration, uint32_t index) : m_duration(duration), m_index(index) {}
};

// Opaque colour of a colour-table entry; an index beyond the table selects entry 0. Transparent black
// without a table.
Rgba getColorFromTable(int index, const ColorMapObject* table);

} // namespace gif

// One composited frame: the decoder's shared canvas (not owned) with the frame's duration and index.
struct GifFrame {
    Bitmap* m_bm = nullptr;
    gif::FrameData m_frameData{UINT32_MAX, UINT32_MAX};
};

// GIF decoder over giflib: reads every frame at once and composites them with the disposal rules.
class GIFMovie : public Movie {
public:
    // A plain heap object, or null when the file is missing, empty or not a readable GIF.
    static GIFMovie* create(const char* path);
    static GIFMovie* createWithData(const uint8_t* data, size_t size);
    ~GIFMovie() override;

    // Reads the file through the asset search paths.
    bool init(const char* path);
    // Decodes a GIF held in memory; the bytes are not needed afterwards.
    bool initWithData(const uint8_t* data, size_t size);

    int getGifCount() const;
    int getCurrentIndex() const { return m_currIndex; }
    // Composites frame index into the shared canvas (each call overwrites the last); empty when out of range.
    GifFrame getGifFrameByIndex(int index);

protected:
    bool onGetInfo(Info* info) override;
    bool onSetTime(uint32_t ms) override;
    bool onGetBitmap(Bitmap* bitmap) override;

private:
    // Per-frame values from the graphics control blocks.
    struct FrameControl {
        uint32_t duration = 50;
        bool transparency = false;
        int disposal = 0;
        bool clearedBySelf = false;
        int transparentIndex = -1;
    };

    void close();
    void drawFrame(Bitmap* canvas, int index) const;
    void fillRect(Bitmap* canvas, int index, Rgba color) const;

    GifFileType* m_gif = nullptr;
    int m_currIndex = -1;
    int m_lastDrawIndex = -1;
    Bitmap m_backup;
    std::vector<FrameControl> m_controls;
};
