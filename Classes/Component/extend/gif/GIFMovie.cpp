/*
 * Turns GIF bytes into composited frames. initWithData checks sizes, lets giflib decode the whole
 * file and then fills m_controls with one entry per image. After that, onSetTime or
 * getGifFrameByIndex picks m_currIndex, and onGetBitmap brings the canvas from m_lastDrawIndex up
 * to it, going forward where it can and starting again from frame 0 where it can't. The canvas,
 * m_backup and m_lastDrawIndex describe one shared drawing state, so a change to one has to keep
 * the others in step.
 */
#include "Component/extend/gif/GIFMovie.h"

#include "engine/base/Log.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

const int kGraphicsControl = GRAPHICS_EXT_FUNC_CODE; // 0xF9
// Shortest frame time in ms: a frame that asks for 0 or 20 ms is held for 50.
const uint32_t kMinDuration = 50;

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// giflib's read callback. Since n is capped by what is left, pos never passes size and the
// subtraction can't wrap; at the end of the data it returns a short count, which giflib takes as a
// read error.
int readFromMemory(GifFileType* file, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    if (!reader || length <= 0) return 0;
    size_t n = std::min(static_cast<size_t>(length), reader->size - reader->pos);
    memcpy(out, reader->data + reader->pos, n);
    reader->pos += n;
    return static_cast<int>(n);
}

// Walks the block structure before giflib does, so that frames too large to composite are refused before
// their raster is allocated. Structural errors are left for giflib to report.
bool framesWithinLimit(const uint8_t* data, size_t size) {
    // Little-endian 16-bit read: bytes 0x2C 0x01 give 300. It checks no bounds, so the caller must
    // do so first.
    auto u16 = [data](size_t at) { return static_cast<uint32_t>(data[at] | (data[at + 1] << 8)); };
    // A chain of sub-blocks is a length byte followed by that many bytes, ended by a zero length.
    // On truncated data the result can lie past size, which simply ends the outer loop.
    auto skipSubBlocks = [data, size](size_t pos) {
        while (pos < size) {
            size_t len = data[pos];
            pos += 1 + len;
            if (len == 0) break;
        }
        return pos;
    };
    if (size < 13) return true;
    size_t pos = 13;
    // The low three bits n stand for 2^(n+1) colours of 3 bytes: n = 7 skips 256 * 3 = 768 bytes.
    if (data[10] & 0x80) pos += 3u * (1u << ((data[10] & 7) + 1));
    while (pos < size) {
        uint8_t kind = data[pos++];
        if (kind == 0x21) {
            // The extra 1 steps over the extension's label byte; for an image further down it
            // steps over the LZW code size.
            pos = skipSubBlocks(pos + 1);
        } else if (kind == 0x2C) {
            if (pos + 9 > size) return true;
            uint64_t pixels = uint64_t(u16(pos + 4)) * u16(pos + 6);
            if (pixels > Bitmap::kMaxPixels) return false;
            uint8_t flags = data[pos + 8];
            pos += 9;
            if (flags & 0x80) pos += 3u * (1u << ((flags & 7) + 1));
            pos = skipSubBlocks(pos + 1);
        } else {
            break;
        }
    }
    return true;
}

} // namespace

namespace gif {

Rgba getColorFromTable(int index, const ColorMapObject* table) {
    if (!table || table->ColorCount <= 0 || !table->Colors) return Rgba();
    if (index < 0 || index >= table->ColorCount) index = 0;
    const GifColorType& c = table->Colors[index];
    return Rgba(255, c.Red, c.Green, c.Blue);
}

} // namespace gif

GIFMovie* GIFMovie::createWithData(const uint8_t* data, size_t size) {
    auto* movie = new GIFMovie();
    if (!movie->initWithData(data, size)) {
        delete movie;
        return nullptr;
    }
    return movie;
}

GIFMovie::~GIFMovie() {
    close();
}

// Can be called repeatedly: the destructor, a second load and failed loads all come through here.
// Emptying m_controls also makes onSetTime refuse.
void GIFMovie::close() {
    if (m_gif) {
        int error = 0;
        DGifCloseFile(m_gif, &error);
        m_gif = nullptr;
    }
    m_controls.clear();
}

