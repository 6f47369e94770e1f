#pragma once

#include <functional>
#include <string>

namespace engine {
class Image;
}

enum NewsBlastMode { kNewsBlastModeDefault = 0 };

// Stateless facade over SystemFunctionManager, made for each use. Engine thread only.
class XNSystemFunction {
public:
    virtual ~XNSystemFunction() = default;
    virtual void sendEmail(const char* subject, const char* body);
    virtual void sendEmailAndFilePic(const char* a, const char* b, const char* c);
    virtual void popAlertDialog(const std::string& message, const std::string& second);
    // True when the bridge is not attached, so a missing Java part never blocks reward offers.
    virtual bool checkNetworkAvailable();
    virtual bool isTablet();
    // Saves the image as PNG to "<SD-card path>/<folder>/<milliseconds>.png", remembers the path under
    // "ShareAndroid" and has the gallery index it; the callback hears whether the file was written.
    // Without an SD-card path nothing is written and the callback hears false.
    virtual void saveToAlbum(engine::Image* image, std::function<void(bool)> callback,
                             const std::string& folder);
    virtual int listAssetFiles(const std::string& path);
    virtual void showMoreGame();
    virtual void showPrivacy();
    virtual void showOfficalWebsite();
    virtual void showNewsBlast(NewsBlastMode mode);
    virtual void makeToast(const char* text);
    virtual void refreshDCIM(const std::string& path);
    virtual void rateUs();
    virtual void goToStoreAndRateUs();
    virtual void rating();
    virtual void go2MarketDetail(std::function<void()> callback);
    virtual void contactUs();
    virtual float densityScale();
    virtual void setMultipleTouchEnabled(bool enabled);
    virtual bool isMultipleTouchEnabled();
    virtual std::string getAppVersionString();
    std::string getSDCardPath();
};
