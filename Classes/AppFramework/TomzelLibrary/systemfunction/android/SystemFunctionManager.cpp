/*
 * Bridges the game to a Java object that performs system functions such as mail, dialogs, toasts,
 * market pages and device queries. Java's nativeInit hands over that object, init looks up its
 * methods, and each operation then checks ready() before calling through _java with a Method id.
 * Results return directly from the call, except for the rating result, which Java reports later
 * through nativeOnRatingResult and which runs the stored callback. Only that callback is guarded
 * by the mutex. nativeDestroy empties the manager, after which operations log a failure or give
 * their fallback value until another init.
 */
#include "AppFramework/TomzelLibrary/systemfunction/android/SystemFunctionManager.h"

#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

namespace {

// Method ids in lookup order.
enum Method : size_t {
    // The ids count from 0 and pair with the entries of the table in init by position: kRating is
    // 7 and the eighth entry is "rating". Insert, remove or move an id and its entry together, or
    // later ids will call the wrong Java method.
    kSendMailByIntent,
    kPopAlertDialog,
    kMakeToast,
    kShowMoreGame,
    kShowPrivacy,
    kShowOfficalWebsite,
    kGo2MarketDetail,
    kRating,
    kContactUs,
    kSendEmailAndAssetPic,
    kSendEmailAndFilePic,
    kGetSdCardPath,
    kCheckNetworkAvailable,
    kIsTabletAvailable,
    kDensityScale,
    kRateUs,
    kNewsBlast,
    kRefreshDCIM,
    kListAssetFiles,
    kSetMultipleTouchEnabled,
    kIsMultipleTouchEnabled,
    kGetAppVersionString,
};

// JNI signatures: the parameter types stand in the brackets and the return type follows, V for
// void. They must match the Java declarations exactly, or the method lookup fails.
constexpr const char* kThreeTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";

} // namespace

SystemFunctionManager* SystemFunctionManager::getInstance() {
    // One instance for the run, made safely from whichever thread comes first; a release only empties it.
    static SystemFunctionManager* instance = new SystemFunctionManager();
    return instance;
}

void SystemFunctionManager::destroy() {
    SystemFunctionManager* manager = getInstance();
    // Drops the Java side first. The manager itself stays allocated, so pointers from
    // getInstance() remain valid and a later init can fill it again.
    manager->_java.reset();
    std::lock_guard<std::mutex> lock(manager->_callbackMutex);
    // Clearing the function also frees whatever it captured. A copy already taken by
    // OnRatingResult still runs to its end.
    manager->_ratingCallback = nullptr;
}

bool SystemFunctionManager::init(JNIEnv* env, jobject object) {
    jniTrace("%s", "bool SystemFunctionManager::init(JNIEnv*, jobject)");
    // Each entry holds the Java name, the signature and the line to log when the lookup fails. The
    // entry order is the order of the Method enum.
    return _java.init(
        env, object, {"get STSystemFunction class Failed!", "Cache stSFJava Failed!", false},
        {
            {"sendMailByIntent", kTwoTexts, "get Method SendEmail id Failed!"},
            {"popAlertDialog", kTwoTexts, "get Method popAlertDialog id Failed!"},
            {"makeToast", "(Ljava/lang/String;)V", "get Method makeToast id Failed!"},
            {"showMoreGame", "()V", "get Method ShowMoreGame id Failed!"},
            {"showPrivacy", "()V", "get Method showPrivacy id Failed!"},
            {"showOfficalWebsite", "()V", "get Method showOfficalWebsite id Failed!"},
            {"go2MarketDetail", "()V", "get MethodGo2MarketDetail id Failed!"},
            {"rating", "()V", "get MethodRating id Failed!"},
            {"contactUs", "()V", "get MethodContactUs id Failed!"},
            {"sendEmailAndAssetPic", kThreeTexts, "get MethodSendEmailAndAssetPic id Failed!"},
            {"sendEmailAndFilePic", kThreeTexts, "get MethodSendEmailAndFilePic id Failed!"},
            {"getSdCardPath", "()Ljava/lang/String;", "get MethodGetSdCardPath id Failed!"},
            {"checkNetworkAvailable", "()Z", "get MethodCheckNetworkAvailable id Failed!"},
            {"isTabletAvailable", "()Z", "get MethodIsTableAvailable id Failed!"},
            {"densityScale", "()F", "get MethodDensityScale id Failed!"},
            {"rating", "()V", "get MethodRateUs id Failed!"},
            {"newsBlast", "()V", "get MethodNewsBlast id Failed!"},
            {"refreshDCIM", "(Ljava/lang/String;)V", "get MethodRefreshDCIM id Failed!"},
            {"listAssetFiles", "(Ljava/lang/String;)I", "get MethodListAsset id Failed!"},
            {"setMultipleTouchEnabled", "(Z)V", "get MethodSetMultipleTouchEnabled id Failed!"},
            {"isMultipleTouchEnabled", "()Z", "get MethodIsMultipleTouchEnabled id Failed!"},
            {"getAppVersionString", "()Ljava/lang/String;", "get MethodGetAppVersionString id Failed!"},
        });
}

