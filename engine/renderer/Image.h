#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// A decoded picture in memory: RGBA 8888, rows top first. PNG and JPEG decode through libpng and libjpeg;
// a PNG with alpha is stored with premultiplied alpha (as the sprites draw it).
class Image : public Ref {
public:
    enum class Format { PNG, JPG, RAW_DATA, UNKNOWN };
    // Largest accepted side; larger pictures are refused.
    static constexpr int kMaxSide = 16384;

    Image();
    ~Image() override;

    // Through the file search paths; false (logged) for a missing, truncated or corrupt file.
    bool initWithImageFile(const std::string& path);
    // PNG or JPEG bytes, told apart by their signature.
    bool initWithImageData(const unsigned char* data, size_t dataLen);
    // RGBA 8888 pixels (bitsPerComponent 8), rows top first, not premultiplied unless said so.
    bool initWithRawData(const unsigned char* data, size_t dataLen, int width, int height,
                         int bitsPerComponent = 8, bool preMulti = false);

    unsigned char* getData() const { return _data; }
    size_t getDataLen() const { return _dataLen; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    int getBitPerPixel() const { return 32; }
    // Whether the source carried an alpha channel (a JPEG does not; its alpha is 255).
    bool hasAlpha() const { return _hasAlpha; }
    bool isPremultipliedAlpha() const { return _premultiplied; }
    const std::string& getFilePath() const { return _filePath; }

    // Writes a PNG (".png", with alpha unless isToRGB) or a JPEG (".jpg"/".jpeg", never alpha) to a full
    // path. Premultiplied pixels are written straight (un-premultiplied). False (logged) on failure.
    bool saveToFile(const std::string& filename, bool isToRGB = true) const;

    // Bytes of a width x height RGBA 8888 picture, or 0 when that overflows or exceeds the limits.
    static size_t rgbaByteCount(long long width, long long height);
    static bool isPng(const unsigned char* data, size_t len);
    static bool isJpg(const unsigned char* data, size_t len);

protected:
    bool initWithPngData(const unsigned char* data, size_t len);
    bool initWithJpgData(const unsigned char* data, size_t len);
    bool savePng(const std::string& path, bool withAlpha) const;
    bool saveJpg(const std::string& path) const;
    void reset();

    unsigned char* _data = nullptr;
    size_t _dataLen = 0;
    int _width = 0, _height = 0;
    bool _hasAlpha = false;
    bool _premultiplied = false;
    Format _fileType = Format::UNKNOWN;
    std::string _filePath;
};

} // namespace engine