bool GIFMovie::initWithData(const uint8_t* data, size_t size) {
    close();
    if (!data || size == 0) return false;
    if (!framesWithinLimit(data, size)) {
        engine::logMessage(engine::LogLevel::Warn, "gif", "gif frame too large, refused");
        return false;
    }
    MemoryReader reader{data, size, 0};
    int error = 0;
    m_gif = DGifOpen(&reader, readFromMemory, &error);
    if (!m_gif) {
        engine::logMessage(engine::LogLevel::Warn, "gif", "gif open failed: %d", error);
        return false;
    }
    // Decodes all images into SavedImages in one go, so the reader isn't needed once this returns.
    if (DGifSlurp(m_gif) != GIF_OK) {
        engine::logMessage(engine::LogLevel::Warn, "gif", "gif read failed: %d", m_gif->Error);
        close();
        return false;
    }
    m_gif->UserData = nullptr; // the reader lives on this stack frame only
    // A negative height counts as 0 here, since converting it straight to unsigned would give a
    // huge number. onGetBitmap refuses such a canvas later.
    if (uint64_t(m_gif->SWidth) * uint64_t(std::max(m_gif->SHeight, 0)) > Bitmap::kMaxPixels) {
        engine::logMessage(engine::LogLevel::Warn, "gif", "gif canvas %dx%d too large, refused",
                           m_gif->SWidth, m_gif->SHeight);
        close();
        return false;
    }

    // Images without a graphics control block keep the defaults: 50 ms, no transparency, no
    // disposal.
    m_controls.resize(static_cast<size_t>(std::max(m_gif->ImageCount, 0)));
    for (int i = 0; i < m_gif->ImageCount; ++i) {
        const SavedImage& image = m_gif->SavedImages[i];
        FrameControl& fc = m_controls[static_cast<size_t>(i)];
        bool durationSeen = false;
        for (int k = 0; k < image.ExtensionBlockCount; ++k) {
            const ExtensionBlock& block = image.ExtensionBlocks[k];
            if (block.Function != kGraphicsControl || !block.Bytes) continue;
            // The duration comes from the first graphics control block alone, while transparency
            // and disposal are taken again from each later block of four bytes.
            if (!durationSeen) {
                durationSeen = true;
                // The delay is little-endian in hundredths of a second: bytes 10 and 0 give 10 *
                // 10 = 100 ms. A block too short to hold it counts as 0 and is raised to the
                // minimum.
                uint32_t d = block.ByteCount >= 4 ? (block.Bytes[2] * 256u + block.Bytes[1]) * 10u : 0;
                fc.duration = std::max(d, kMinDuration);
            }
            if (block.ByteCount != 4) continue;
            // Bit 0 flags transparency and bits 2 to 4 hold the disposal: 0x09 means transparent
            // with disposal 2.
            const uint8_t packed = block.Bytes[0];
            fc.transparency = packed & 1;
            fc.disposal = (packed >> 2) & 7;
            if (fc.disposal == 2 || fc.disposal == 3) fc.clearedBySelf = true;
            if (fc.transparency) fc.transparentIndex = block.Bytes[3];
        }
    }
    // Nothing is picked or drawn yet; a negative m_lastDrawIndex makes the next onGetBitmap
    // allocate and start from frame 0.
    m_currIndex = -1;
    m_lastDrawIndex = -1;
    return true;
}

int GIFMovie::getGifCount() const {
    return m_gif ? std::max(m_gif->ImageCount, 0) : 0;
}

bool GIFMovie::onGetInfo(Info* info) {
    if (!m_gif) return false;
    uint64_t total = 0;
    for (const FrameControl& fc : m_controls)
        total += fc.duration;
    // All-ones means "unknown"; stay below it.
    info->fDuration = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX - 1));
    info->fWidth = m_gif->SWidth;
    info->fHeight = m_gif->SHeight;
    info->fIsOpaque = false;
    return true;
}

