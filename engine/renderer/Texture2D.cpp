/*
 * Creates, fills and frees one GL texture and tracks what is known of its pixels. The init methods
 * go through resetTo or releaseGL first, so an object can be initialised again without keeping its
 * old GL name. Deferred textures store a source function, and getName() runs it through
 * makeDeferred on first use. Code here that changes GL state on its own binds the texture and then
 * restores the previous binding, so the caller's binding survives. Changing pixels or building
 * mipmaps drops the source, as it could no longer reproduce the texture.
 */
#include "engine/renderer/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"

#include <GLES2/gl2.h>

namespace engine {

namespace {

// The default case is RGBA8888. Byte sizes are worked out from this as rgbaByteCount / 4 *
// bytesPerPixel: a 2x2 RGB888 picture gives 16 / 4 * 3 = 12 bytes.
int bytesPerPixel(Texture2D::PixelFormat f) {
    switch (f) {
    case Texture2D::PixelFormat::RGB888:
        return 3;
    case Texture2D::PixelFormat::A8:
        return 1;
    default:
        return 4;
    }
}

GLenum glFormat(Texture2D::PixelFormat f) {
    switch (f) {
    case Texture2D::PixelFormat::RGB888:
        return GL_RGB;
    case Texture2D::PixelFormat::A8:
        return GL_ALPHA;
    default:
        return GL_RGBA;
    }
}

// Whether every pixel of the data is fully opaque.
bool opaquePixels(const void* data, Texture2D::PixelFormat f, size_t pixels) {
    // Null data means storage with unknown contents, so nothing is claimed about it.
    if (!data || f == Texture2D::PixelFormat::A8) return false;
    if (f == Texture2D::PixelFormat::RGB888) return true;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < pixels; ++i)
        if (p[i * 4 + 3] != 255) return false;
    return true;
}

// Whether every pixel of the data is of no colour and no alpha (a picture with no alpha channel is opaque).
bool clearPixels(const void* data, Texture2D::PixelFormat f, size_t pixels) {
    if (!data || f == Texture2D::PixelFormat::RGB888) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    // A8 has one byte a pixel and RGBA8888 four. Every byte is tested, so a pixel with colour but
    // zero alpha is not clear.
    const size_t bytes = pixels * static_cast<size_t>(f == Texture2D::PixelFormat::A8 ? 1 : 4);
    for (size_t i = 0; i < bytes; ++i)
        if (p[i] != 0) return false;
    return true;
}

} // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    releaseGL();
}

// Zeroing the name makes a second call do nothing. A name adopted by initWithGLName is deleted
// here too.
void Texture2D::releaseGL() {
    if (_name) {
        GLuint n = _name;
        glDeleteTextures(1, &n);
        _name = 0;
    }
}

bool Texture2D::initWithImage(Image* image) {
    return initFromImage(image, true);
}

bool Texture2D::initForImageRows(const Image* image) {
    if (!initFromImage(image, false)) return false;
    // updateWithData can only turn these flags off, by and-ing in each band. They must therefore
    // start true, although initWithData has just set them false for its null data.
    _opaque = _clear = true; // until a band shows otherwise
    return true;
}

// The image's size and alpha, with its pixels or with storage only.
bool Texture2D::initFromImage(const Image* image, bool withPixels) {
    // An image without data is refused here, because a null pointer passed to initWithData would
    // count as a request for empty storage.
    if (!image || !image->getData()) {
        logMessage(LogLevel::Warn, "texture", "texture from an empty image refused");
        return false;
    }
    if (!initWithData(withPixels ? image->getData() : nullptr, withPixels ? image->getDataLen() : 0,
                      PixelFormat::RGBA8888, image->getWidth(), image->getHeight(),
                      Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()))))
        return false;
    // Set after initWithData, since resetTo derives _hasAlpha from the format alone and would
    // overwrite the image's own answer.
    _premultipliedAlpha = image->isPremultipliedAlpha();
    _hasAlpha = image->hasAlpha();
    return true;
}

bool Texture2D::uploadImageRows(const Image* image, int first, int count) {
    if (!image || !image->getData() || image->getWidth() != _pixelsWide || image->getHeight() != _pixelsHigh)
        return false;
    // The image's rows are taken as RGBA8888, the format initFromImage gave the storage. Row 10 of
    // a picture 100 pixels wide starts at byte 10 * 400 = 4000.
    const size_t rowBytes = static_cast<size_t>(_pixelsWide) * 4;
    return updateWithData(image->getData() + static_cast<size_t>(first) * rowBytes, 0, first, _pixelsWide,
                          count);
}

