// The embedded Java VM with the Java part's jar: calls into Java, answers from Java's own thread onto the
// engine thread, text both ways, exceptions, attaching native threads.
#include "support/EngineTest.h"

#if RINK_HAVE_JNI

#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/jni/EmbeddedJavaVM.h"
#include "engine/jni/JniHelper.h"

#include <mutex>
#include <thread>

namespace {

using engine::JniHelper;

// Both names are in JNI slash form, as FindClass takes them. kUtils is the class whose native
// methods startVM binds; kControl is the test's handle on the Java side, for arranging answers and
// reading back recorded calls.
constexpr const char* kUtils = "rz/utils/RZUtils";
constexpr const char* kControl = "rz/device/TestControl";

struct Answer {
    int code;
    std::string text;
    int action;
    bool onEngineThread;
};

// Guards both vectors below: testCppCallback appends on whichever thread Java calls from, while
// the test thread reads and clears.
std::mutex g_mutex;
std::thread::id g_engineThread;
std::vector<std::thread::id> g_deliveringThreads; // where the native method was called
std::vector<Answer> g_handled;                    // what reached the engine thread

// Test stand-in for the game's export: copies the answer and queues it onto the engine thread.
void JNICALL testCppCallback(JNIEnv* env, jclass, jint code, jstring text, jint action) {
    // The jstring is a local reference that ends with this native call, so the text is copied
    // before the queued function, which runs later on another thread, captures it.
    std::string copy = JniHelper::jstringToString(env, text);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_deliveringThreads.push_back(std::this_thread::get_id());
    }
    // Queued after the lock above is released. The function runs inside Director::step, where it
    // compares its own thread with the one SetUp stored.
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([code, copy, action] {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_handled.push_back({code, copy, action, std::this_thread::get_id() == g_engineThread});
    });
}

jstring JNICALL testJavaActionRetString(JNIEnv* env, jclass, jint) {
    return JniHelper::newString(env, "");
}

bool startVM() {
    // The static initialiser runs once per process, so every test shares one VM and one
    // registration, and a failed start is remembered instead of retried.
    static bool started = [] {
        engine::EmbeddedJavaVMOptions options;
        options.classPath = RINK_BINARY_DIR "/lib/rink-salon.jar";
        options.libraryPath = RINK_BINARY_DIR "/lib";
        if (!engine::EmbeddedJavaVM::start(options)) return false;
        JNIEnv* env = JniHelper::getEnv();
        jclass cls = env->FindClass(kUtils);
        if (!cls) return false;
        // Each signature must match its C++ function after the env and class parameters:
        // "(ILjava/lang/String;I)V" is int, String, int, returning void. The const_casts are there
        // because JNINativeMethod holds plain char pointers.
        JNINativeMethod methods[] = {
            {const_cast<char*>("cppcallback"), const_cast<char*>("(ILjava/lang/String;I)V"),
             reinterpret_cast<void*>(&testCppCallback)},
            {const_cast<char*>("javaActionRetString"), const_cast<char*>("(I)Ljava/lang/String;"),
             reinterpret_cast<void*>(&testJavaActionRetString)},
        };
        // The 2 is the length of the methods array and must change along with it.
        bool ok = env->RegisterNatives(cls, methods, 2) == JNI_OK;
        env->DeleteLocalRef(cls);
        return ok;
    }();
    return started;
}

class JvmBridge : public enginetest::EngineTest {
protected:
    // The VM has to be up before the first Java call, and a failed ASSERT here keeps the test body
    // from running. The lists are global, so they are cleared for each test.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(startVM());
        g_engineThread = std::this_thread::get_id();
        JniHelper::callStaticVoidMethod(kControl, "reset");
        JniHelper::callStaticVoidMethod(kControl, "setDelayScale", 0.0);
        std::lock_guard<std::mutex> lock(g_mutex);
        g_handled.clear();
        g_deliveringThreads.clear();
    }
    // True means the native callback has run for the posted answers, not that g_handled holds
    // them: that also takes a Director step.
    bool awaitJava() { return JniHelper::callStaticBooleanMethod(kControl, "awaitIdle", 5000); }
    // Returns a copy made under the lock, so the caller can walk it without holding g_mutex.
    std::vector<Answer> handled() {
        std::lock_guard<std::mutex> lock(g_mutex);
        return g_handled;
    }
};

