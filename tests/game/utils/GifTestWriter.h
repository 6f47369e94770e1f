/*
 * Turns an Image description into GIF bytes held in a vector. encode streams the screen header and
 * then each frame through giflib, whose output callback appends to that vector. Frames with
 * wideIndices are patched after the file is closed: findImageDescriptor locates them in the
 * finished bytes and their local colour table is cut out. Any failure along the way yields an
 * empty vector, so callers have one thing to check.
 */
#pragma once

// Builds small GIF files in memory with giflib's encoder, for tests, benchmarks and fuzz seeds.

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace giftest {

// pixels must hold width x height entries, because encode copies whole rows from it. disposal,
// delayCs and transparent reach the file through the control block, so they have no effect when
// control is false. wideIndices takes precedence over localColors.
struct Frame {
    int left = 0, top = 0, width = 1, height = 1;
    std::vector<uint8_t> pixels; // width x height colour indices, rows top first
    bool control = true;         // write a graphics control block
    int delayCs = 10;            // hundredths of a second
    int disposal = 0;
    int transparent = -1; // transparent colour index, -1 for none
    std::vector<GifColorType> localColors;
    // Encode with 8-bit codes through a throw-away 256-colour local table, then drop that table, so the
    // raster may hold indices beyond the global table.
    bool wideIndices = false;
};

struct Image {
    int width = 1, height = 1;
    std::vector<GifColorType> globalColors; // size a power of two, or empty
    int background = 0;
    std::vector<Frame> frames;
};

inline GifColorType rgb(uint8_t r, uint8_t g, uint8_t b) {
    GifColorType c;
    c.Red = r;
    c.Green = g;
    c.Blue = b;
    return c;
}

inline Frame solidFrame(int left, int top, int width, int height, uint8_t index) {
    Frame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.pixels.assign(size_t(width) * size_t(height), index);
    return f;
}

// Offset of frame n's image separator (0x2C), or 0 when there is none.
inline size_t findImageDescriptor(const std::vector<uint8_t>& gif, int n) {
    // A sub-block is a length byte followed by that many data bytes, and a zero length ends the
    // chain: 02 AA BB 00 advances pos by 3, then by 1.
    auto skipSubBlocks = [&gif](size_t pos) {
        while (pos < gif.size()) {
            size_t len = gif[pos];
            pos += 1 + len;
            if (len == 0) break;
        }
        return pos;
    };
    // The signature takes 6 bytes and the screen descriptor 7, so no image can start before offset
    // 13 and 0 is free to mean "not found".
    if (gif.size() < 13) return 0;
    size_t pos = 13;
    // The top bit announces a global table and the low three bits give its size: a value of 1
    // means 1 << 2 = 4 colours, or 12 bytes.
    if (gif[10] & 0x80) pos += 3u * (1u << ((gif[10] & 7) + 1));
    int seen = 0;
    while (pos < gif.size()) {
        uint8_t kind = gif[pos];
        if (kind == 0x21) {
            // Two bytes, introducer and label, come before an extension's sub-blocks.
            pos = skipSubBlocks(pos + 2);
        } else if (kind == 0x2C) {
            if (seen++ == n) return pos;
            uint8_t flags = gif[pos + 9];
            pos += 10;
            if (flags & 0x80) pos += 3u * (1u << ((flags & 7) + 1));
            // The extra byte is the LZW minimum code size, which stands between the colour table
            // and the raster's sub-blocks.
            pos = skipSubBlocks(pos + 1);
        } else {
            break;
        }
    }
    return 0;
}

// giflib treats a return value other than length as a write error.
inline int writeToVector(GifFileType* file, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

inline std::vector<uint8_t> encode(const Image& image) {
    std::vector<uint8_t> out;
    int error = 0;
    // giflib keeps the address of out as UserData, so out has to stay in place until the file is
    // closed.
    GifFileType* gif = EGifOpen(&out, writeToVector, &error);
    if (!gif) return {};
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = nullptr;
    if (!image.globalColors.empty())
        global = GifMakeMapObject(int(image.globalColors.size()), image.globalColors.data());
    bool ok = EGifPutScreenDesc(gif, image.width, image.height, 8, image.background, global) == GIF_OK;
    // giflib stores its own copy of the map, so this one can be freed whether or not the call
    // succeeded.
    GifFreeMapObject(global);
    std::vector<GifColorType> wide(256, rgb(0, 0, 0));
    for (const Frame& f : image.frames) {
        if (!ok) break;
        if (f.control) {
            GraphicsControlBlock gcb;
            gcb.DisposalMode = f.disposal;
            gcb.UserInputFlag = false;
            gcb.DelayTime = f.delayCs;
            gcb.TransparentColor = f.transparent < 0 ? NO_TRANSPARENT_COLOR : f.transparent;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        }
        ColorMapObject* local = nullptr;
        if (f.wideIndices)
            local = GifMakeMapObject(256, wide.data());
        else if (!f.localColors.empty())
            local = GifMakeMapObject(int(f.localColors.size()), f.localColors.data());
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, local) == GIF_OK;
        GifFreeMapObject(local);
        std::vector<GifPixelType> row(size_t(f.width));
        for (int y = 0; ok && y < f.height; ++y) {
            // EGifPutLine takes a writable line, so each row is copied out of the const frame
            // first.
            memcpy(row.data(), f.pixels.data() + size_t(y) * size_t(f.width), size_t(f.width));
            ok = EGifPutLine(gif, row.data(), f.width) == GIF_OK;
        }
    }
    // Closing also writes the trailer and frees the encoder, so it runs even after an earlier
    // failure.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    if (!ok) return {};
    for (int n = int(image.frames.size()) - 1; n >= 0; --n) {
        if (!image.frames[size_t(n)].wideIndices) continue;
        size_t at = findImageDescriptor(out, n);
        if (at == 0) return {};
        // Clears the local table flag and its size bits; the 256 x 3 = 768 table bytes after the
        // 10-byte descriptor go next. The raster keeps its 8-bit codes, which a decoder now looks
        // up in the global table.
        out[at + 9] &= uint8_t(~0x87);
        out.erase(out.begin() + long(at + 10), out.begin() + long(at + 10 + 768));
    }
    return out;
}

} // namespace giftest
