/*
 * Decodes PNG and JPEG data, or copies raw pixels, into one malloc'd block of tightly packed 8-bit
 * RGBA rows, and writes that block back out as PNG or JPEG. Files are read whole and handed to
 * initWithImageData, which clears the old picture and picks the decoder from the leading bytes.
 * PNG pixels with alpha are premultiplied on load, and convertRow undoes this on saving. Both
 * codec libraries report fatal errors by longjmp, so each coding function sets its jump target
 * before the calls that can fail and frees its buffers there.
 */
#include "engine/renderer/Image.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <png.h>
// jpeglib.h needs size_t and FILE first.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace engine {

namespace {

const char* kTag = "image";

// Only the letters of s are folded, and only ASCII ones, so the suffix has to be given in lower
// case.
bool endsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != suffix[i]) return false;
    }
    return true;
}

// Scales colour by alpha in place, rounding to nearest: 200 at alpha 128 gives (25600 + 127) / 255
// = 100. Alpha 0 turns the colour to 0, and opaque pixels are skipped as they would not change.
void premultiply(unsigned char* px, size_t count) {
    for (size_t i = 0; i < count; ++i, px += 4) {
        unsigned a = px[3];
        if (a == 255) continue;
        px[0] = static_cast<unsigned char>((px[0] * a + 127) / 255);
        px[1] = static_cast<unsigned char>((px[1] * a + 127) / 255);
        px[2] = static_cast<unsigned char>((px[2] * a + 127) / 255);
    }
}

// ---- PNG ----