bool SystemFunctionManager::ready(const char* failure) const {
    // Checks only for the Java object, not for a particular method. The failure line is logged on
    // every refused call, so it should name the operation.
    if (_java.hasObject()) return true;
    jniLog("%s", failure);
    return false;
}

namespace {
// The failure line of the operations whose message names them through "%s".
std::string named(const char* operation) {
    // Returns by value. Callers pass its c_str() straight to ready(), which works because the
    // temporary string lives until that full expression ends.
    return std::string("SystemFunctionManager::") + operation + "() failed!";
}
void trace(const char* operation, const std::string& argument) {
    jniTrace("%s %s", operation, argument.c_str());
}
} // namespace

void SystemFunctionManager::sendEmail(const std::string& subject, const std::string& body) {
    if (ready("SystemFunctionManager::sendEmail() failed!")) _java.callVoid(kSendMailByIntent, subject, body);
}

void SystemFunctionManager::popAlertDialog(const std::string& message, const std::string& second) {
    if (!ready("SystemFunctionManager::popAlertDialog() failed!")) return;
    // Gives a missing method its own log line, separate from the one for a missing object.
    if (!_java.hasMethod(kPopAlertDialog)) {
        jniLog("pop error!MethodPopAlertDialog is null");
        return;
    }
    _java.callVoid(kPopAlertDialog, message, second);
}

void SystemFunctionManager::makeToast(const std::string& text) {
    if (ready("SystemFunctionManager::makeToast() failed!")) _java.callVoid(kMakeToast, text);
}

void SystemFunctionManager::showMoreGame() {
    if (ready("SystemFunctionManager::showMoreGame() failed!")) _java.callVoid(kShowMoreGame);
}

void SystemFunctionManager::showPrivacy() {
    if (ready("SystemFunctionManager::showPrivacy() failed!")) _java.callVoid(kShowPrivacy);
}

void SystemFunctionManager::showOfficalWebsite() {
    if (ready("SystemFunctionManager::showOfficalWebsite() failed!")) _java.callVoid(kShowOfficalWebsite);
}

void SystemFunctionManager::go2MarketDetail(std::function<void()> callback) {
    // Without a Java object the callback is dropped, not stored, and will not be called.
    if (!ready("SystemFunctionManager::Go2MarketDetail() failed!")) return;
    // An empty callback leaves the earlier one in place, so calling without an argument does not
    // cancel a pending result.
    if (callback) {
        // The callback is stored before Java is called, so a result that arrives at once finds it.
        // The lock ends with this block: if Java reported the result from inside the call below,
        // OnRatingResult would otherwise lock the same mutex again on this thread.
        std::lock_guard<std::mutex> lock(_callbackMutex);
        _ratingCallback = std::move(callback);
    }
    _java.callVoid(kGo2MarketDetail);
}

void SystemFunctionManager::rating() {
    if (ready("SystemFunctionManager::rating() failed!")) _java.callVoid(kRating);
}

void SystemFunctionManager::rateUs() {
    // Entry 15 of the table names the Java method "rating", just like entry 7, so this reaches the
    // same Java method as rating().
    if (ready("SystemFunctionManager::rateUs() failed!")) _java.callVoid(kRateUs);
}

void SystemFunctionManager::contactUs() {
    if (ready("SystemFunctionManager::ContactUs() failed!")) _java.callVoid(kContactUs);
}

void SystemFunctionManager::sendEmailAndAssetPic(const std::string& a, const std::string& b,
                                                 const std::string& c) {
    // The three texts are passed on in the given order; their meaning is set by the Java method.
    if (ready("SystemFunctionManager::sendEmailAndAssetPic() failed!"))
        _java.callVoid(kSendEmailAndAssetPic, a, b, c);
}

void SystemFunctionManager::sendEmailAndFilePic(const std::string& a, const std::string& b,
                                                const std::string& c) {
    if (ready("SystemFunctionManager::sendEmailAndFilePic() failed!"))
        _java.callVoid(kSendEmailAndFilePic, a, b, c);
}

std::string SystemFunctionManager::getSdCardPath() {
    // An empty string means there is no path, so check for it before appending a file name.
    if (!ready("SystemFunctionManager::getSdCardPath() failed!")) return "";
    return _java.callString(kGetSdCardPath);
}

bool SystemFunctionManager::checkNetworkAvailable() {
    // Answers true when Java cannot be asked, so a missing bridge does not make the game behave as
    // if it were offline. The call below passes the same value as its fallback.
    if (!ready("SystemFunctionManager::checkNetworkAvailable() failed!")) return true;
    return _java.callBooleanOr(true, kCheckNetworkAvailable);
}

