#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace engine {

// Makes a renderbuffer of `format`, `width` x `height`, and attaches it to the bound framebuffer: a colour
// format as colour 0, GL_STENCIL_INDEX8 as stencil, the packed GL_DEPTH24_STENCIL8_OES as depth and stencil,
// any other (a depth format) as depth. Returns its name; the renderbuffer binding is left at 0.
GLuint attachRenderbuffer(GLenum format, int width, int height);

// Puts back, when it goes, the framebuffer that was bound when it was made.
class FramebufferBindingKeeper {
public:
    FramebufferBindingKeeper();
    ~FramebufferBindingKeeper();
    FramebufferBindingKeeper(const FramebufferBindingKeeper&) = delete;
    FramebufferBindingKeeper& operator=(const FramebufferBindingKeeper&) = delete;

private:
    GLint _previous = 0;
};

} // namespace engine