// Picks the first frame whose end time reaches ms, so an end time still belongs to its own frame:
// with two frames of 100 ms, 100 gives frame 0 and 101 gives frame 1. The result compares with the
// frame last drawn, not the one last picked.
bool GIFMovie::onSetTime(uint32_t ms) {
    if (m_controls.empty()) return false;
    uint64_t sum = 0;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        sum += m_controls[i].duration;
        if (sum >= ms) {
            m_currIndex = static_cast<int>(i);
            return m_currIndex != m_lastDrawIndex;
        }
    }
    m_currIndex = static_cast<int>(m_controls.size()) - 1;
    return true;
}

namespace {

struct ClippedRect {
    int left, top, width, height;
};

// The frame's rectangle limited to the canvas; empty when it lies outside.
ClippedRect clipToCanvas(const GifImageDesc& d, const Bitmap& canvas) {
    ClippedRect r{d.Left, d.Top, 0, 0};
    if (d.Left < 0 || d.Top < 0) return r;
    // With a canvas 100 wide, a frame at left 90 and 20 wide keeps 10 columns. A frame wholly to
    // the right gives a negative width, which becomes 0 below.
    int64_t w = std::min<int64_t>(d.Width, int64_t(canvas.m_width) - d.Left);
    int64_t h = std::min<int64_t>(d.Height, int64_t(canvas.m_hight) - d.Top);
    r.width = static_cast<int>(std::max<int64_t>(w, 0));
    r.height = static_cast<int>(std::max<int64_t>(h, 0));
    return r;
}

// True when cur contains prev, shared edges included. The sums are 64-bit so that large offsets
// can't overflow.
bool covers(const GifImageDesc& cur, const GifImageDesc& prev) {
    return int64_t(cur.Left) <= prev.Left &&
           int64_t(prev.Left) + prev.Width <= int64_t(cur.Left) + cur.Width && int64_t(cur.Top) <= prev.Top &&
           int64_t(prev.Top) + prev.Height <= int64_t(cur.Top) + cur.Height;
}

} // namespace

void GIFMovie::fillRect(Bitmap* canvas, int index, Rgba color) const {
    ClippedRect r = clipToCanvas(m_gif->SavedImages[index].ImageDesc, *canvas);
    for (int y = 0; y < r.height; ++y) {
        Rgba* dst = canvas->getAddr(r.left, r.top + y);
        for (int x = 0; x < r.width; ++x)
            dst[x] = color;
    }
}

// Draws over what the canvas already holds; onGetBitmap must have applied the previous frame's
// disposal first.
void GIFMovie::drawFrame(Bitmap* canvas, int index) const {
    const SavedImage& image = m_gif->SavedImages[index];
    // A frame's own colour table takes precedence over the global one. If the chosen table isn't a
    // full power of two in size, the frame is skipped and the canvas stays as it was.
    const ColorMapObject* table = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : m_gif->SColorMap;
    if (!table || !table->Colors || table->BitsPerPixel < 1 || table->BitsPerPixel > 8 ||
        table->ColorCount != (1 << table->BitsPerPixel))
        return;
    if (!image.RasterBits || image.ImageDesc.Width <= 0) return;
    // The default of -1 matches no pixel, as raster values are 0 to 255.
    const int transparent = m_controls[static_cast<size_t>(index)].transparentIndex;
    const ClippedRect r = clipToCanvas(image.ImageDesc, *canvas);
    const GifByteType* src = image.RasterBits;
    for (int y = 0; y < r.height; ++y) {
        Rgba* dst = canvas->getAddr(r.left, r.top + y);
        for (int x = 0; x < r.width; ++x) {
            const int ci = src[x];
            // Indices beyond the table are drawn as transparent.
            if (ci == transparent || ci >= table->ColorCount) continue;
            const GifColorType& c = table->Colors[ci];
            dst[x] = Rgba(255, c.Red, c.Green, c.Blue);
        }
        // Steps by the frame's full width, not the clipped one: a row of 20 drawn as 10 still
        // takes 20 source bytes, or the following rows would shear.
        src += image.ImageDesc.Width;
    }
}

