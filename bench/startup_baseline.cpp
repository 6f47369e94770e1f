// startup_baseline [JAR]: the bare work a start-up needs, for startup_bench to compare the game against.
// Makes a surfaceless EGL context (Mesa), draws one cleared 640 x 960 frame into a framebuffer and
// finishes it; with a jar, also starts the Java VM (libjvm opened at run time) with the jar on its class
// path. Prints "baseline ready" once both are done, then exits without tearing anything down.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <jni.h>
#include <string>
#include <unistd.h>

namespace {

bool eglFrame() {
    auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return false;
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return false;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttrs, &config, 1, &count) || count < 1) config = EGL_NO_CONFIG_KHR;
    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttrs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return false;
    GLuint fb = 0, colour = 0;
    glGenFramebuffers(1, &fb);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 640, 960);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(0, 0, 640, 960);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) std::fprintf(stderr, "startup_baseline: GL error 0x%04X\n", error);
    return error == GL_NO_ERROR;
}

bool startJvm(const std::string& jar) {
    void* lib = dlopen(RINK_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return false;
    using CreateFn = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<CreateFn>(dlsym(lib, "JNI_CreateJavaVM"));
    if (!create) return false;
    std::string classPath = "-Djava.class.path=" + jar;
    JavaVMOption options[1];
    options[0].optionString = classPath.data();
    options[0].extraInfo = nullptr;
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 1;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    return create(&vm, reinterpret_cast<void**>(&env), &args) == JNI_OK;
}

} // namespace

int main(int argc, char** argv) {
    if (!eglFrame()) {
        std::fprintf(stderr, "startup_baseline: no EGL frame\n");
        return 1;
    }
    if (argc > 1 && !startJvm(argv[1])) {
        std::fprintf(stderr, "startup_baseline: no Java VM\n");
        return 1;
    }
    std::printf("baseline ready\n");
    std::fflush(stdout);
    _exit(0);
}