bool SystemFunctionManager::isTabletAvailable() {
    // The fallback is true here as well, so true does not prove that Java was asked.
    if (!ready("SystemFunctionManager::isTabletAvailable() failed!")) return true;
    return _java.callBooleanOr(true, kIsTabletAvailable);
}

float SystemFunctionManager::densityScale() {
    // 0 marks an unknown density; callers that divide by the scale must check for it.
    if (!ready("SystemFunctionManager::densityScale() failed!")) return 0.0f;
    return _java.callFloat(kDensityScale);
}

void SystemFunctionManager::newsBlast() {
    if (!ready("SystemFunctionManager::doNewsBlast() failed!")) return;
    // The trace follows the ready check, so it appears only for calls that go on to Java.
    trace("SystemFunctionManager::newsBlast", "");
    _java.callVoid(kNewsBlast);
}

void SystemFunctionManager::refreshDCIM(const std::string& path) {
    if (!ready(named("refreshDCIM").c_str())) return;
    trace("SystemFunctionManager::refreshDCIM", path);
    _java.callVoid(kRefreshDCIM, path);
}

int SystemFunctionManager::listAssetFiles(const std::string& path) {
    // Turns a missing result into 0, which cannot be told apart from a real 0 returned by Java.
    // Use tryListAssetFiles where that difference matters.
    return tryListAssetFiles(path).value_or(0);
}

std::optional<int> SystemFunctionManager::tryListAssetFiles(const std::string& path) {
    // An empty optional means that no number was obtained, here because the Java object is absent.
    if (!ready(named("listAssetFiles").c_str())) return std::nullopt;
    trace("SystemFunctionManager::listAssetFiles", path);
    return _java.tryCallInt(kListAssetFiles, path);
}

void SystemFunctionManager::setMultipleTouchEnabled(bool enabled) {
    if (!ready(named("setMultipleTouchEnabled").c_str())) return;
    trace("SystemFunctionManager::setMultipleTouchEnabled", enabled ? "true" : "false");
    // This only informs the Java object. The engine's view is switched separately, by
    // nativeSetViewMultipleTouch.
    _java.callVoid(kSetMultipleTouchEnabled, enabled);
}

bool SystemFunctionManager::isMultipleTouchEnabled() {
    // The fallback is false here, unlike the network and tablet queries.
    if (!ready(named("isMultipleTouchEnabled").c_str())) return false;
    return _java.callBoolean(kIsMultipleTouchEnabled);
}

std::string SystemFunctionManager::getAppVersionString() {
    // An empty string stands for an unknown version, so do not parse the result unchecked.
    if (!ready("SystemFunctionManager::getAppVersionString() failed!")) return "";
    return _java.callString(kGetAppVersionString);
}

void SystemFunctionManager::OnRatingResult() {
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> lock(_callbackMutex);
        // Copied under the lock and called after it is released: the callback may call
        // go2MarketDetail or destroy, which take the same mutex. Since it is copied and not moved,
        // it stays stored and runs again for further results until it is replaced or destroyed.
        callback = _ratingCallback;
    }
    if (callback) callback();
}

extern "C" {

// The function name encodes the Java package, class and method. Renaming any of them on one side
// alone breaks the link, and the Java call then fails.
JNIEXPORT void JNICALL Java_com_common_android_systemfunction_XNSystemFunction_nativeInit(JNIEnv* env,
                                                                                          jobject thiz) {
    jniTrace("%s", "Java_com_common_android_systemfunction_XNSystemFunction_nativeInit");
    // The helper receives the environment before the manager starts its method lookups.
    JNIHelper::getInstance()->init(env);
    SystemFunctionManager::getInstance()->init(env, thiz);
}

JNIEXPORT void JNICALL Java_com_common_android_systemfunction_XNSystemFunction_nativeDestroy(JNIEnv*,
                                                                                             jobject) {
    SystemFunctionManager::destroy();
}

// The Java part's view switch: the game's view takes a second finger only while it is on. Applied on the
// engine thread, before the next frame's input.
JNIEXPORT void JNICALL Java_com_common_android_systemfunction_XNSystemFunction_nativeSetViewMultipleTouch(
    JNIEnv*, jobject, jboolean enabled) {
    // Converted to a plain bool and captured by value, because the function below runs after this
    // call has returned.
    const bool on = enabled == JNI_TRUE;
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([on] {
        // The view is fetched when the function runs, not when it is queued, since it may have
        // gone or been replaced by then. With no view the request is dropped.
        if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView())
            view->setMultipleTouchEnabled(on);
    });
}

JNIEXPORT void JNICALL Java_com_common_android_systemfunction_XNSystemFunction_nativeOnRatingResult(JNIEnv*,
                                                                                                    jobject) {
    // The callback runs directly on the Java thread that makes this call; it is not queued for the
    // engine thread as the touch switch above is. A callback that touches scene nodes has to do
    // that hand-over itself.
    SystemFunctionManager::getInstance()->OnRatingResult();
}

} // extern "C"
