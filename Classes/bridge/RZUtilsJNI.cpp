// The utility bridge's exports, called by the Java class rz.utils.RZUtils on threads of its own.
#include "bridge/JNIHelper.h"
#include "bridge/RZUtils.h"

extern "C" {

JNIEXPORT void JNICALL Java_rz_utils_RZUtils_cppcallback(JNIEnv* env, jclass, jint code, jstring text,
                                                         jint action) {
    RZUtils::receiveAnswer(code, JNIHelper::toString(env, text), action);
}

JNIEXPORT jstring JNICALL Java_rz_utils_RZUtils_javaActionRetString(JNIEnv* env, jclass, jint) {
    return JNIHelper::newString(env, "");
}

} // extern "C"
