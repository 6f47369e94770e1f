#pragma once

#include <jni.h>

#include <atomic>
#include <string>

// JNI access of the object bridges: the process's Java VM, the calling thread's environment and global
// references. The VM is stored by the bridges' nativeInit exports.
class JNIHelper {
public:
    static JNIHelper* getInstance();
    virtual ~JNIHelper();

    // Asks the environment for its VM and keeps it; logs "get JavaVM Failed!" when there is none.
    virtual void init(JNIEnv* env);

    // The calling thread's environment. A thread the VM does not know yet is attached as "NativeThread"
    // (JNI 1.6) and stays attached until it ends. Null without a VM or when attaching fails.
    static JNIEnv* getJNIEnv();

    // A new global reference to a non-null object, after which the local reference is deleted; null for null.
    static jobject makeGlobalRef(JNIEnv* env, jobject obj);
    static jobject makeGlobalRef(jobject obj);
    // Deletes a non-null global reference.
    static void deleteGlobalRef(JNIEnv* env, jobject obj);
    static void deleteGlobalRef(jobject obj);

    // An instance of the class made without running a constructor, as a global reference.
    static jobject getJObject(jclass cls);
    // Resolve nothing: always null.
    static jclass getJClass(const std::string& name);
    static jobject getJObject(const std::string& name);

    // Java string to UTF-8 text and back (characters outside the BMP survive); null reads as "".
    static std::string toString(JNIEnv* env, jstring str);
    static jstring newString(JNIEnv* env, const std::string& text);

    static std::atomic<JavaVM*> stJavaVM;

private:
    JNIHelper() = default;
    static JNIHelper* s_instance;
};

// Log lines of the object bridges, tag "from jni": failures at error priority, call traces at debug
// priority (a healthy run logs no error).
void jniLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void jniTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
