#pragma once

#include "bridge/JNIHelper.h"
#include "engine/jni/JniHelper.h"

#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// The Java object behind one object bridge: its class and the object as global references and the ids of the
// methods the bridge calls, looked up by name and signature. A call without object, method or environment
// makes no Java call and gives the default; a Java exception is described, cleared and logged and also gives
// the default. Every use holds the bridge's lock, so a hand-over or release on a Java thread never meets a
// call on the engine thread half-way.
class JavaObjectBridge {
public:
    struct Method {
        const char* name;
        const char* signature;
        const char* missing; // logged when the lookup fails
    };
    struct Setup {
        const char* noClass;  // logged when the object has no class
        const char* noObject; // logged when the object cannot be cached
        bool objectFirst;     // cache the object before the method lookups (else after them)
    };

    JavaObjectBridge() = default;
    JavaObjectBridge(const JavaObjectBridge&) = delete;
    JavaObjectBridge& operator=(const JavaObjectBridge&) = delete;

    // Stores the VM, forgets what an earlier hand-over cached, then caches class, object and methods in the
    // given order. Stops at the first failure (logged); true when everything was cached.
    bool init(JNIEnv* env, jobject object, const Setup& setup, std::initializer_list<Method> methods);
    // Deletes the global references and forgets every id.
    void reset();

    bool hasObject() const;
    bool hasMethod(size_t index) const;
    std::recursive_mutex& mutex() const { return _mutex; }

    template <class... A> void callVoid(size_t index, const A&... args) { call<void>(index, args...); }
    // True only for a Java result of exactly 1; false when no call was made or Java threw.
    template <class... A> bool callBoolean(size_t index, const A&... args) {
        return call<jboolean>(index, args...).value_or(JNI_FALSE) == 1;
    }
    // The same with another answer when no call was made or Java threw.
    template <class... A> bool callBooleanOr(bool fallback, size_t index, const A&... args) {
        std::optional<jboolean> z = call<jboolean>(index, args...);
        return z ? *z == 1 : fallback;
    }
    template <class... A> int callInt(size_t index, const A&... args) {
        return call<jint>(index, args...).value_or(0);
    }
    // Nothing when no call was made or Java threw.
    template <class... A> std::optional<int> tryCallInt(size_t index, const A&... args) {
        std::optional<jint> i = call<jint>(index, args...);
        return i ? std::optional<int>(*i) : std::nullopt;
    }
    template <class... A> float callFloat(size_t index, const A&... args) {
        return call<jfloat>(index, args...).value_or(0.0f);
    }
    // A null Java string gives "".
    template <class... A> std::string callString(size_t index, const A&... args) {
        return call<std::string>(index, args...).value_or(std::string());
    }

private:
    enum class Kind { Void, Boolean, Int, Float, Object };
    struct Result {
        jboolean z = JNI_FALSE;
        jint i = 0;
        jfloat f = 0;
        jobject l = nullptr;
    };
    // What one call needs, taken under the lock: a local reference keeps the object alive when a release
    // from another thread deletes the global one meanwhile.
    struct Target {
        jobject object = nullptr;
        jmethodID method = nullptr;
        std::string name;
    };
    // False when there is no object or no such method.
    bool target(JNIEnv* env, size_t index, Target& out) const;
    // Calls the method with the prepared arguments, without the lock; false when Java threw.
    static bool invoke(JNIEnv* env, const Target& target, Kind kind, const jvalue* args, Result& out);

    // Nothing (or no value) when no call was made or Java threw. The lock is not held during the Java call:
    // Java may wait there on a thread that hands an object over or releases it.
    template <class R, class... A> auto call(size_t index, const A&... args) {
        using Out = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
        JNIEnv* env = JNIHelper::getJNIEnv();
        if (!env) return Out();
        Target t;
        if (!target(env, index, t)) return Out();
        engine::JniHelper::LocalRefs locals{env, {t.object}};
        jvalue values[sizeof...(A) + 1] = {};
        size_t n = 0;
        ((values[n++] = engine::JniHelper::toJValue(locals, args)), ...);
        (void)n;
        Result out;
        if constexpr (std::is_void_v<R>) {
            return Out(invoke(env, t, Kind::Void, values, out));
        } else if constexpr (std::is_same_v<R, jboolean>) {
            return invoke(env, t, Kind::Boolean, values, out) ? Out(out.z) : Out();
        } else if constexpr (std::is_same_v<R, jint>) {
            return invoke(env, t, Kind::Int, values, out) ? Out(out.i) : Out();
        } else if constexpr (std::is_same_v<R, jfloat>) {
            return invoke(env, t, Kind::Float, values, out) ? Out(out.f) : Out();
        } else {
            if (!invoke(env, t, Kind::Object, values, out)) return Out();
            if (out.l) locals.refs.push_back(out.l);
            return Out(JNIHelper::toString(env, static_cast<jstring>(out.l)));
        }
    }

    void forget(JNIEnv* env);

    mutable std::recursive_mutex _mutex;
    jclass _class = nullptr;
    jobject _object = nullptr;
    std::vector<jmethodID> _methods;
    std::vector<std::string> _names;
};
