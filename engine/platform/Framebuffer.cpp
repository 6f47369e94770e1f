/*
 * Creates GL renderbuffers attached to the bound framebuffer, and keeps the caller's framebuffer
 * binding across a stretch of code.
 */
#include "engine/platform/Framebuffer.h"

namespace engine {

GLuint attachRenderbuffer(GLenum format, int width, int height) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    // The attachment calls below take the buffer by name, so it need not stay bound.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    switch (format) {
    case GL_RGBA8_OES:
    case GL_RGB8_OES:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGB565:
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        break;
    case GL_STENCIL_INDEX8:
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
        break;
    // OpenGL ES 2 has no combined attachment point, so the packed buffer is attached twice.
    case GL_DEPTH24_STENCIL8_OES:
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
        break;
    default:
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
        break;
    }
    return rb;
}

FramebufferBindingKeeper::FramebufferBindingKeeper() {
    // Asks GL for the binding, so keepers can be nested and undo in reverse order.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previous);
}

FramebufferBindingKeeper::~FramebufferBindingKeeper() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previous));
}

} // namespace engine