// Leaves _params, _path and _premultipliedAlpha as they are. Values set on a deferred texture
// before its first use therefore still hold once makeDeferred has run initWithData.
void Texture2D::resetTo(PixelFormat format, int pixelsWide, int pixelsHigh, const Size& contentSize) {
    releaseGL();
    _source = nullptr;
    _pending = _remakeable = false;
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _format = format;
    _contentSize = contentSize;
    // The share of the texture that the content covers: content 100 wide in 128 pixels gives
    // 0.78125.
    _maxS = contentSize.width / static_cast<float>(pixelsWide);
    _maxT = contentSize.height / static_cast<float>(pixelsHigh);
    _hasMipmaps = false;
    _hasAlpha = format != PixelFormat::RGB888;
    _targetClear = false;
}

bool Texture2D::initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide,
                             int pixelsHigh, const Size& contentSize) {
    // A byte count of zero marks a refused size. This and the length are checked before resetTo,
    // so a refused call leaves the existing texture untouched.
    size_t rgba = Image::rgbaByteCount(pixelsWide, pixelsHigh);
    size_t need = rgba / 4 * static_cast<size_t>(bytesPerPixel(format));
    if (rgba == 0 || (data && dataLen < need)) {
        logMessage(LogLevel::Warn, "texture", "texture data %dx%d (%zu bytes) refused", pixelsWide,
                   pixelsHigh, dataLen);
        return false;
    }
    resetTo(format, pixelsWide, pixelsHigh, contentSize);
    _opaque = opaquePixels(data, format, rgba / 4);
    _clear = clearPixels(data, format, rgba / 4);
    GLuint name = 0;
    glGenTextures(1, &name);
    _name = name;
    if (!_name) return true; // no GL context: sizes only
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, _name);
    // Rows are tightly packed, while GL's default alignment of 4 expects padding. A 3-pixel RGB888
    // row has 9 bytes, but GL would step 12 and skew the picture. The default is put back after
    // the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum f = glFormat(format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f), pixelsWide, pixelsHigh, 0, f, GL_UNSIGNED_BYTE,
                 data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The filters and wrapping belong to the GL texture object, so a new name needs them set
    // again.
    applyParams();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return true;
}

bool Texture2D::initDeferred(PixelFormat format, int pixelsWide, int pixelsHigh, const Size& contentSize,
                             PixelSource source, bool remakeable) {
    if (Image::rgbaByteCount(pixelsWide, pixelsHigh) == 0 || !source) {
        logMessage(LogLevel::Warn, "texture", "deferred texture %dx%d refused", pixelsWide, pixelsHigh);
        return false;
    }
    resetTo(format, pixelsWide, pixelsHigh, contentSize);
    _opaque = _clear = false; // not known before the pixels are made
    _source = std::move(source);
    _pending = true;
    _remakeable = remakeable;
    return true;
}

void Texture2D::makeDeferred() {
    // The source is moved out because initWithData clears _source through resetTo. _pending goes
    // false before the source runs, so a getName() call made from within it does not start the
    // work again.
    PixelSource source = std::move(_source);
    const bool remakeable = _remakeable;
    _pending = false;
    std::vector<uint8_t> px = source();
    const size_t need =
        Image::rgbaByteCount(_pixelsWide, _pixelsHigh) / 4 * static_cast<size_t>(bytesPerPixel(_format));
    if (px.size() < need) {
        logMessage(LogLevel::Warn, "texture", "deferred pixels %zu bytes of %zu; left transparent", px.size(),
                   need);
        px.assign(need, 0);
    }
    initWithData(px.data(), px.size(), _format, _pixelsWide, _pixelsHigh, _contentSize);
    // Put back only after initWithData, which has just cleared both members.
    if (remakeable) {
        _source = std::move(source);
        _remakeable = true;
    }
}

bool Texture2D::releasePixels() {
    // A texture already pending has no pixels to give back, so a second call in a row returns
    // false.
    if (!_remakeable || _pending || !_source) return false;
    releaseGL();
    _pending = true;
    return true;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    // Deferred pixels are made first, because the update may cover only part of the texture and
    // the rest must come from the source.
    if (_pending) makeDeferred();
    _source = nullptr; // pixels changed here are not the source's
    _remakeable = false;
    if (!_name || !data || offsetX < 0 || offsetY < 0 || width <= 0 || height <= 0 ||
        offsetX + width > _pixelsWide || offsetY + height > _pixelsHigh)
        return false;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Judged from the new pixels and the old flag, without reading the texture back. Once a
    // translucent pixel has been seen the texture stays not opaque, even if an update later covers
    // that pixel.
    _opaque = _opaque && opaquePixels(data, _format, pixels);
    _clear = _clear && clearPixels(data, _format, pixels);
    _targetClear = false;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, glFormat(_format), GL_UNSIGNED_BYTE,
                    data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return true;
}

