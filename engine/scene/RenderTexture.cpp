/*
 * Draws nodes into a texture through a framebuffer of its own and shows the result with a child
 * sprite. Setup creates the texture, then the framebuffer around it, then the sprite. Drawing is
 * deferred: begin and end push and pop a target on the renderer's queue together with two director
 * matrices, and pixels change when the renderer runs. Reading back therefore renders first, and
 * saving to a file is a queued callback. A registry maps framebuffer names to live objects, so
 * code that knows just the bound framebuffer can ask for a depth-stencil buffer.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Framebuffer.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
const char* kTag = "render_texture";

// Holds plain pointers and owns nothing; the destructor takes each entry out again. The map is
// allocated once and never freed, so a render texture destroyed during program exit can still
// erase its entry.
std::unordered_map<unsigned, RenderTexture*>& registry() {
    static auto* r = new std::unordered_map<unsigned, RenderTexture*>();
    return *r;
}

// Keeps the bound framebuffer while a render texture works on its own.
bool leavesDirectory(const std::string& name) {
    // An absolute path is refused, and so is an empty name, which would leave just the directory.
    if (name.empty() || name[0] == '/') return true;
    size_t start = 0;
    // Compares whole path parts, so "a/../b" is refused at its second part while "a..b" passes.
    // The loop condition includes name.size(): for "a/" the last part starts at 2, is empty and
    // matches nothing, and compare accepts a start equal to the length.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}
} // namespace

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                     unsigned depthStencilFormat) {
    // A failed init may leave a framebuffer or renderbuffer behind; the delete below frees them
    // through the destructor.
    auto* rt = new (std::nothrow) RenderTexture();
    if (rt && rt->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           unsigned depthStencilFormat) {
    if (!Node::init()) return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // When the query leaves zero, the size test below still gets an upper bound.
    if (maxSize <= 0) maxSize = Image::kMaxSide;
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        logMessage(LogLevel::Error, kTag, "render texture %dx%d is not possible (limit %d)", width, height,
                   maxSize);
        return false;
    }
    // OpenGL ES 2 does not list alpha-only textures as renderable, so such a request gets full
    // RGBA. This has to happen before the format is stored and the texture is made.
    if (format == Texture2D::PixelFormat::A8) format = Texture2D::PixelFormat::RGBA8888;
    _width = width;
    _height = height;
    _format = format;
    // Maps 0..width and 0..height onto clip space: in a 200 pixel wide target, x = 50 lands at 50
    // / 200 * 2 - 1 = -0.5.
    _projection =
        Mat4::orthographic(0, static_cast<float>(width), 0, static_cast<float>(height), -1024, 1024);

    _texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!_texture->initWithData(nullptr, 0, format, width, height,
                                Size(static_cast<float>(width), static_cast<float>(height)))) {
        _texture.reset();
        return false;
    }
    // Must be set before the sprite is created, because the sprite picks its blend function and
    // colour scaling from this flag.
    _texture->setPremultipliedAlpha(true);
    // Without a GL name the framebuffer part is skipped and init still succeeds; newImage then
    // returns null and attachDepthStencil returns false.
    if (_texture->getName()) {
        FramebufferBindingKeeper keep;
        GLuint fb = 0;
        glGenFramebuffers(1, &fb);
        // Stored at once, so that the destructor deletes the framebuffer even when the
        // completeness check below fails.
        _framebuffer = fb;
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
        if (depthStencilFormat) _depthStencil = attachRenderbuffer(depthStencilFormat, width, height);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            logMessage(LogLevel::Error, kTag, "render texture framebuffer incomplete (0x%04X)", status);
            return false;
        }
        // glClear obeys the scissor box and the write masks, so a leftover scissor would leave
        // part of the new texture undefined. Scissoring is switched back on afterwards if it was
        // on.
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glStencilMask(0xFF);
        glClearStencil(0);
        // Depth and stencil bits are added only when a buffer was attached above.
        glClear(GL_COLOR_BUFFER_BIT | (_depthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
        if (scissor) glEnable(GL_SCISSOR_TEST);
        _texture->setTargetClear(true);
        // Registered after the completeness check, so a failed init leaves no entry pointing at an
        // object about to be deleted.
        registry()[_framebuffer] = this;
    }
    Sprite* sprite = Sprite::createWithTexture(_texture);
    sprite->setFlippedY(true);
    sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    setSprite(sprite);
    return true;
}

RenderTexture::~RenderTexture() {
    if (_framebuffer) {
        // GL may hand out a deleted name again; a stale entry would then lead a lookup to a dead
        // object.
        registry().erase(_framebuffer);
        GLuint fb = _framebuffer;
        glDeleteFramebuffers(1, &fb);
    }
    if (_depthStencil) {
        GLuint rb = _depthStencil;
        glDeleteRenderbuffers(1, &rb);
    }
}

// The node tree owns the sprite, while _sprite is a plain pointer. The old sprite is removed
// before the pointer changes, and passing null leaves the node without a display sprite.
void RenderTexture::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    if (_sprite) removeChild(_sprite, true);
    _sprite = sprite;
    if (_sprite) addChild(_sprite);
}

// Can be called repeatedly: a buffer that exists is kept with its contents. A new one holds
// undefined values, so it is cleared to the farthest depth (1) and stencil 0 before use.
bool RenderTexture::attachDepthStencil() {
    if (_depthStencil) return true;
    if (!_framebuffer) return false;
    FramebufferBindingKeeper keep;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    _depthStencil = attachRenderbuffer(GL_DEPTH24_STENCIL8_OES, _width, _height);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return true;
}

bool RenderTexture::attachDepthStencilToFramebuffer(unsigned framebuffer) {
    auto it = registry().find(framebuffer);
    return it != registry().end() && it->second->attachDepthStencil();
}

// Shared start of every begin and clear. The director's matrices affect nodes visited from now on,
// while the renderer's target affects the commands they queue, so both must be pushed. The
// projection is read here, which means setProjection has to be called before begin to have an
// effect.
void RenderTexture::pushTarget() {
    Director* d = Director::getInstance();
    d->pushMatrix(MatrixStackType::Projection);
    d->loadMatrix(MatrixStackType::Projection, _projection);
    d->pushMatrix(MatrixStackType::ModelView);
    d->loadIdentityMatrix(MatrixStackType::ModelView);
    Renderer::Target t;
    t.framebuffer = _framebuffer;
    t.width = _width;
    t.height = _height;
    t.projection = _projection;
    t.texture = _texture.get();
    d->getRenderer()->pushTarget(t, _globalZOrder);
    _begun = true;
}

void RenderTexture::begin() {
    pushTarget();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    pushTarget();
    // Queued after the push, so the clear belongs to this target and comes before whatever is
    // visited next. The mask selects colour alone, which leaves the depth and stencil arguments
    // without effect.
    Director::getInstance()->getRenderer()->addClear(GL_COLOR_BUFFER_BIT, Color4F(r, g, b, a), 1, 0, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    pushTarget();
    Director::getInstance()->getRenderer()->addClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                                                     Color4F(r, g, b, a), depthValue, 0, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    pushTarget();
    Director::getInstance()->getRenderer()->addClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                                         GL_STENCIL_BUFFER_BIT,
                                                     Color4F(r, g, b, a), depthValue, stencilValue, 0);
}

// Undoes pushTarget in reverse order. Without a matching begin it returns early, since the pops
// would otherwise take a target and matrices that belong to an outer user.
void RenderTexture::end() {
    if (!_begun) {
        ENGINE_ASSERT(false, "RenderTexture::end without begin");
        return;
    }
    _begun = false;
    Director* d = Director::getInstance();
    d->getRenderer()->popTarget();
    d->popMatrix(MatrixStackType::ModelView);
    d->popMatrix(MatrixStackType::Projection);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depthValue) {
    // Color4F() is a filler, because the mask leaves colour untouched. The push and pop around the
    // clear keep it off the surrounding target.
    pushTarget();
    Director::getInstance()->getRenderer()->addClear(GL_DEPTH_BUFFER_BIT, Color4F(), depthValue, 0, 0);
    end();
}

void RenderTexture::clearStencil(int stencilValue) {
    pushTarget();
    Director::getInstance()->getRenderer()->addClear(GL_STENCIL_BUFFER_BIT, Color4F(), 1, stencilValue, 0);
    end();
}

Image* RenderTexture::newImage(bool flipImage) {
    if (!_framebuffer) return nullptr;
    Renderer* renderer = Director::getInstance()->getRenderer();
    // When a render is already under way, as for a queued callback, starting a second one inside
    // it is avoided and the pixels are read as they stand.
    if (!renderer->isRendering()) renderer->render();
    // Widened to size_t before multiplying so that large sizes do not overflow int.
    size_t bytes = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
    std::vector<unsigned char> px(bytes);
    {
        FramebufferBindingKeeper keep;
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        // Rows must be packed tightly to fit px. At width 3 a row has 12 bytes; a pack alignment
        // of 8 would pad it to 16 and write past the end of the buffer. The previous alignment is
        // put back after the read.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
    if (flipImage) {
        size_t row = static_cast<size_t>(_width) * 4;
        std::vector<unsigned char> tmp(row);
        // GL returns the bottom row first, so rows are swapped from the outside in. With height 5,
        // rows 0 and 4 and rows 1 and 3 change places, and row 2 stays.
        for (int y = 0; y < _height / 2; ++y) {
            unsigned char* a = &px[static_cast<size_t>(y) * row];
            unsigned char* b = &px[static_cast<size_t>(_height - 1 - y) * row];
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    auto* image = new Image();
    if (!image->initWithRawData(px.data(), px.size(), _width, _height, 8, true)) {
        image->release();
        return nullptr;
    }
    return image;
}

// Returning true means the write is queued, not that it worked; the outcome reaches the caller
// through the callback. The path is built now, whereas the pixels are read when the callback runs.
bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA,
                               std::function<void(RenderTexture*, const std::string&)> callback) {
    if (leavesDirectory(fileName)) {
        logMessage(LogLevel::Error, kTag, "saveToFile: \"%s\" is not a name inside the writable path",
                   fileName.c_str());
        return false;
    }
    std::string full = FileUtils::getInstance()->getWritablePath() + fileName;
    RefPtr<RenderTexture> self(this); // alive until the write
    Director::getInstance()->getRenderer()->addCallback(
        [self, full, isRGBA, callback] {
            RenderTexture* rt = self.get();
            Image* image = rt->newImage(true);
            // The last argument is inverted: isRGBA asks to keep alpha, while saveToFile is passed
            // the opposite flag. A null image counts as a failed write.
            bool ok = image && image->saveToFile(full, !isRGBA);
            if (image) image->release();
            if (!ok) logMessage(LogLevel::Error, kTag, "saveToFile: writing \"%s\" failed", full.c_str());
            if (callback) callback(rt, ok ? full : std::string());
        },
        _globalZOrder, ClipEffect::None);
    return true;
}

} // namespace engine
