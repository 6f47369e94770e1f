#pragma once

// JNI access for the engine and the game: the process's Java VM, each thread's environment, method lookups,
// string conversion and calls that never leave a Java exception pending. Only built when JNI headers exist.
#if RINK_HAVE_JNI

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// A looked-up method: the calling thread's environment, a local reference to the class (the caller
// deletes it) and the method id.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    // The VM every call goes to; null forgets it (calls then answer their defaults).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment. A thread the VM does not know yet is attached (JNI 1.6, thread name
    // "NativeThread") and detached again when it ends. Null when there is no VM or attaching fails.
    static JNIEnv* getEnv();
    // The same for a given VM: the calling thread's environment in `vm`, attaching the thread when `vm` does
    // not know it yet; the thread is detached when it ends while `current` still holds `vm`.
    static JNIEnv* attachThread(JavaVM* vm, const std::atomic<JavaVM*>& current);

    // Looks up a static or an instance method by class path ("rz/utils/RZUtils"), name and signature.
    // False, logged, when the class or the method is missing; any pending Java exception is cleared.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature);

    // UTF-8 to a Java string and back. Invalid UTF-8 and unpaired surrogates become U+FFFD; embedded NULs and
    // characters outside the BMP survive both ways. A null Java string reads as "".
    static jstring newString(JNIEnv* env, const std::string& utf8);
    static std::string jstringToString(JNIEnv* env, jstring str);
    static std::string jstringToString(jstring str) { return jstringToString(getEnv(), str); }
    // The conversions on plain text, without a VM (used by the two above).
    static std::u16string utf8ToUtf16(const std::string& utf8);
    static std::string utf16ToUtf8(const char16_t* text, size_t length);

    // When a Java exception is pending: describes it, clears it, logs `context` and returns true.
    static bool clearException(JNIEnv* env, const char* context);

    // Global references; null in, null out. makeGlobalRef leaves the local reference alone.
    static jobject makeGlobalRef(jobject obj);
    static void deleteGlobalRef(jobject obj);

    // Calls of static methods with the signature built from the arguments: bool Z, int I, int64_t J,
    // float F, double D, text (const char*, std::string) Ljava/lang/String;. Text arguments become Java
    // strings that are deleted after the call. A missing method, a missing VM or a Java exception gives the
    // default (nothing, false, 0, 0.0f, "") and a log line.
    template <typename... Ts>
    static void callStaticVoidMethod(const char* className, const char* methodName, const Ts&... args) {
        callStatic<void>(className, methodName, args...);
    }
    template <typename... Ts>
    static bool callStaticBooleanMethod(const char* className, const char* methodName, const Ts&... args) {
        return callStatic<bool>(className, methodName, args...);
    }
    template <typename... Ts>
    static int callStaticIntMethod(const char* className, const char* methodName, const Ts&... args) {
        return callStatic<int>(className, methodName, args...);
    }
    template <typename... Ts>
    static float callStaticFloatMethod(const char* className, const char* methodName, const Ts&... args) {
        return callStatic<float>(className, methodName, args...);
    }
    template <typename... Ts>
    static std::string callStaticStringMethod(const char* className, const char* methodName,
                                              const Ts&... args) {
        return callStatic<std::string>(className, methodName, args...);
    }

    // The JNI type letters of a C++ argument or result type.
    template <typename T> static const char* typeCode() {
        using U = std::decay_t<T>;
        if constexpr (std::is_same_v<U, bool>)
            return "Z";
        else if constexpr (std::is_same_v<U, int>)
            return "I";
        else if constexpr (std::is_same_v<U, int64_t>)
            return "J";
        else if constexpr (std::is_same_v<U, float>)
            return "F";
        else if constexpr (std::is_same_v<U, double>)
            return "D";
        else if constexpr (std::is_same_v<U, void>)
            return "V";
        else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, const char*> ||
                           std::is_same_v<U, char*>)
            return "Ljava/lang/String;";
        else
            static_assert(sizeof(U) == 0, "no JNI type for this argument");
    }
    template <typename R, typename... Ts> static std::string signature() {
        std::string sig = "(";
        ((sig += typeCode<Ts>()), ...);
        sig += ")";
        sig += typeCode<R>();
        return sig;
    }

    // Local references made for one call's arguments, deleted when it ends (also used by the game's
    // object bridges to marshal their arguments).
    struct LocalRefs {
        JNIEnv* env;
        std::vector<jobject> refs;
        ~LocalRefs();
    };
    static jvalue toJValue(LocalRefs&, bool v) {
        jvalue j;
        j.z = v ? JNI_TRUE : JNI_FALSE;
        return j;
    }
    static jvalue toJValue(LocalRefs&, int v) {
        jvalue j;
        j.i = v;
        return j;
    }
    static jvalue toJValue(LocalRefs&, int64_t v) {
        jvalue j;
        j.j = v;
        return j;
    }
    static jvalue toJValue(LocalRefs&, float v) {
        jvalue j;
        j.f = v;
        return j;
    }
    static jvalue toJValue(LocalRefs&, double v) {
        jvalue j;
        j.d = v;
        return j;
    }
    static jvalue toJValue(LocalRefs&, jobject v) {
        jvalue j;
        j.l = v;
        return j;
    }
    // Text becomes a Java string that the LocalRefs delete.
    static jvalue toJValue(LocalRefs& refs, const std::string& v);
    static jvalue toJValue(LocalRefs& refs, const char* v) { return toJValue(refs, std::string(v ? v : "")); }

private:
    enum class Result { Void, Boolean, Int, Float, String };
    struct Outcome {
        bool ok = false;
        jboolean z = JNI_FALSE;
        jint i = 0;
        jfloat f = 0;
        std::string s;
    };
    // Looks the method up, calls it with `args` and clears any exception; `ok` false when nothing came back.
    static Outcome invokeStatic(const char* className, const char* methodName, const std::string& sig,
                                Result kind, LocalRefs& refs, const jvalue* args);

    template <typename R, typename... Ts>
    static R callStatic(const char* className, const char* methodName, const Ts&... args) {
        LocalRefs refs{getEnv(), {}};
        std::string sig = signature<R, Ts...>();
        jvalue values[sizeof...(Ts) + 1] = {};
        if (refs.env) {
            size_t n = 0;
            ((values[n++] = toJValue(refs, args)), ...);
        }
        Outcome out;
        if constexpr (std::is_same_v<R, void>) {
            invokeStatic(className, methodName, sig, Result::Void, refs, values);
        } else if constexpr (std::is_same_v<R, bool>) {
            out = invokeStatic(className, methodName, sig, Result::Boolean, refs, values);
            return out.z == JNI_TRUE;
        } else if constexpr (std::is_same_v<R, int>) {
            out = invokeStatic(className, methodName, sig, Result::Int, refs, values);
            return out.i;
        } else if constexpr (std::is_same_v<R, float>) {
            out = invokeStatic(className, methodName, sig, Result::Float, refs, values);
            return out.f;
        } else {
            out = invokeStatic(className, methodName, sig, Result::String, refs, values);
            return out.s;
        }
    }
};

} // namespace engine

#endif // RINK_HAVE_JNI
