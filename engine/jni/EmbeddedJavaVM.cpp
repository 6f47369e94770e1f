/*
 * Finds a libjvm, opens it at run time and either adopts the VM already in the process or creates
 * one, then hands it to JniHelper, through which Java calls get their environment. One mutex
 * guards the shared state, so concurrent start() calls run one after the other. The first attempt
 * is final: after a failure, or after destroy(), start() returns false. Without JNI headers the
 * same functions exist but report that no VM is running.
 */
#include "engine/jni/EmbeddedJavaVM.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>

#if RINK_HAVE_JNI
#include "engine/jni/JniHelper.h"
#endif

namespace engine {

namespace {

constexpr const char* kTag = "jvm";

// stat() follows symbolic links, so a link to a library counts as a file; a directory or a
// dangling link does not.
[[maybe_unused]] bool isFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::mutex g_mutex;
// Set by the first start() and not reset, not even by destroy(), which is what rules out a second
// attempt.
bool g_tried = false;
[[maybe_unused]] bool g_running = false;
std::string g_library;

#if RINK_HAVE_JNI
// Separate from the pointer of the same name in JniHelper.cpp; start() and destroy() keep the two
// in step through setJavaVM().
JavaVM* g_vm = nullptr;
#endif

} // namespace

// Builds the list without touching the disk: empty entries are dropped, duplicates and missing
// files stay in. start() does the file check.
std::vector<std::string> EmbeddedJavaVM::jvmLibraryCandidates(const std::string& preferred) {
    std::vector<std::string> out;
    auto add = [&out](const std::string& p) {
        if (!p.empty()) out.push_back(p);
    };
    add(preferred);
    if (const char* env = std::getenv("RINK_JVM_LIBRARY")) add(env);
#ifdef RINK_JVM_LIBRARY
    add(RINK_JVM_LIBRARY);
#endif
    if (const char* home = std::getenv("JAVA_HOME")) {
        // An empty JAVA_HOME would otherwise turn into the absolute path "/lib/server/libjvm.so".
        if (*home) add(std::string(home) + "/lib/server/libjvm.so");
    }
    add("/usr/lib/jvm/default-java/lib/server/libjvm.so");
    return out;
}

#if RINK_HAVE_JNI

bool EmbeddedJavaVM::start(const EmbeddedJavaVMOptions& options) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_running) return true;
    if (g_tried) {
        logMessage(LogLevel::Warn, kTag, "the Java VM could not be started earlier; not trying again");
        return false;
    }
    g_tried = true;

    void* lib = nullptr;
    std::string libPath;
    for (const std::string& candidate : jvmLibraryCandidates(options.jvmLibrary)) {
        // A candidate that is not there is skipped silently; one that exists but cannot be opened
        // is logged, and the search goes on.
        if (!isFile(candidate)) continue;
        // RTLD_NOW resolves the library's function symbols at once, so an unusable library fails
        // here and the next candidate gets its turn. RTLD_GLOBAL lets libraries loaded later bind
        // to its symbols.
        lib = dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (lib) {
            libPath = candidate;
            break;
        }
        logMessage(LogLevel::Warn, kTag, "cannot open %s: %s", candidate.c_str(), dlerror());
    }
    if (!lib) {
        logMessage(LogLevel::Warn, kTag, "no libjvm.so found: running without the Java part");
        return false;
    }
    using CreateFn = jint (*)(JavaVM**, void**, void*);
    using CreatedFn = jint (*)(JavaVM**, jsize, jsize*);
    auto create = reinterpret_cast<CreateFn>(dlsym(lib, "JNI_CreateJavaVM"));
    auto created = reinterpret_cast<CreatedFn>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
    if (!create) {
        logMessage(LogLevel::Error, kTag, "%s has no JNI_CreateJavaVM", libPath.c_str());
        return false;
    }

    // A VM that already exists in this process (started by someone else) is used as it is.
    JavaVM* existing = nullptr;
    jsize count = 0;
    // There is room for one VM in the result. If the lookup function is missing or finds nothing,
    // a VM is created below. When a VM is adopted, the class path and the other options have no
    // effect on it.
    if (created && created(&existing, 1, &count) == JNI_OK && count > 0 && existing) {
        g_vm = existing;
    } else {
        std::vector<std::string> strings;
        strings.push_back("-Djava.class.path=" + options.classPath);
        if (!options.libraryPath.empty()) strings.push_back("-Djava.library.path=" + options.libraryPath);
        strings.push_back("-Xrs"); // the host keeps its own signal handling (Ctrl-C, SIGTERM)
        for (const auto& o : options.extraOptions)
            strings.push_back(o);
        // Filled after the last push_back: growing the string vector can move the strings and
        // leave earlier c_str() pointers dangling. Both vectors must stay alive until create()
        // returns.
        std::vector<JavaVMOption> vmOptions(strings.size());
        for (size_t i = 0; i < strings.size(); ++i) {
            vmOptions[i].optionString = const_cast<char*>(strings[i].c_str());
            vmOptions[i].extraInfo = nullptr;
        }
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(vmOptions.size());
        args.options = vmOptions.data();
        // An option the VM does not recognize makes creation fail rather than being dropped.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        jint rc = create(&g_vm, reinterpret_cast<void**>(&env), &args);
        if (rc != JNI_OK || !g_vm) {
            logMessage(LogLevel::Error, kTag, "JNI_CreateJavaVM failed (%d)", static_cast<int>(rc));
            g_vm = nullptr;
            return false;
        }
    }
    // Published after creation has succeeded, so JniHelper does not see a half-made VM.
    JniHelper::setJavaVM(g_vm);
    g_running = true;
    g_library = libPath;
    logMessage(LogLevel::Info, kTag, "Java VM started from %s, class path %s", libPath.c_str(),
               options.classPath.c_str());
    return true;
}

bool EmbeddedJavaVM::isRunning() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_running;
}

void EmbeddedJavaVM::destroy() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_running) return;
    // Comes before the VM goes down: getEnv() then answers null, and threads that end later find
    // that their VM is no longer current and skip detaching from it.
    JniHelper::setJavaVM(nullptr);
    g_vm->DestroyJavaVM();
    g_vm = nullptr;
    g_running = false;
}

#else // no JNI headers at build time

bool EmbeddedJavaVM::start(const EmbeddedJavaVMOptions&) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The flag limits the warning to the first call; later calls fail quietly.
    if (!g_tried) logMessage(LogLevel::Warn, kTag, "built without JNI: running without the Java part");
    g_tried = true;
    return false;
}

bool EmbeddedJavaVM::isRunning() {
    return false;
}

void EmbeddedJavaVM::destroy() {}

#endif

std::string EmbeddedJavaVM::libraryInUse() {
    // destroy() leaves the path in place, so it can still be read afterwards.
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_library;
}

} // namespace engine
