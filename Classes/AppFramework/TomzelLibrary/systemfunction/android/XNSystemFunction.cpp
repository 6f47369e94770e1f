/*
 * Passes app requests on to the shared SystemFunctionManager, which holds the connection to the
 * Java side. Saving a picture is the exception with work of its own: it asks the manager for the
 * storage path, picks an unused file name, records that name, writes the image, reports the result
 * and then requests gallery indexing. Those steps run in sequence on the calling thread, and
 * nothing is remembered in the object between calls.
 */
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/SystemFunctionManager.h"
#include "utils/FileUtility.h"

#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"

namespace {
SystemFunctionManager* manager() {
    return SystemFunctionManager::getInstance();
}
// Building a std::string from a null pointer is undefined, so null C strings become empty before
// they reach the manager.
std::string orEmpty(const char* s) {
    return s ? std::string(s) : std::string();
}
} // namespace

void XNSystemFunction::sendEmail(const char* subject, const char* body) {
    manager()->sendEmail(orEmpty(subject), orEmpty(body));
}

void XNSystemFunction::sendEmailAndFilePic(const char* a, const char* b, const char* c) {
    manager()->sendEmailAndFilePic(orEmpty(a), orEmpty(b), orEmpty(c));
}

void XNSystemFunction::popAlertDialog(const std::string& message, const std::string& second) {
    manager()->popAlertDialog(message, second);
}

bool XNSystemFunction::checkNetworkAvailable() {
    return manager()->checkNetworkAvailable();
}

bool XNSystemFunction::isTablet() {
    return manager()->isTabletAvailable();
}

// A callback that is set runs exactly once, before this method returns, on the failure path as
// well.
void XNSystemFunction::saveToAlbum(engine::Image* image, std::function<void(bool)> callback,
                                   const std::string& folder) {
    std::string root = getSDCardPath();
    if (root.empty()) {
        // No storage: never fall back to the file-system root.
        jniLog("saveToAlbum: no SD-card path, %s not saved", folder.c_str());
        if (callback) callback(false);
        return;
    }
    // The folder is made first because the image is written straight into it.
    FileUtility::createDirectory(root + "/" + folder);
    std::string stem = std::to_string(engine::Clock::getInstance()->nowMillis());
    std::string again = getSDCardPath();
    // An empty second answer falls back to the root already checked above, so the path cannot
    // start at "/".
    std::string dir = (again.empty() ? root : again) + "/" + folder + "/";
    // Two saves within one millisecond keep both pictures: the later one gets a counter.
    std::string full = dir + stem + ".png";
    // If 5000.png and 5000_1.png exist, n = 1 yields the taken 5000_1.png and n = 2 yields
    // 5000_2.png, which ends the loop. The limit on n keeps the search finite.
    for (int n = 1; FileUtility::isFileExist(full) && n < 1000; ++n)
        full = dir + stem + "_" + std::to_string(n) + ".png";
    jniTrace("1234%s", full.c_str());
    // Stored before the write, so the key names the latest attempt even if saving fails; only the
    // callback tells whether the file was written.
    engine::UserDefault::getInstance()->setStringForKey("ShareAndroid", full);
    // A null image counts as a failed save.
    bool saved = image && image->saveToFile(full, false);
    if (callback) callback(saved);
    // Indexing is requested after the callback has run, so the callback cannot count on the
    // picture being in the gallery yet.
    refreshDCIM(full);
}

int XNSystemFunction::listAssetFiles(const std::string& path) {
    return manager()->listAssetFiles(path);
}

void XNSystemFunction::showMoreGame() {
    manager()->showMoreGame();
}

void XNSystemFunction::showPrivacy() {
    manager()->showPrivacy();
}

void XNSystemFunction::showOfficalWebsite() {
    manager()->showOfficalWebsite();
}

// The mode is not passed on, so each mode leads to the same call.
void XNSystemFunction::showNewsBlast(NewsBlastMode) {
    jniTrace("%s", "virtual void XNSystemFunction::showNewsBlast(NewsBlastMode)");
    manager()->newsBlast();
}

void XNSystemFunction::makeToast(const char*) {}

void XNSystemFunction::refreshDCIM(const std::string& path) {
    jniTrace("%s", "virtual void XNSystemFunction::refreshDCIM(const string&)");
    manager()->refreshDCIM(path);
}

void XNSystemFunction::rateUs() {
    manager()->rateUs();
}

// Takes the same route as rating(); rateUs() goes to a different manager operation.
void XNSystemFunction::goToStoreAndRateUs() {
    manager()->rating();
}

void XNSystemFunction::rating() {
    manager()->rating();
}

void XNSystemFunction::go2MarketDetail(std::function<void()> callback) {
    manager()->go2MarketDetail(std::move(callback));
}

void XNSystemFunction::contactUs() {
    manager()->contactUs();
}

float XNSystemFunction::densityScale() {
    return manager()->densityScale();
}

void XNSystemFunction::setMultipleTouchEnabled(bool enabled) {
    manager()->setMultipleTouchEnabled(enabled);
}

bool XNSystemFunction::isMultipleTouchEnabled() {
    return manager()->isMultipleTouchEnabled();
}

std::string XNSystemFunction::getAppVersionString() {
    return manager()->getAppVersionString();
}

std::string XNSystemFunction::getSDCardPath() {
    return manager()->getSdCardPath();
}
