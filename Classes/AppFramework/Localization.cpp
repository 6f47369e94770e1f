/*
 * Chooses the asset folders from screen size and language, hands them to the engine and serves
 * display texts from a table. Construction builds the roots first and loads the texts second; the
 * layout reader then fetches its texts from the same map. The language comes from the store, where
 * a corrected choice is written back. Sub-folders are added in a separate step, which needs the
 * finished roots.
 */
#include "AppFramework/Localization.h"

#include "AppFramework/ScreenFit.h"
#include "utils/CSVParse.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/LayoutReader.h"

#include <cstdlib>

namespace appFramework {

namespace {
constexpr const char* kTag = "Localization";
constexpr const char* kLanguageKey = "languageCode";
constexpr const char* kStringTable = "configs/strings.csv";
constexpr const char* kFallbackLanguage = "en";

// Two to eight ASCII letters ("en", "zh").
bool isLanguageCode(const std::string& code) {
    if (code.size() < 2 || code.size() > 8) return false;
    for (char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}
} // namespace

Localization::Localization() : _root("res"), _defaultPath("res-normal") {
    initSearchPath();
    // Needs the search paths set just before, since the table's name leaves out the language
    // folder it lies in.
    loadResouce();
    // Layouts name their texts by the ids of this table.
    engine::studio::LayoutReader::getInstance()->setTextSource([this](int id) {
        // An unknown id gives an empty text without the log line that getString writes.
        auto it = _strings.find(id);
        return it != _strings.end() ? it->second : std::string();
    });
}

Localization::~Localization() {
    // The text source captured this object, so it must not stay behind when the object goes.
    engine::studio::LayoutReader::getInstance()->setTextSource(nullptr);
}

void Localization::initSearchPath() {
    engine::Size frame;
    if (auto* view = engine::Director::getInstance()->getOpenGLView()) frame = view->getFrameSize();

    std::string hdRoot, hdNormal;
    if ((frame.width >= 2048 || frame.height >= 2048) && RESOLUTION_TYPE == 1) {
        _root += "-hd";
        // Saved before the language is appended. For zh the high-definition roots become
        // res-hd-zh, res-hd, res-normal-zh, res-normal, fonts; the others are res-normal-zh,
        // res-normal, fonts.
        hdRoot = _root;
        hdNormal = _defaultPath;
    } else {
        _root += "-normal";
    }

    auto* store = engine::UserDefault::getInstance();
    std::string lang = store->getStringForKey(kLanguageKey, "");
    if (!isLanguageCode(lang)) {
        // The code becomes part of folder names: anything but a plain code is replaced.
        if (!lang.empty())
            engine::logMessage(engine::LogLevel::Warn, kTag, "stored language \"%s\" is no language code",
                               lang.c_str());
        if (auto* app = engine::Application::getInstance()) lang = app->getCurrentLanguageCode();
        // Also catches a rejected stored value that is still in lang when there is no application
        // to ask.
        if (lang != "en" && lang != "zh") lang = "en";
        // The chosen language is what later starts begin from (a settings switch overwrites it).
        store->setStringForKey(kLanguageKey, lang);
        store->flush();
    }
    // A language the pack has no strings for would blank every text: English instead, for later starts too.
    auto* files = engine::FileUtils::getInstance();
    // Asked with the full folder name, as the new roots are not set yet. English is not checked,
    // there being nothing further to fall back to.
    if (lang != kFallbackLanguage && !files->isFileExist(_defaultPath + "-" + lang + "/" + kStringTable)) {
        engine::logMessage(engine::LogLevel::Warn, kTag,
                           "the pack has no strings for language \"%s\"; %s is used", lang.c_str(),
                           kFallbackLanguage);
        lang = kFallbackLanguage;
        store->setStringForKey(kLanguageKey, lang);
        store->flush();
    }
    engine::logMessage(engine::LogLevel::Debug, kTag, "Localization::_initSearchPath() pLanuageCode =  %s",
                       lang.c_str());

    if (!lang.empty()) {
        _root += "-" + lang;
        _roots.push_back(_root);
    }
    if (!hdNormal.empty()) hdNormal += "-" + lang;
    engine::logMessage(engine::LogLevel::Debug, kTag, "Localization::_initSearchPath() searchPath =  %s",
                       _root.c_str());
    if (!hdRoot.empty()) {
        engine::logMessage(engine::LogLevel::Debug, kTag,
                           "Localization::_initSearchPath() hdDefaultLanuagePath = %s", hdRoot.c_str());
        _roots.push_back(hdRoot);
    }
    if (!hdNormal.empty()) {
        engine::logMessage(engine::LogLevel::Debug, kTag,
                           "Localization::_initSearchPath() normalSpecialLanguagePath = %s",
                           hdNormal.c_str());
        _roots.push_back(hdNormal);
    }
    engine::logMessage(engine::LogLevel::Debug, kTag, "Localization::_initSearchPath() m_sDefaultPath = %s",
                       _defaultPath.c_str());
    _roots.push_back(_defaultPath);
    _roots.push_back("fonts");
    engine::FileUtils::getInstance()->setSearchPaths(_roots);
}

void Localization::setSearchPaths(const std::vector<std::string>& subFolders) {
    auto* files = engine::FileUtils::getInstance();
    for (const auto& root : _roots) {
        for (const auto& sub : subFolders) {
            // No separator is added, so a sub-folder must bring its own slash: res-normal-en and
            // /csb give res-normal-en/csb.
            std::string path = root + sub;
            engine::logMessage(engine::LogLevel::Debug, kTag, "Localization::_initSearchPath() paths = %s",
                               path.c_str());
            files->addSearchPath(path);
        }
    }
}

void Localization::clearSearchPath() {
    engine::FileUtils::getInstance()->setSearchPaths({});
    // initSearchPath appends to these members, so without the reset the root would grow to
    // res-normal-en-normal-en. Sub-folders given to setSearchPaths are dropped as well and must be
    // added again.
    _root = "res";
    _defaultPath = "res-normal";
    _roots.clear();
    initSearchPath();
}

void Localization::loadResouce() {
    // Cleared before the table is opened, so a failed load leaves no texts. Row 0, the column
    // heads, is skipped below.
    _strings.clear();
    CSVParse* table = CSVParse::create(kStringTable, false);
    if (!table) return;
    for (unsigned r = 1; r < table->getRows(); ++r) {
        auto id = static_cast<int32_t>(std::strtol(table->getDatas(r, "id"), nullptr, 10));
        _strings.emplace(id, table->getDatas(r, "content"));
    }
}

// The reference points into the table and is valid until loadResouce clears it; a missing id
// yields one shared empty text.
const std::string& Localization::getString(int32_t id) const {
    static const std::string kEmpty;
    auto it = _strings.find(id);
    if (it != _strings.end()) return it->second;
    engine::logMessage(engine::LogLevel::Warn, kTag,
                       "Localization--> can't find string by id : %d, please check config table.", id);
    return kEmpty;
}

// Asks the store, not the roots, so a language stored later counts here before the folders are
// rebuilt.
bool Localization::isChinese() const {
    return engine::UserDefault::getInstance()->getStringForKey(kLanguageKey, "") == "zh";
}

} // namespace appFramework