bool Texture2D::initWithGLName(unsigned name, int pixelsWide, int pixelsHigh, PixelFormat format) {
    releaseGL();
    _source = nullptr;
    _pending = _remakeable = false;
    _name = name;
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _format = format;
    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _maxS = _maxT = 1;
    _hasMipmaps = false;
    _hasAlpha = format != PixelFormat::RGB888;
    _opaque = _clear = _targetClear = false; // drawn into; may hold anything
    return true;
}

// The texture must be bound. This also ends any nearest override by setSampledNearest, so the flag
// is reset along with the GL state.
void Texture2D::applyParams() {
    _sampledNearest = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
}

void Texture2D::setSampledNearest(bool nearest) {
    // The flag mirrors the GL state, which spares the GL calls when a draw wants the same sampling
    // as the last one. _params is left alone, so passing false can restore it.
    if (nearest == _sampledNearest || !_name) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(nearest ? gl::NEAREST : _params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    static_cast<GLint>(nearest ? gl::NEAREST : _params.magFilter));
    _sampledNearest = nearest;
}

void Texture2D::setTexParameters(const TexParams& params) {
    // OpenGL ES 2.0 treats a texture of another size with repeat wrapping as incomplete, and it
    // samples as black. A 100x64 texture is therefore clamped on both axes, though its height is a
    // power of two.
    bool npot = !isPowerOfTwo(_pixelsWide) || !isPowerOfTwo(_pixelsHigh);
    TexParams p = params;
    if (npot && (p.wrapS != gl::CLAMP_TO_EDGE || p.wrapT != gl::CLAMP_TO_EDGE)) {
        logMessage(LogLevel::Warn, "texture", "repeat wrapping needs a power-of-two texture (%dx%d); clamped",
                   _pixelsWide, _pixelsHigh);
        p.wrapS = p.wrapT = gl::CLAMP_TO_EDGE;
    }
    bool mipFilter = p.minFilter != gl::LINEAR && p.minFilter != gl::NEAREST;
    // A mipmap filter on a texture without its mipmap chain would also leave it incomplete, so
    // generateMipmap has to come before such a filter is set.
    if (mipFilter && !_hasMipmaps) {
        logMessage(LogLevel::Warn, "texture", "mipmap filtering without mipmaps; linear used");
        p.minFilter = gl::LINEAR;
    }
    _params = p;
    // Without a GL name the checked parameters are just stored, and applyParams sends them when
    // initWithData creates the texture.
    if (!_name) return;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, _name);
    applyParams();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void Texture2D::setAntiAliasTexParameters() {
    TexParams p = _params;
    p.minFilter = _hasMipmaps ? gl::LINEAR_MIPMAP_NEAREST : gl::LINEAR;
    p.magFilter = gl::LINEAR;
    setTexParameters(p);
}

void Texture2D::setAliasTexParameters() {
    TexParams p = _params;
    p.minFilter = _hasMipmaps ? gl::NEAREST_MIPMAP_NEAREST : gl::NEAREST;
    p.magFilter = gl::NEAREST;
    setTexParameters(p);
}

bool Texture2D::generateMipmap() {
    if (!isPowerOfTwo(_pixelsWide) || !isPowerOfTwo(_pixelsHigh)) {
        logMessage(LogLevel::Warn, "texture", "Mipmap texture only works in POT textures (%dx%d)",
                   _pixelsWide, _pixelsHigh);
        return false;
    }
    // getName() makes deferred pixels, so it has to run before the source is dropped below.
    if (!getName()) return false;
    _source = nullptr; // mipmaps are not made again
    _remakeable = false;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, _name);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // The minifying filter is unchanged by this. The mipmaps come into use once a mipmap filter is
    // set, for example by setAntiAliasTexParameters.
    _hasMipmaps = true;
    return true;
}

Texture2D* Texture2D::getWhiteTexture() {
    static Texture2D* white = nullptr;
    // A first call without a GL context leaves the texture with no name. A later call fills the
    // same object once glGetString shows that a context exists, so pointers handed out earlier
    // stay valid.
    if (!white || (!white->_name && glGetString(GL_VERSION) != nullptr)) {
        if (!white) white = new Texture2D();
        static const unsigned char px[4] = {255, 255, 255, 255};
        white->initWithData(px, 4, PixelFormat::RGBA8888, 1, 1, Size(1, 1));
        white->_premultipliedAlpha = true;
    }
    return white;
}

} // namespace engine
