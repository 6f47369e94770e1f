// Search roots by stored and device language, and the string table.
#include "ShellTest.h"

#include "engine/platform/Application.h"
#include "engine/platform/UserDefault.h"

namespace {

using appFramework::Localization;
using shelltest::ShellTest;

// Checks which resource folders are searched for a stored and a device language, and how the
// string table answers ids. Constructing a Device sets the current language code that plays the
// device's language, while the stored one lies in UserDefault under "languageCode". The root tests
// set both, call clearSearchPath() to work out the roots anew, and compare the file utility's
// paths with the asset root cut off. The table tests call loadResouce() before reading texts.
// Localization and the file utility are singletons, so what a test stores, clears and loads has to
// come in that order.
class Device : public engine::Application {
public:
    explicit Device(const std::string& language) { setCurrentLanguageCode(language); }
    bool applicationDidFinishLaunching() override { return true; }
};

class LocalizationTest : public ShellTest {
protected:
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // The search paths relative to the asset pack.
    static std::vector<std::string> searchPaths() {
        std::string root = engine::FileUtils::getInstance()->getDefaultResourceRootPath();
        std::vector<std::string> relative;
        for (std::string p : engine::FileUtils::getInstance()->getSearchPaths()) {
            // Cuts the root only where the path begins with it; a path outside the pack stays
            // whole and would show up in the comparison.
            if (p.rfind(root, 0) == 0) p = p.substr(root.size());
            // Makes "res-normal/" compare equal to "res-normal". The empty check comes first
            // because back() needs at least one character, and the root itself has become "" here.
            if (!p.empty() && p.back() == '/') p.pop_back();
            relative.push_back(p);
        }
        return relative;
    }
    void writeStrings(const std::string& text) {
        writeText("strings/configs/strings.csv", text);
        // The folder added is the parent of configs, so the table is found under the relative name
        // configs/strings.csv.
        engine::FileUtils::getInstance()->addSearchPath(tempDir() + "/strings", true);
    }
};

struct LanguageCase {
    const char* stored; // "" for nothing stored
    const char* device;
    std::vector<std::string> roots;
    // Read back with "" as the default, so a key that was not written would differ from the "en"
    // or "zh" expected here.
    const char* storedAfter;
    bool chinese;
};

TEST_F(LocalizationTest, RootsFollowTheStoredLanguageElseTheDeviceLanguage) {
    const LanguageCase cases[] = {
        {"", "fr", {"res-normal-en", "res-normal", "fonts"}, "en", false},
        {"", "en", {"res-normal-en", "res-normal", "fonts"}, "en", false},
        {"", "zh", {"res-normal-zh", "res-normal", "fonts"}, "zh", true},
        {"zh", "en", {"res-normal-zh", "res-normal", "fonts"}, "zh", true},
        {"en", "zh", {"res-normal-en", "res-normal", "fonts"}, "en", false},
        // A language the pack has no strings for falls back to English, stored for later starts.
        {"fr", "zh", {"res-normal-en", "res-normal", "fonts"}, "en", false},
        {"aaaaaaaa", "zh", {"res-normal-en", "res-normal", "fonts"}, "en", false},
        // A stored value that is no language code never reaches a folder name.
        {"../../etc", "zh", {"res-normal-zh", "res-normal", "fonts"}, "zh", true},
        {"en/x", "en", {"res-normal-en", "res-normal", "fonts"}, "en", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "', device '" + c.device + "'");
        Device device(c.device);
        // The singleton store keeps what the previous row wrote. Without this, the row with
        // nothing stored and device "zh" would find the "en" that the "fr" row left behind.
        store()->deleteValueForKey("languageCode");
        // An empty string means the key is absent, not that "" is stored under it.
        if (*c.stored) store()->setStringForKey("languageCode", c.stored);
        Localization::getInstance()->clearSearchPath();
        EXPECT_EQ(Localization::getInstance()->getRoots(), c.roots);
        EXPECT_EQ(searchPaths(), c.roots);
        EXPECT_EQ(store()->getStringForKey("languageCode", ""), c.storedAfter);
        EXPECT_EQ(Localization::getInstance()->isChinese(), c.chinese);
        // The next start begins from the same language (it is not replaced by "zh").
        Device other(std::string(c.device) == "zh" ? "en" : "zh");
        Localization::getInstance()->clearSearchPath();
        EXPECT_EQ(Localization::getInstance()->getRoots(), c.roots);
    }
    // The log gathers the messages of all rows, so one check after the loop is enough.
    EXPECT_TRUE(logs().contains("the pack has no strings for language \"fr\"; en is used"));
    EXPECT_TRUE(logs().contains("the pack has no strings for language \"aaaaaaaa\"; en is used"));
}

TEST_F(LocalizationTest, SubFoldersFollowTheRootsAndClearingTwiceGivesTheSameRoots) {
    Device device("en");
    store()->setStringForKey("languageCode", "zh");
    Localization::getInstance()->clearSearchPath();
    // A second clearing must replace the three roots, not append them again.
    Localization::getInstance()->clearSearchPath();
    // Each root is joined with each sub-folder, in root order and then in the order given: 3 roots
    // plus 3 x 2 joined paths make the 9 entries below.
    Localization::getInstance()->setSearchPaths({"/csb", "/content"});
    EXPECT_EQ(searchPaths(),
              (std::vector<std::string>{"res-normal-zh", "res-normal", "fonts", "res-normal-zh/csb",
                                        "res-normal-zh/content", "res-normal/csb", "res-normal/content",
                                        "fonts/csb", "fonts/content"}));
    EXPECT_TRUE(logs().contains("Localization::_initSearchPath() paths = fonts/content"));
    EXPECT_TRUE(logs().contains("Localization::_initSearchPath() pLanuageCode =  zh"));
}

TEST_F(LocalizationTest, TheFirstRowOfAnIdWinsAndAnEmptyIdIsZero) {
    // The rows cover one case each: a repeated id 5, an empty id that reads as 0 and stands before
    // the real 0, an id whose leading digits give 12, and a quoted field with a comma inside.
    writeStrings("id,content\r\n"
                 "5,first\r\n"
                 "5,second\r\n"
                 ",no id\r\n"
                 "0,zero later\r\n"
                 "12abc,leading digits\r\n"
                 "\"7\",\"a, quoted text\"\r\n");
    auto* strings = Localization::getInstance();
    strings->loadResouce();
    EXPECT_EQ(strings->getString(5), "first");
    EXPECT_EQ(strings->getString(0), "no id");
    EXPECT_EQ(strings->getString(12), "leading digits");
    EXPECT_EQ(strings->getString(7), "a, quoted text");
    // Has to come before the lookup of 6, which writes this very message.
    EXPECT_FALSE(logs().contains("can't find string"));
    EXPECT_EQ(strings->getString(6), "");
    EXPECT_TRUE(logs().contains("Localization--> can't find string by id : 6, please check config table."));
}

TEST_F(LocalizationTest, AMissingTableLeavesEveryTextEmpty) {
    // With no search paths and the temporary folder as root, the pack's own table is out of reach.
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(tempDir());
    Localization::getInstance()->loadResouce();
    EXPECT_EQ(Localization::getInstance()->getString(16022), "");
    EXPECT_TRUE(logs().contains("can't find string by id : 16022"));
}

TEST_F(LocalizationTest, ThePackHasTextsInBothLanguages) {
    Device device("en");
    for (auto [language, playerName] : {std::pair{"en", "You"}, std::pair{"zh", "你"}}) {
        store()->setStringForKey("languageCode", language);
        // The roots have to follow the new language before the table is loaded, or the texts of
        // the previous language would be read again.
        Localization::getInstance()->clearSearchPath();
        Localization::getInstance()->loadResouce();
        EXPECT_EQ(Localization::getInstance()->getString(16022), playerName) << language;
        EXPECT_FALSE(Localization::getInstance()->getString(16305).empty()) << language;
    }
    EXPECT_FALSE(logs().contains("can't find string"));
}

} // namespace
