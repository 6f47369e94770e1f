#pragma once

#include "bridge/JavaObjectBridge.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

// The object bridge over the Java system-function object
// (com.common.android.systemfunction.XNSystemFunction): native dialogs, network and tablet questions, the
// SD-card path, gallery indexing, store and rating flow, privacy, website, more games, e-mail, multi-touch
// and the app version. Every operation answers its default until the Java object is handed over and after it
// is released.
//
// The hand-over, the release and the rating result come on Java threads; the operations run on the engine
// thread. The bridge's lock covers all of them, so a release never frees what a call is using: the instance
// itself stays and only forgets its references.
class SystemFunctionManager {
public:
    static SystemFunctionManager* getInstance();
    // Releases the Java references and the rating callback; the manager answers defaults afterwards.
    static void destroy();

    bool init(JNIEnv* env, jobject object);
    bool isInitialized() const { return _java.hasObject(); }

    void sendEmail(const std::string& subject, const std::string& body);
    void popAlertDialog(const std::string& message, const std::string& second);
    void makeToast(const std::string& text);
    void showMoreGame();
    void showPrivacy();
    void showOfficalWebsite();
    void go2MarketDetail(std::function<void()> callback);
    void rating();
    void rateUs();
    void contactUs();
    void sendEmailAndAssetPic(const std::string& a, const std::string& b, const std::string& c);
    void sendEmailAndFilePic(const std::string& a, const std::string& b, const std::string& c);
    std::string getSdCardPath();
    bool checkNetworkAvailable();
    bool isTabletAvailable();
    float densityScale();
    void newsBlast();
    void refreshDCIM(const std::string& path);
    int listAssetFiles(const std::string& path);
    // The same answer, or nothing when no call was made or the listing threw.
    std::optional<int> tryListAssetFiles(const std::string& path);
    void setMultipleTouchEnabled(bool enabled);
    bool isMultipleTouchEnabled();
    std::string getAppVersionString();

    // Runs the rating callback, when one is set, on the calling thread (it stays set).
    void OnRatingResult();

private:
    SystemFunctionManager() = default;
    // False (with the failure line) when no object is cached.
    bool ready(const char* failure) const;

    JavaObjectBridge _java;
    mutable std::mutex _callbackMutex;
    std::function<void()> _ratingCallback;
};