TEST_F(JvmBridge, RewardVideoAnswersComeFromJavaThreadAndAreHandledOnEngineThread) {
    JniHelper::callStaticVoidMethod(kUtils, "cpp_actionvoid", 51, "");
    ASSERT_TRUE(awaitJava());
    {
        // The enclosing block ends this lock before handled() and step() run. Both lock the same
        // non-recursive mutex on this thread, so holding it longer would deadlock.
        std::lock_guard<std::mutex> lock(g_mutex);
        ASSERT_EQ(g_deliveringThreads.size(), 3u);
        for (auto id : g_deliveringThreads)
            EXPECT_NE(id, g_engineThread);
    }
    EXPECT_TRUE(handled().empty()) << "answers wait in the engine queue until the next frame";

    engine::Director::getInstance()->step(1);
    auto got = handled();
    ASSERT_EQ(got.size(), 3u);
    // Pairs of code and action, compared by index: the engine queue has to keep the order of
    // delivery, with action 54 first and 55 last.
    const int expected[][2] = {{0, 54}, {1, 53}, {0, 55}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].code, expected[i][0]);
        EXPECT_EQ(got[i].action, expected[i][1]);
        EXPECT_TRUE(got[i].onEngineThread);
    }
    // Only the one request counts as a call; the three answers and the kControl calls do not add
    // to it.
    EXPECT_EQ(JniHelper::callStaticIntMethod(kControl, "callCount"), 1);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kControl, "callMethod", 0), "cpp_actionvoid");
    EXPECT_EQ(JniHelper::callStaticIntMethod(kControl, "callAction", 0), 51);
}

TEST_F(JvmBridge, TextSurvivesBothWays) {
    // The emoji needs four UTF-8 bytes, which JNI's modified UTF-8 would write as a surrogate pair
    // instead. The lone 80 is a continuation byte without a lead and comes back as EF BF BD,
    // U+FFFD. The letter after it must not be a hex digit, or it would join the escape.
    const std::string text = "\xE9\x87\x91\xE5\xB8\x81 \xF0\x9F\x98\x80 a\x80z"; // 金币 😀 and a broken byte
    const std::string clean = "\xE9\x87\x91\xE5\xB8\x81 \xF0\x9F\x98\x80 a\xEF\xBF\xBDz";
    JniHelper::callStaticVoidMethod(kControl, "setTextAnswer", 33, text);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kUtils, "cpp_action_retstring", 33, ""), clean);

    JniHelper::callStaticVoidMethod(kUtils, "cpp_actionvoid_callback", 3, 42, text);
    // Index 1, because the cpp_action_retstring call above was recorded as call 0.
    EXPECT_EQ(JniHelper::callStaticIntMethod(kControl, "callValue", 1), 42);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kControl, "callText", 1), clean);

    JniHelper::callStaticVoidMethod(kControl, "deliver", 7, text, 999, 0);
    ASSERT_TRUE(awaitJava());
    engine::Director::getInstance()->step(1);
    auto got = handled();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().text, clean);
    EXPECT_EQ(got.back().action, 999);
}

