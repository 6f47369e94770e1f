/*
 * Carries analytics calls from C++ to a Java object. The Java side calls nativeInit, which gives
 * the object to init; init looks up the methods in a table, and later calls pick a row of it by a
 * Method value. Text values go through the bridge directly, while an event with a map first has
 * its pairs copied into a java.util.HashMap. Events sent before init has supplied an object are
 * dropped.
 */
#include "analytics/AnalyticsJNI.h"

namespace {

// The values are positions in the method table passed by init: kSendEvent is 0, the first row, and
// kGetDebugMode is 4, the last. Both lists must be reordered or extended together.
enum Method : size_t { kSendEvent, kSendEventMap, kSetDebugMode, kEndSession, kGetDebugMode };

// A java.lang.String decoded from the text's bytes with the Java side's default character set.
jstring bytesToString(JNIEnv* env, jclass stringClass, jmethodID fromBytes, const std::string& text) {
    // Goes through a byte array because NewStringUTF expects modified UTF-8, which encodes
    // characters outside the BMP differently. Android's default character set is UTF-8, so a
    // four-byte emoji arrives intact.
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    if (!bytes) return nullptr;
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<const jbyte*>(text.data()));
    auto str = static_cast<jstring>(env->NewObject(stringClass, fromBytes, bytes));
    env->DeleteLocalRef(bytes);
    return str;
}

// A java.util.HashMap holding the pairs, or null (logged) when it cannot be built.
jobject makeHashMap(JNIEnv* env, const std::map<std::string, std::string>& pairs) {
    jclass mapClass = env->FindClass("java/util/HashMap");
    jclass stringClass = env->FindClass("java/lang/String");
    jobject map = nullptr;
    if (mapClass && stringClass) {
        jmethodID ctor = env->GetMethodID(mapClass, "<init>", "()V");
        jmethodID put =
            env->GetMethodID(mapClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
        jmethodID fromBytes = env->GetMethodID(stringClass, "<init>", "([B)V");
        if (ctor && put && fromBytes) map = env->NewObject(mapClass, ctor);
        // A null map skips the loop, and a pending Java exception ends it before the next pair. An
        // empty input gives an empty HashMap, not null.
        for (auto it = pairs.begin(); map && it != pairs.end() && !env->ExceptionCheck(); ++it) {
            jstring key = bytesToString(env, stringClass, fromBytes, it->first);
            jstring value = bytesToString(env, stringClass, fromBytes, it->second);
            jobject previous = env->CallObjectMethod(map, put, key, value);
            // put returns the value it displaced, as a new local reference. This one, the key and
            // the value are freed in each round, so the number of live local references does not
            // grow with the size of the map.
            if (previous) env->DeleteLocalRef(previous);
            if (key) env->DeleteLocalRef(key);
            if (value) env->DeleteLocalRef(value);
        }
    }
    // Covers failures from the lookups as well as from the loop. The exception is cleared because
    // most JNI calls are not allowed while one is pending, and a partly filled map is discarded
    // rather than returned.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        if (map) env->DeleteLocalRef(map);
        map = nullptr;
    }
    if (mapClass) env->DeleteLocalRef(mapClass);
    if (stringClass) env->DeleteLocalRef(stringClass);
    if (!map) jniLog("AnalyticsJNI: cannot build the event map");
    return map;
}

} // namespace

AnalyticsJNI* AnalyticsJNI::getInstance() {
    // Initialised once even if two threads arrive together, and not deleted, so the pointer stays
    // valid for the whole process.
    static AnalyticsJNI* instance = new AnalyticsJNI();
    return instance;
}

bool AnalyticsJNI::init(JNIEnv* env, jobject object) {
    jniTrace("AnalyticsJNI::init");
    return _java.init(
        env, object,
        {"initial JNI Analytics class Failed!", "Cache JNI Analytics jobject Java Failed!", true},
        {
            {"sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             "JNI get Java method sendEvent(String, String) Failed!"},
            {"sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/util/HashMap;)V",
             "JNI get Java method sendEvent(String, HashMap) Failed!"},
            {"setDebugMode", "(Z)V", "JNI get Java method setDubugMode Failed!"},
            {"endSession", "()V", "JNI get Java method endSession Failed!"},
            {"getDebugMode", "()Z", "JNI get Java method getDebugMode Failed!"},
        });
}

void AnalyticsJNI::sendEvent(const std::string& name, const std::string& value) {
    if (!_java.hasObject()) return;
    jniTrace("AnalyticsJNI::sendEvent(std::string eventName, std::string value)");
    _java.callVoid(kSendEvent, name, value, "");
}

void AnalyticsJNI::sendEvent(const std::string& name, const std::string& value,
                             const std::map<std::string, std::string>& map) {
    jniTrace("AnalyticsJNI::sendEvent(std::string eventName, std::string value)2");
    // Checked before the map is built, so no HashMap is created for a call that cannot be made.
    if (!_java.hasObject() || !_java.hasMethod(kSendEventMap)) return;
    JNIEnv* env = JNIHelper::getJNIEnv();
    if (!env) return;
    jobject javaMap = makeHashMap(env, map);
    if (!javaMap) return;
    _java.callVoid(kSendEventMap, name, value, javaMap);
    // A native thread attached to the VM has no return to Java that would free its local
    // references, so the map is released by hand.
    env->DeleteLocalRef(javaMap);
}

void AnalyticsJNI::setDebugMode(bool on) {
    _java.callVoid(kSetDebugMode, on);
}

bool AnalyticsJNI::getDebugMode() {
    return _java.callBoolean(kGetDebugMode);
}

void AnalyticsJNI::endSession() {
    _java.callVoid(kEndSession);
}

// Adjust tokens end here; nothing is passed to Java.
void AnalyticsJNI::sendAdjustEvent(const std::string&) {}

// The VM finds this function by its name, which spells out the Java package, class and method, so
// it must change together with them. C linkage keeps the name unmangled.
extern "C" JNIEXPORT void JNICALL Java_com_tomzel_library_analyticssdk_XNAnalytics_nativeInit(JNIEnv* env,
                                                                                              jobject thiz) {
    AnalyticsJNI::getInstance()->init(env, thiz);
}