struct PngSource {
    const unsigned char* data;
    size_t len;
    size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Since pos never passes len, the subtraction cannot wrap, whereas pos + count could.
    // png_error does not return, so a short source never reaches the memcpy.
    if (src->len - src->pos < count) png_error(png, "truncated data");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

// libpng requires an error handler not to return. The jump lands at the setjmp in the reading or
// writing function, which does the cleanup.
void pngError(png_structp png, png_const_charp message) {
    logMessage(LogLevel::Error, kTag, "PNG: %s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: the callbacks get a pointer to this manager and cast it back to
    // the whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
};

// Replaces the libjpeg default, which prints the message and ends the process.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    logMessage(LogLevel::Error, kTag, "JPEG: %s", buffer);
    longjmp(err->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    // Negative levels are warnings. On data that ends early libjpeg only warns and fills in the
    // rest, so the flag is what lets the decoder refuse such a picture.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

} // namespace

Image::Image() = default;

Image::~Image() {
    reset();
}

// Leaves the image empty and ready for another load. _filePath is left alone, which is why
// initWithImageFile can set it before the decode calls this.
void Image::reset() {
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
    _width = _height = 0;
    _hasAlpha = false;
    _premultiplied = false;
    _fileType = Format::UNKNOWN;
}

// Size of a width x height RGBA block, with 0 meaning refused: 100 x 50 gives 20000. Sides must
// lie between 1 and kMaxSide, and the product must neither overflow nor exceed half of SIZE_MAX.
// The long long parameters let unsigned 32-bit sizes from the codecs arrive without turning
// negative.
size_t Image::rgbaByteCount(long long width, long long height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
    unsigned long long bytes = 0;
    if (__builtin_mul_overflow(static_cast<unsigned long long>(width),
                               static_cast<unsigned long long>(height), &bytes))
        return 0;
    if (__builtin_mul_overflow(bytes, 4ULL, &bytes)) return 0;
    if (bytes > static_cast<unsigned long long>(SIZE_MAX / 2)) return 0;
    return static_cast<size_t>(bytes);
}

bool Image::isPng(const unsigned char* data, size_t len) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return data && len >= 8 && std::memcmp(data, sig, 8) == 0;
}

// FF D8 is the JPEG start marker, and the third FF begins the marker that follows it.
bool Image::isJpg(const unsigned char* data, size_t len) {
    return data && len >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool Image::initWithImageFile(const std::string& path) {
    if (path.empty()) {
        logMessage(LogLevel::Warn, kTag, "no image file name given");
        return false;
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        logMessage(LogLevel::Warn, kTag, "image file \"%s\" not found", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(full);
    if (bytes.empty()) {
        logMessage(LogLevel::Warn, kTag, "image file \"%s\" is empty or unreadable", path.c_str());
        return false;
    }
    // Set before decoding, so the path remains even when the data turns out to be undecodable.
    _filePath = full;
    if (!initWithImageData(bytes.data(), bytes.size())) {
        logMessage(LogLevel::Warn, kTag, "image file \"%s\" cannot be decoded", path.c_str());
        return false;
    }
    return true;
}

// The content decides the format and the file extension plays no part. As the reset comes first, a
// failed load leaves an empty image and not the previous one.
bool Image::initWithImageData(const unsigned char* data, size_t dataLen) {
    reset();
    if (isPng(data, dataLen)) return initWithPngData(data, dataLen);
    if (isJpg(data, dataLen)) return initWithJpgData(data, dataLen);
    logMessage(LogLevel::Warn, kTag, "image data of unknown format (%zu bytes)", dataLen);
    return false;
}

bool Image::initWithRawData(const unsigned char* data, size_t dataLen, int width, int height,
                            int bitsPerComponent, bool preMulti) {
    reset();
    size_t bytes = rgbaByteCount(width, height);
    // Only 8-bit RGBA is taken. A 10 x 10 picture needs 400 bytes; fewer are refused and extra
    // ones ignored.
    if (!data || bitsPerComponent != 8 || bytes == 0 || dataLen < bytes) {
        logMessage(LogLevel::Warn, kTag, "raw image %dx%d (%d bits, %zu bytes) refused", width, height,
                   bitsPerComponent, dataLen);
        return false;
    }
    _data = static_cast<unsigned char*>(std::malloc(bytes));
    if (!_data) return false;
    std::memcpy(_data, data, bytes);
    _dataLen = bytes;
    _width = width;
    _height = height;
    // The pixels are not inspected, so raw data counts as having alpha even when it is fully
    // opaque.
    _hasAlpha = true;
    _premultiplied = preMulti;
    _fileType = Format::RAW_DATA;
    return true;
}

bool Image::initWithPngData(const unsigned char* data, size_t len) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{data, len, 0};
    // Both pointers are assigned after setjmp and read after a longjmp; without volatile their
    // values would be indeterminate there.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    // Each later png_error returns here. Pointers not yet allocated are still null, which free
    // accepts.
    if (setjmp(png_jmpbuf(png))) {
        std::free(pixels);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    // Checked before the pixel buffer is allocated, so a header claiming a huge size costs no
    // memory for it.
    size_t bytes = rgbaByteCount(w, h);
    if (bytes == 0) {
        logMessage(LogLevel::Error, kTag, "PNG: size %ux%u refused", static_cast<unsigned>(w),
                   static_cast<unsigned>(h));
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Palette, grey and RGB files can carry transparency in a tRNS chunk without an alpha channel,
    // so the colour type alone is not enough.
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    // From here the transforms bring each colour type to 8-bit RGBA. A 2-bit grey file without
    // tRNS, for example, is widened to 8 bits, spread to RGB and then given an alpha byte.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque pictures get 255 as a fourth byte, so the rows have four bytes per pixel in either
    // case.
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Needed before png_read_update_info, so that png_read_image runs all passes of an interlaced
    // file into the same rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced w * 4 bytes apart; a longer row would run over the next
    // one and, at the end, past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        logMessage(LogLevel::Error, kTag, "PNG: unexpected row layout");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    pixels = static_cast<unsigned char*>(std::malloc(bytes));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    // Raised as a libpng error so that the handler above frees whichever of the two allocations
    // succeeded.
    if (!pixels || !rows) png_error(png, "out of memory");
    // All rows lie in one block: at width 100, row 2 starts at byte 800.
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = pixels + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    // Nothing can jump back any more, and the block now passes to the image, which frees it in
    // reset.
    if (alpha) premultiply(pixels, static_cast<size_t>(w) * h);
    _data = pixels;
    _dataLen = bytes;
    _width = static_cast<int>(w);
    _height = static_cast<int>(h);
    _hasAlpha = alpha;
    _premultiplied = alpha;
    _fileType = Format::PNG;
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, size_t len) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Zeroed so that jpeg_destroy_decompress finds no memory manager to tear down if creation
    // itself fails. The error manager is set next because creation already reports through it.
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    err.truncated = false;
    unsigned char* volatile pixels = nullptr;
    if (setjmp(err.jump)) {
        std::free(pixels);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(len));
    jpeg_read_header(&cinfo, TRUE);
    // Must come after jpeg_read_header, which sets a default output space, and before
    // jpeg_start_decompress, which fixes it. This libjpeg-turbo format writes 255 as the fourth
    // byte. A source colour space that cannot be converted ends in jpegErrorExit.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    size_t bytes = rgbaByteCount(cinfo.output_width, cinfo.output_height);
    if (bytes == 0 || cinfo.output_components != 4) {
        logMessage(LogLevel::Error, kTag, "JPEG: size %ux%u refused", cinfo.output_width,
                   cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    pixels = static_cast<unsigned char*>(std::malloc(bytes));
    if (!pixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Each read advances output_scanline, which also gives the next row's place in the block. The
    // truncated flag stops the loop early, as the remaining rows would be filler.
    while (cinfo.output_scanline < cinfo.output_height && !err.truncated) {
        JSAMPROW row = pixels + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    if (err.truncated) {
        logMessage(LogLevel::Error, kTag, "JPEG: premature end of data");
        std::free(pixels);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    _width = static_cast<int>(cinfo.output_width);
    _height = static_cast<int>(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    _data = pixels;
    _dataLen = bytes;
    // The alpha bytes are all 255, so no premultiplying is needed.
    _hasAlpha = false;
    _premultiplied = false;
    _fileType = Format::JPG;
    return true;
}

// The extension picks the encoder. isToRGB matters to PNG alone, where it drops the alpha channel;
// JPEG is written without alpha in any case.
bool Image::saveToFile(const std::string& filename, bool isToRGB) const {
    if (!_data || _width <= 0 || _height <= 0) {
        logMessage(LogLevel::Warn, kTag, "nothing to save to \"%s\"", filename.c_str());
        return false;
    }
    if (endsWithNoCase(filename, ".png")) return savePng(filename, !isToRGB);
    if (endsWithNoCase(filename, ".jpg") || endsWithNoCase(filename, ".jpeg")) return saveJpg(filename);
    logMessage(LogLevel::Warn, kTag, "cannot save \"%s\": only .png and .jpg are written", filename.c_str());
    return false;
}

namespace {

// One output row: straight (un-premultiplied) colour, with or without alpha.
void convertRow(const unsigned char* src, int width, bool premultiplied, bool withAlpha, unsigned char* out) {
    for (int x = 0; x < width; ++x, src += 4) {
        unsigned r = src[0], g = src[1], b = src[2], a = src[3];
        // Reverses premultiply with rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199, so
        // a value that was 200 before loading may come back one lower. Alpha 0 is left out to
        // avoid dividing by zero. The limit catches colours above their alpha: 130 at 128 would
        // give 259 and is held at 255.
        if (premultiplied && a != 0 && a != 255) {
            r = std::min(255u, (r * 255 + a / 2) / a);
            g = std::min(255u, (g * 255 + a / 2) / a);
            b = std::min(255u, (b * 255 + a / 2) / a);
        }
        *out++ = static_cast<unsigned char>(r);
        *out++ = static_cast<unsigned char>(g);
        *out++ = static_cast<unsigned char>(b);
        if (withAlpha) *out++ = static_cast<unsigned char>(a);
    }
}

} // namespace

bool Image::savePng(const std::string& path, bool withAlpha) const {
    // Opening with "wb" empties an existing file before anything is encoded, so a save that fails
    // later does not keep the old contents.
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) {
        logMessage(LogLevel::Error, kTag, "cannot open \"%s\" for writing", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The write struct may exist without its info struct and then has to be destroyed alone.
    if (!png || !info) {
        if (png) png_destroy_write_struct(&png, nullptr);
        std::fclose(fp);
        return false;
    }
    const int channels = withAlpha ? 4 : 3;
    unsigned char* volatile row =
        static_cast<unsigned char*>(std::malloc(static_cast<size_t>(_width) * channels));
    if (setjmp(png_jmpbuf(png))) {
        std::free(row);
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    // Checked after setjmp because png_error jumps; the handler then closes the file too.
    if (!row) png_error(png, "out of memory");
    png_init_io(png, fp);
    png_set_IHDR(png, info, static_cast<png_uint_32>(_width), static_cast<png_uint_32>(_height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < _height; ++y) {
        // Rows are converted one at a time into a single reused buffer, leaving the stored pixels
        // premultiplied as they were.
        convertRow(_data + static_cast<size_t>(y) * _width * 4, _width, _premultiplied, withAlpha, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::free(row);
    // fclose flushes what is still buffered, so a full disk may show up only here; its result
    // therefore decides success.
    bool ok = std::fclose(fp) == 0;
    if (!ok) logMessage(LogLevel::Error, kTag, "writing \"%s\" failed", path.c_str());
    return ok;
}

bool Image::saveJpg(const std::string& path) const {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) {
        logMessage(LogLevel::Error, kTag, "cannot open \"%s\" for writing", path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo;
    JpegError err;
    // The zeroed struct lets the cleanup below call jpeg_destroy_compress even when the row
    // allocation failed and the compressor was never created.
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.truncated = false;
    unsigned char* volatile row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(_width) * 3));
    if (!row || setjmp(err.jump)) {
        std::free(row);
        jpeg_destroy_compress(&cinfo);
        std::fclose(fp);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, fp);
    cinfo.image_width = static_cast<JDIMENSION>(_width);
    cinfo.image_height = static_cast<JDIMENSION>(_height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space to choose its settings, so the input fields come first; the quality
    // follows because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the source
    // row.
    while (cinfo.next_scanline < cinfo.image_height) {
        // Alpha is dropped without blending against a background, so a half-transparent red pixel
        // is saved as full red.
        convertRow(_data + static_cast<size_t>(cinfo.next_scanline) * _width * 4, _width, _premultiplied,
                   false, row);
        JSAMPROW r = row;
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(row);
    // As in savePng, the last buffered bytes may fail to reach the disk only at this point.
    bool ok = std::fclose(fp) == 0;
    if (!ok) logMessage(LogLevel::Error, kTag, "writing \"%s\" failed", path.c_str());
    return ok;
}

} // namespace engine
