/*
 * Keeps the process's JavaVM in an atomic, so that code on any thread can ask getJNIEnv for its
 * own environment, and wraps reference and string handling around it. init has to store the VM
 * before the overloads that take no environment can work. Null inputs give null or an empty string
 * instead of reaching JNI.
 */
#include "bridge/JNIHelper.h"

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

#include <cstdarg>

std::atomic<JavaVM*> JNIHelper::stJavaVM{nullptr};
JNIHelper* JNIHelper::s_instance = nullptr;

void jniLog(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    engine::logMessageV(engine::LogLevel::Error, "from jni", fmt, args);
    va_end(args);
}

void jniTrace(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    engine::logMessageV(engine::LogLevel::Debug, "from jni", fmt, args);
    va_end(args);
}

JNIHelper* JNIHelper::getInstance() {
    if (!s_instance) s_instance = new JNIHelper();
    return s_instance;
}

JNIHelper::~JNIHelper() {
    // Clears the shared VM, so getJNIEnv finds none until init runs again.
    stJavaVM.store(nullptr);
}

void JNIHelper::init(JNIEnv* env) {
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK || !vm) {
        jniLog("get JavaVM Failed!");
        return;
    }
    // Reached only on success, so a failed init leaves an earlier VM in place.
    stJavaVM.store(vm);
}

JNIEnv* JNIHelper::getJNIEnv() {
    return engine::JniHelper::attachThread(stJavaVM.load(), stJavaVM);
}

jobject JNIHelper::makeGlobalRef(JNIEnv* env, jobject obj) {
    if (!env || !obj) return nullptr;
    jobject global = env->NewGlobalRef(obj);
    // The local reference is gone even if NewGlobalRef returned null, so callers must use only the
    // result.
    env->DeleteLocalRef(obj);
    return global;
}

jobject JNIHelper::makeGlobalRef(jobject obj) {
    return makeGlobalRef(getJNIEnv(), obj);
}

void JNIHelper::deleteGlobalRef(JNIEnv* env, jobject obj) {
    if (env && obj) env->DeleteGlobalRef(obj);
}

void JNIHelper::deleteGlobalRef(jobject obj) {
    // Null is tested first, so deleting nothing does not attach the calling thread.
    if (obj) deleteGlobalRef(getJNIEnv(), obj);
}

jobject JNIHelper::getJObject(jclass cls) {
    JNIEnv* env = getJNIEnv();
    if (!env || !cls) return nullptr;
    // Without a constructor run, the fields hold Java's default values of zero, false or null.
    jobject obj = env->AllocObject(cls);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        jniLog("AllocObject failed");
        return nullptr;
    }
    return makeGlobalRef(env, obj);
}

jclass JNIHelper::getJClass(const std::string&) {
    return nullptr;
}

jobject JNIHelper::getJObject(const std::string&) {
    return nullptr;
}

std::string JNIHelper::toString(JNIEnv* env, jstring str) {
    if (!env || !str) return {};
    return engine::JniHelper::jstringToString(env, str);
}

jstring JNIHelper::newString(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    return engine::JniHelper::newString(env, text);
}
