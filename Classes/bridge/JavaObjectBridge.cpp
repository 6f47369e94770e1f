/*
 * Caches one Java object, its class and its method ids, and runs calls on it from C++. init fills
 * the cache under the lock; for a call, target copies what is needed out of the cache under the
 * same lock, and invoke then works on that copy alone. A method is known by its position in the
 * list given to init, which is its index in both _methods and _names.
 */
#include "bridge/JavaObjectBridge.h"

bool JavaObjectBridge::hasObject() const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return _object != nullptr;
}

bool JavaObjectBridge::hasMethod(size_t index) const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return index < _methods.size() && _methods[index] != nullptr;
}

// Takes no lock itself: reset and init call it with the lock held. Clearing _object is what makes
// target refuse further calls.
void JavaObjectBridge::forget(JNIEnv* env) {
    if (env) {
        JNIHelper::deleteGlobalRef(env, _object);
        JNIHelper::deleteGlobalRef(env, _class);
    }
    _object = nullptr;
    _class = nullptr;
    _methods.clear();
    _names.clear();
}

void JavaObjectBridge::reset() {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    forget(JNIHelper::getJNIEnv());
}

bool JavaObjectBridge::init(JNIEnv* env, jobject object, const Setup& setup,
                            std::initializer_list<Method> methods) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    JNIHelper::getInstance()->init(env);
    forget(env);
    // The slots start as null, so an index whose lookup failed or was never reached is refused. If
    // the second of three methods is missing, slot 0 holds an id and slots 1 and 2 stay null.
    _methods.assign(methods.size(), nullptr);
    for (const Method& m : methods)
        _names.emplace_back(m.name);
    if (!env || !object) {
        jniLog("%s", setup.noClass);
        return false;
    }
    jclass cls = env->GetObjectClass(object);
    if (!cls) {
        jniLog("%s", setup.noClass);
        return false;
    }
    _class = static_cast<jclass>(JNIHelper::makeGlobalRef(env, cls));
    auto cacheObject = [&] {
        // The object is the export's argument: keep that local reference alive for the Java caller.
        _object = object ? env->NewGlobalRef(object) : nullptr;
        if (!_object) jniLog("%s", setup.noObject);
        return _object != nullptr;
    };
    if (setup.objectFirst && !cacheObject()) return false;
    size_t i = 0;
    for (const Method& m : methods) {
        jmethodID id = env->GetMethodID(_class, m.name, m.signature);
        // A failed GetMethodID leaves a Java exception pending, and further JNI calls are not
        // allowed until it is cleared.
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (!id) {
            jniLog("%s", m.missing);
            return false;
        }
        _methods[i++] = id;
    }
    // In this order a missing method returns before the object is cached, so even the methods
    // already found cannot be called.
    if (!setup.objectFirst && !cacheObject()) return false;
    return true;
}

bool JavaObjectBridge::target(JNIEnv* env, size_t index, Target& out) const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (!_object || index >= _methods.size() || !_methods[index]) return false;
    out.object = env->NewLocalRef(_object);
    if (!out.object) return false;
    out.method = _methods[index];
    out.name = _names[index];
    return true;
}

bool JavaObjectBridge::invoke(JNIEnv* env, const Target& t, Kind kind, const jvalue* args, Result& out) {
    switch (kind) {
    case Kind::Void:
        env->CallVoidMethodA(t.object, t.method, args);
        break;
    case Kind::Boolean:
        out.z = env->CallBooleanMethodA(t.object, t.method, args);
        break;
    case Kind::Int:
        out.i = env->CallIntMethodA(t.object, t.method, args);
        break;
    case Kind::Float:
        out.f = env->CallFloatMethodA(t.object, t.method, args);
        break;
    case Kind::Object:
        out.l = env->CallObjectMethodA(t.object, t.method, args);
        break;
    }
    // Tested before the result is used: after a Java exception the returned value means nothing,
    // so out goes back to its defaults.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        jniLog("Java exception in %s: cleared", t.name.c_str());
        if (out.l) env->DeleteLocalRef(out.l);
        out = Result{};
        return false;
    }
    return true;
}
