/*
 * Connects native code to the Java VM: it supplies an environment for the calling thread, looks up
 * methods, converts text and runs static calls. A typed call in the header builds a signature and
 * JNI arguments, invokeStatic() looks up the method and calls it, and LocalRefs deletes the
 * references afterwards. The VM pointer is atomic and shared by all threads, while environments
 * and local references belong to one thread and must not be passed to another. Exceptions are
 * cleared after lookups and calls, because most JNI functions may not be used while one is
 * pending.
 */
#include "engine/jni/JniHelper.h"

#if RINK_HAVE_JNI

#include "engine/base/Log.h"

#include <atomic>

namespace engine {

namespace {

constexpr const char* kTag = "jni";
constexpr char32_t kReplacement = 0xFFFD;

std::atomic<JavaVM*> g_vm{nullptr};
std::atomic<bool> g_warnedNoVM{false};

// Detaches, when the thread ends, a thread that attachThread() attached, unless its VM has gone since.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    // Points at the caller's atomic rather than holding a copy, so the destructor sees the VM that
    // is current at thread end. The atomic must outlive the thread.
    const std::atomic<JavaVM*>* current = nullptr;
    ~ThreadAttachment() {
        if (vm && current && vm == current->load()) vm->DetachCurrentThread();
    }
};
// Filled by attachThread() when it attaches the thread itself. Threads that the VM already knew
// keep null here and are left attached.
thread_local ThreadAttachment t_attachment;

// Expects a code point up to U+10FFFF that is not a surrogate. Above the BMP it writes a pair:
// U+1F600 less 0x10000 is 0xF600, whose upper ten bits (0x3D) give D83D and lower ten bits (0x200)
// give DE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Has the same precondition as appendUtf16(). The lead byte tells the length and each later byte
// carries six bits: U+20AC becomes E2 (from 0x2), 82 (from 0x02) and AC (from 0x2C).
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
    // A new VM arms the warning again, so losing that one later is logged once more.
    if (vm) g_warnedNoVM.store(false);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) {
        // exchange() returns the old value, so when several threads arrive together just one of
        // them logs.
        if (!g_warnedNoVM.exchange(true))
            logMessage(LogLevel::Warn, kTag, "no Java VM: Java calls answer defaults");
        return nullptr;
    }
    return attachThread(vm, g_vm);
}

JNIEnv* JniHelper::attachThread(JavaVM* vm, const std::atomic<JavaVM*>& current) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    // JNI_EDETACHED means the thread is unknown to the VM, which attaching cures. Other codes,
    // such as an unsupported version, are errors that attaching would not solve.
    if (rc != JNI_EDETACHED) {
        logMessage(LogLevel::Error, kTag, "GetEnv failed (%d)", static_cast<int>(rc));
        return nullptr;
    }
    JavaVMAttachArgs args;
    args.version = JNI_VERSION_1_6;
    args.name = const_cast<char*>("NativeThread");
    args.group = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        logMessage(LogLevel::Error, kTag, "failed to attach the thread to the Java VM");
        return nullptr;
    }
    t_attachment.vm = vm;
    t_attachment.current = &current;
    return env;
}

// The return value doubles as a failure test for the JNI call just made. Describing comes before
// clearing, while there is still an exception to print.
bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    logMessage(LogLevel::Error, kTag, "Java exception in %s: cleared", context);
    return true;
}

static bool lookUp(JniMethodInfo& info, const char* className, const char* methodName, const char* signature,
                   bool isStatic) {
    // Reset first, so a failed lookup leaves null fields and not those of an earlier method.
    info = JniMethodInfo{};
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return false;
    // Takes slashes, not dots, in the class name. On an attached native thread with no Java
    // caller, the system class loader does the search, so the class must be on the VM's class
    // path.
    jclass cls = env->FindClass(className);
    if (JniHelper::clearException(env, className) || !cls) {
        logMessage(LogLevel::Error, kTag, "class not found: %s", className);
        if (cls) env->DeleteLocalRef(cls);
        return false;
    }
    jmethodID mid = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                             : env->GetMethodID(cls, methodName, signature);
    // clearException() stands on the left of || so that it runs even when the id is null; the
    // other way round, a failed lookup would leave its exception pending. The class check above
    // relies on the same order.
    if (JniHelper::clearException(env, methodName) || !mid) {
        logMessage(LogLevel::Error, kTag, "%s method not found: %s.%s %s", isStatic ? "static" : "instance",
                   className, methodName, signature);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    // The local reference passes to the caller, who has to delete it; invokeStatic() does so by
    // adding it to its LocalRefs.
    info.classID = cls;
    info.methodID = mid;
    return true;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    return lookUp(info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
    return lookUp(info, className, methodName, signature, false);
}

std::u16string JniHelper::utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // Enough for any input, as no sequence yields more UTF-16 units than it has bytes: four bytes
    // give two units.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // Sequence length and the allowed range of the second byte (no overlongs, no surrogates, <=
        // U+10FFFF).
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            // Lands here for a stray continuation byte, for C0 and C1, which could only start
            // overlong forms, and for F5 and above. One byte is consumed, so the loop moves on.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Take continuation bytes while valid; a broken sequence becomes one U+FFFD for its valid prefix.
        size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < len; ++k, ++j) {
            // The 0 stands in for a byte past the end, so a sequence cut off by the end of the
            // text is not read beyond it.
            unsigned char b = j < n ? s[j] : 0;
            unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
            if (j >= n || b < min || b > max) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        appendUtf16(out, ok ? cp : kReplacement);
        // After a failure j is at the first byte that did not fit, which is then decoded afresh.
        // E2 82 41 gives one U+FFFD for E2 82 and then "A". Since j is at least i + 1, the loop
        // cannot stall.
        i = j;
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    // A starting size, not a limit: a single unit can need three bytes, and the string grows when
    // it must.
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                // Reverses the split in appendUtf16(): D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra ++i skips the low half, which would otherwise be read again
                // as unpaired.
                u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                u = kReplacement;
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            u = kReplacement;
        }
        appendUtf8(out, u);
    }
    return out;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes NUL and
