/*
 * Helpers that open picture and sound files with the stock libraries so tests can look at the
 * decoded result. Both decoders fill a Picture with tightly packed rows, top row first, four bytes
 * a pixel, and return false on failure. A Mixer has to be alive, with ok() true, before a chunk is
 * loaded, because loading converts the sound to the opened format that seconds() counts in.
 */
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

namespace tooltest {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // a JPEG's come out opaque
};

// Decodes a PNG into RGBA with libpng; false when the file is not a readable PNG.
inline bool decodePng(const std::string& path, Picture& out) {
    // libpng's simplified reader needs the struct zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format is chosen before the buffer is sized, since PNG_IMAGE_SIZE depends on it: 48 x 40
    // in RGBA takes 7680 bytes.
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// mgr stays the first member: libjpeg hands back only a pointer to it, which jpegFail casts to the
// whole struct.
struct JpegErr {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
// libjpeg does not expect error_exit to return, and its default ends the process, so this jumps
// back into decodeJpeg.
inline void jpegFail(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1);
}

// Decodes a JPEG fully with libjpeg; false on any decoding error.
inline bool decodeJpeg(const std::string& path, Picture& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct cinfo;
    JpegErr err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Takes effect only between reading the header and starting the decompression.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    out.rgba.assign(size_t(cinfo.output_width) * cinfo.output_height * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Reading a row advances output_scanline, which moves this pointer on and ends the loop.
        JSAMPROW r = &out.rgba[size_t(cinfo.output_scanline) * cinfo.output_width * 4];
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return true;
}

// SDL_mixer on the dummy audio driver, open for the life of the object.
class Mixer {
public:
    Mixer() {
        // Set before SDL_Init, which picks the driver, so no sound card is needed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        _ok = SDL_Init(SDL_INIT_AUDIO) == 0;
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        _ok = _ok && Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) == 0;
        if (_ok) Mix_QuerySpec(&_freq, &_format, &_channels);
    }
    ~Mixer() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    bool ok() const { return _ok; }
    // Seconds of a loaded chunk at the opened format.
    double seconds(const Mix_Chunk* c) const {
        const int bytes = SDL_AUDIO_BITSIZE(_format) / 8;
        // At 22050 Hz, mono, 16 bits, 44100 bytes make one second.
        return double(c->alen) / double(_freq * _channels * bytes);
    }

private:
    bool _ok = false;
    int _freq = 0, _channels = 0;
    Uint16 _format = 0;
};

inline std::string makeTempDir() {
    // mkdtemp writes the unique name over the X's in place, so tmpl then holds the real path; an
    // empty result means failure.
    std::string tmpl = (std::filesystem::temp_directory_path() / "assetgen-test-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

} // namespace tooltest