bool GIFMovie::onGetBitmap(Bitmap* canvas) {
    if (!m_gif || m_gif->ImageCount <= 0 || m_controls.empty()) return false;
    const int width = m_gif->SWidth;
    const int height = m_gif->SHeight;
    if (width <= 0 || height <= 0) return false;
    if (canvas->hasData() && (canvas->m_width != uint32_t(width) || canvas->m_hight != uint32_t(height))) {
        canvas->resetBitmap();
        m_lastDrawIndex = -1;
    }
    canvas->m_width = static_cast<uint32_t>(width);
    canvas->m_hight = static_cast<uint32_t>(height);

    if (m_lastDrawIndex >= 0 && m_lastDrawIndex == m_currIndex) return true;

    const int count = m_gif->ImageCount;
    // Going forward, only the missing frames are composited: with 3 drawn and 5 wanted, the loop
    // runs over 4 and 5.
    int start = m_lastDrawIndex + 1;
    if (m_lastDrawIndex < 0 || !canvas->isValid()) {
        canvas->resetBitmap();
        m_backup.resetBitmap();
        m_backup.m_width = canvas->m_width;
        m_backup.m_hight = canvas->m_hight;
        if (!canvas->allocateBitmap() || !m_backup.allocateBitmap()) {
            canvas->resetBitmap();
            m_backup.resetBitmap();
            m_lastDrawIndex = -1;
            return false;
        }
        start = 0;
    } else if (start > m_currIndex) {
        // Going back means replaying from the start, as earlier canvases aren't kept: with 5 drawn
        // and 2 wanted, 0 to 2 are redone.
        start = 0;
    }
    const int end = std::clamp(m_currIndex, 0, count - 1);

    const ColorMapObject* global = m_gif->SColorMap;
    Rgba background;
    if (global && global->Colors && m_gif->SBackGroundColor >= 0 &&
        m_gif->SBackGroundColor < global->ColorCount)
        background = gif::getColorFromTable(m_gif->SBackGroundColor, global);
    // The background colour is used only if frame 0 has no transparency and a global table exists;
    // otherwise cleared areas are transparent.
    const Rgba paint = (!m_controls[0].transparency && global) ? background : Rgba();

    for (int i = start; i <= end; ++i) {
        const FrameControl& fc = m_controls[static_cast<size_t>(i)];
        if (i == 0) {
            canvas->eraseColor(paint);
            m_backup.eraseColor(paint);
        } else {
            const FrameControl& prev = m_controls[static_cast<size_t>(i - 1)];
            // A frame's disposal is carried out when its successor arrives. It is left out when
            // the successor has no transparency and its rectangle contains the old one.
            if ((prev.disposal == 2 || prev.disposal == 3) &&
                (fc.transparency ||
                 !covers(m_gif->SavedImages[i].ImageDesc, m_gif->SavedImages[i - 1].ImageDesc))) {
                if (prev.disposal == 2)
                    fillRect(canvas, i - 1, paint);
                else
                    canvas->swap(&m_backup);
            }
            // Must come after the previous frame's disposal and before this frame is drawn, so
            // that the backup holds what the next frame has to get back.
            if (fc.disposal == 3)
                memcpy(m_backup.m_data, canvas->m_data, size_t(canvas->getPixelLenth()) * sizeof(Rgba));
        }
        // A frame that clears itself is drawn only when it is the one to show; on the way to a
        // later frame its pixels would be removed again.
        if (i == end || !fc.clearedBySelf) drawFrame(canvas, i);
    }
    m_lastDrawIndex = end;
    return true;
}

// Sets the frame directly, so the play position kept by Movie doesn't move. The returned canvas
// belongs to this object and must not be used after it is deleted.
GifFrame GIFMovie::getGifFrameByIndex(int index) {
    GifFrame frame;
    if (!m_gif || index < 0 || index >= getGifCount()) return frame;
    m_currIndex = index;
    onGetBitmap(&m_bitmap);
    frame.m_bm = &m_bitmap;
    frame.m_frameData = gif::FrameData(m_controls[static_cast<size_t>(index)].duration, uint32_t(index));
    return frame;
}