// characters above the BMP differently. The result is a local reference that the caller must
// delete, or null on failure.
jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    std::u16string u = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (clearException(env, "NewString")) return nullptr;
    return s;
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring str) {
    if (!env || !str) return "";
    // Counts UTF-16 units, not characters or bytes. GetStringRegion copies them into our own
    // buffer, so there is nothing to release afterwards.
    jsize len = env->GetStringLength(str);
    std::u16string u(static_cast<size_t>(len), u'\0');
    if (len > 0) env->GetStringRegion(str, 0, len, reinterpret_cast<jchar*>(u.data()));
    if (clearException(env, "GetStringRegion")) return "";
    return utf16ToUtf8(u.data(), u.size());
}

jobject JniHelper::makeGlobalRef(jobject obj) {
    if (!obj) return nullptr;
    // A global reference is valid on every thread, so making or deleting one uses whichever thread
    // calls, attaching it if needed.
    JNIEnv* env = getEnv();
    return env ? env->NewGlobalRef(obj) : nullptr;
}

void JniHelper::deleteGlobalRef(jobject obj) {
    if (!obj) return;
    if (JNIEnv* env = getEnv()) env->DeleteGlobalRef(obj);
}

// Matters most on attached native threads: they do not return to Java after a call, so undeleted
// local references would pile up until the thread detaches. Must run on the thread that made the
// references.
JniHelper::LocalRefs::~LocalRefs() {
    if (!env) return;
    for (jobject r : refs)
        if (r) env->DeleteLocalRef(r);
}

jvalue JniHelper::toJValue(LocalRefs& refs, const std::string& v) {
    jvalue j;
    j.l = newString(refs.env, v);
    // Recorded even when the conversion failed; the destructor skips nulls, and the method then
    // receives a Java null.
    refs.refs.push_back(j.l);
    return j;
}

// kind must match the return type at the end of sig, since it selects the JNI call; callStatic()
// derives both from the same result type. An int and a text argument with an int result give
// "(ILjava/lang/String;)I".
JniHelper::Outcome JniHelper::invokeStatic(const char* className, const char* methodName,
                                           const std::string& sig, Result kind, LocalRefs& refs,
                                           const jvalue* args) {
    Outcome out;
    // getEnv() has already dealt with the warning, so a missing VM gives the defaults without a
    // further log line here.
    if (!refs.env) return out;
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, sig.c_str())) return out;
    // Handed over at once, so the class reference is deleted on every path out of the call.
    refs.refs.push_back(info.classID);
    JNIEnv* env = info.env;
    switch (kind) {
    case Result::Void:
        env->CallStaticVoidMethodA(info.classID, info.methodID, args);
        break;
    case Result::Boolean:
        out.z = env->CallStaticBooleanMethodA(info.classID, info.methodID, args);
        break;
    case Result::Int:
        out.i = env->CallStaticIntMethodA(info.classID, info.methodID, args);
        break;
    case Result::Float:
        out.f = env->CallStaticFloatMethodA(info.classID, info.methodID, args);
        break;
    case Result::String: {
        auto str = static_cast<jstring>(env->CallStaticObjectMethodA(info.classID, info.methodID, args));
        // After an exception the returned reference means nothing and reading a string is not
        // allowed, so the text is fetched only when none is pending. DeleteLocalRef is among the
        // few calls permitted in that state.
        if (!env->ExceptionCheck()) out.s = jstringToString(env, str);
        if (str) env->DeleteLocalRef(str);
        break;
    }
    }
    std::string context = std::string(className) + "." + methodName;
    // A fresh Outcome drops whatever the failed call left in the result fields, so the caller gets
    // the plain default.
    if (clearException(env, context.c_str())) return Outcome{};
    out.ok = true;
    return out;
}

} // namespace engine

#endif // RINK_HAVE_JNI