TEST_F(JvmBridge, DeviceAnswersQueriesAndScriptsReplaceThem) {
    const std::pair<int, std::string> queries[] = {{64, "Y"}, {52, "1"}, {36, "N"}, {136, "Y"}, {9999, ""}};
    for (const auto& [action, answer] : queries)
        EXPECT_EQ(JniHelper::callStaticStringMethod(kUtils, "cpp_action_retstring", action, ""), answer)
            << action;
    // Query 36 answered "N" in the loop above and answers "Y" after this call, so the loop has to
    // come first.
    JniHelper::callStaticVoidMethod(kUtils, "cpp_actionvoid", 12, "5,-2,-2,0,0,,0,0");
    EXPECT_EQ(JniHelper::callStaticStringMethod(kUtils, "cpp_action_retstring", 36, ""), "Y");

    // Video not ready: asking for one brings no answer. A script replaces the device's own answers.
    JniHelper::callStaticVoidMethod(kControl, "setTextAnswer", 52, "0");
    // Action 51 brings three answers in the first test. With query 52 set to "0" it brings none,
    // so the single answer found below is the scripted one.
    JniHelper::callStaticVoidMethod(kUtils, "cpp_actionvoid", 51, "");
    JniHelper::callStaticVoidMethod(kControl, "script", 31, 5, "scripted", 121, 0);
    JniHelper::callStaticVoidMethod(kUtils, "cpp_actionvoid", 31, "1");
    ASSERT_TRUE(awaitJava());
    engine::Director::getInstance()->step(1);
    auto got = handled();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].action, 121);
    EXPECT_EQ(got[0].code, 5);
    EXPECT_EQ(got[0].text, "scripted");
}

TEST_F(JvmBridge, JavaExceptionIsClearedLoggedAndGivesTheDefault) {
    // Arms one failure for action 64: the first query gives the default "", the repeat further
    // down gives "Y" again.
    JniHelper::callStaticVoidMethod(kControl, "failNext", 64, "network probe broke");
    EXPECT_EQ(JniHelper::callStaticStringMethod(kUtils, "cpp_action_retstring", 64, ""), "");
    EXPECT_TRUE(logs().contains("Java exception in rz/utils/RZUtils.cpp_action_retstring"));
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(JniHelper::callStaticStringMethod(kUtils, "cpp_action_retstring", 64, ""), "Y");

    EXPECT_EQ(JniHelper::callStaticFloatMethod("java/lang/Float", "parseFloat", "2.5"), 2.5f);
    EXPECT_EQ(JniHelper::callStaticFloatMethod("java/lang/Float", "parseFloat", "not a number"), 0.0f);
    EXPECT_TRUE(logs().contains("Java exception in java/lang/Float.parseFloat"));

    engine::JniMethodInfo info;
    // The class has cpp_actionvoid, but it is called with an int and a String, so "(I)V" finds no
    // method. The failed lookup raises a Java error, which must not stay pending.
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kUtils, "cpp_actionvoid", "(I)V"));
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "rz/utils/Missing", "m", "()V"));
    EXPECT_TRUE(logs().contains("class not found: rz/utils/Missing"));
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JvmBridge, NativeThreadIsAttachedAsNativeThread) {
    std::string name;
    bool sameEnvTwice = false;
    // The thread is new to the VM, so getEnv has to attach it. Results go into locals that are
    // read only after join; an early return leaves name empty and fails the check.
    std::thread worker([&] {
        JNIEnv* env = JniHelper::getEnv();
        if (!env) return;
        sameEnvTwice = JniHelper::getEnv() == env;
        engine::JniMethodInfo current, getName;
        if (!JniHelper::getStaticMethodInfo(current, "java/lang/Thread", "currentThread",
                                            "()Ljava/lang/Thread;"))
            return;
        jobject thread = env->CallStaticObjectMethod(current.classID, current.methodID);
        if (JniHelper::getMethodInfo(getName, "java/lang/Thread", "getName", "()Ljava/lang/String;")) {
            auto str = static_cast<jstring>(env->CallObjectMethod(thread, getName.methodID));
            name = JniHelper::jstringToString(env, str);
            env->DeleteLocalRef(str);
            env->DeleteLocalRef(getName.classID);
        }
        jobject global = JniHelper::makeGlobalRef(thread);
        if (global) JniHelper::deleteGlobalRef(global);
        // This thread never returns to Java, which would free local references, so they are
        // deleted by hand.
        env->DeleteLocalRef(thread);
        env->DeleteLocalRef(current.classID);
    });
    worker.join();
    EXPECT_EQ(name, "NativeThread");
    EXPECT_TRUE(sameEnvTwice);
}

} // namespace

#endif // RINK_HAVE_JNI
