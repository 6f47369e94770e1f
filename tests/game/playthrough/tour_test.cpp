// A tour of the game: a returning player visits every scene, pop-up and page in English and in Chinese, at
// the design size 640 x 960, at the tall 720 x 1280 and at the landscape 1000 x 750. Each place's screenshot
// is kept under the build folder (tour/<language>-<size>/); the run's UI trace (RINK_UI_TRACE) names every
// text drawn and what every touch landed on: each tap must land on the widget its script line aims at
// ("# aim: <name>"), and no text drawn in the English game may hold a CJK character but the sentences the
// game builds in Chinese in any language.
#include "Playthrough.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace playthrough;

// One run of the tour.
struct Tour {
    const char* language;
    int width, height;
    const char* script;
    int frames;
    bool everyPlace; // the map's places too, where the known findings are drawn
};

struct Place {
    int frame;
    const char* name;
};

// A finger put down by the script and the node its line aims at.
struct Aim {
    int line;
    int x, y;
    std::string target;
};

std::vector<Aim> aims(const std::string& scriptFile) {
    std::vector<Aim> out;
    std::ifstream in(scriptFile);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        int frame = 0, id = 0;
        float x = 0, y = 0;
        char kind[16] = {};
        if (std::sscanf(raw.c_str(), "%d %15s %d %f %f", &frame, kind, &id, &x, &y) != 5) continue;
        if (std::string(kind) != "down") continue;
        Aim aim{line, static_cast<int>(x), static_cast<int>(y), ""};
        const size_t at = raw.find("# aim: ");
        if (at != std::string::npos) aim.target = raw.substr(at + 7);
        out.push_back(aim);
    }
    return out;
}

// Code points of a UTF-8 text (bytes that are no valid start read as themselves).
std::vector<uint32_t> codePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// CJK ideographs, their punctuation and the full-width forms.
bool isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

bool holdsCjk(const std::string& text) {
    for (uint32_t cp : codePoints(text))
        if (isCjk(cp)) return true;
    return false;
}

// The sentences the game builds as they stand in every language (the title page's health notice, the
// coin prompts, the guide's competition tip, the result's bonus lines, practice's score and chapter, the
// missions' countdown, the theme switch question, the video and network alerts), as formats: "%d" a
// number, "%s" a text that itself holds no CJK character.
const std::vector<std::string> kSentencesInChinese = {
    "抵制不良游戏,拒绝盗版游戏。注意自我保护,谨防受骗上当。适度游戏益脑,沉迷游戏伤身。合理安排时间,"
    "享受健康生活。",
    "去收集更多的金币",
    "再次点击购买",
    "你需要更多的金币",
    "%s滑冰比赛马上开始了，快去准备吧！",
    "Tips加分：%d",
    "现场发挥加分：%d",
    "得分：%d/100",
    "第%d关",
    "任务刷新时间剩余 : %d 时 %d 分 %d 秒",
    "选择该主题，%s的进度将会被清空，确定继续选择该主题吗？",
    "视频暂时无法播放，请稍后再试！",
    "对不起，网络连接失败，请检查你的网络设置！",
};

bool matchesSentence(const std::string& text, const std::string& format) {
    std::string pattern;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'd' || format[i + 1] == 's')) {
            pattern += format[i + 1] == 'd' ? "(-?[0-9]+)" : "(.*)";
            ++i;
        } else if (std::string("\\^$.|?*+()[]{}").find(format[i]) != std::string::npos) {
            pattern += std::string("\\") + format[i];
        } else {
            pattern += format[i];
        }
    }
    std::smatch m;
    if (!std::regex_match(text, m, std::regex(pattern))) return false;
    for (size_t g = 1; g < m.size(); ++g)
        if (holdsCjk(m[g].str())) return false;
    return true;
}

// What the English game still draws in Chinese: texts (as drawn, each a substring of the trace's text)
// that other work is mending. The list may only shrink.
const std::vector<std::string> kKnownChineseInEnglish = {};

// A tap that does not yet land on what it aims at: the script line's aim and the node it lands on. The
// list may only shrink.
struct KnownMiss {
    const char* script;
    int line;
};
const std::vector<KnownMiss> kKnownMisses = {};

bool knownMiss(const std::string& script, int line) {
    for (const KnownMiss& k : kKnownMisses)
        if (script == k.script && line == k.line) return true;
    return false;
}

std::string unquote(const std::string& traced) {
    std::string out;
    for (size_t i = 0; i < traced.size(); ++i) {
        if (traced[i] == '\\' && i + 1 < traced.size() && traced[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += traced[i];
        }
    }
    return out;
}

// The texts the trace names, each once, in the order first drawn.
std::vector<std::string> textsDrawn(const std::string& log) {
    std::vector<std::string> out;
    for (const std::string& line : linesWith(log, "text \"")) {
        if (line.find("ui-trace") == std::string::npos) continue;
        const size_t open = line.find("text \"") + 6;
        const size_t close = line.rfind("\" by ");
        if (close == std::string::npos || close < open) continue;
        std::string text = unquote(line.substr(open, close - open));
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    return out;
}

// The share of a 24 x 36 grid of samples over the frame that differ between two frames of one size.
double changedFrames(const Shot& a, const Shot& b) {
    const int w = a.image->getWidth(), h = a.image->getHeight();
    size_t differ = 0, all = 0;
    for (int j = 0; j < 36; ++j)
        for (int i = 0; i < 24; ++i, ++all) {
            const int x = (2 * i + 1) * w / 48, y = (2 * j + 1) * h / 72;
            differ += near(a.at(x, y), b.at(x, y)) ? 0 : 1;
        }
    return static_cast<double>(differ) / static_cast<double>(all);
}

const std::string kShotsRoot = RINK_BINARY_DIR "/tour/";

void runTour(const Tour& tour, const std::vector<Place>& places) {
    ASSERT_TRUE(haveGameAndJava());
    TempDir dir;
    const std::string writable = dir.path() + "/w";
    seedReturningPlayer(writable);
    const std::string size = std::to_string(tour.width) + "x" + std::to_string(tour.height);
    const std::string shots = dir.path() + "/shots";
    fs::create_directories(shots);
    const std::string log = shots + "/run.log";
    const std::string script = kScripts + tour.script;
    // Only the places' frames are filled; the others still run every draw call (and trace every text) into
    // the headless view's sink.
    std::string at;
    for (const Place& place : places)
        at += (at.empty() ? "" : ",") + std::to_string(place.frame);
    const std::string cmd = "RINK_UI_TRACE=1 " + kProgram + " --headless --draw-shots-only --frames " +
                            std::to_string(tour.frames) + " --size " + size + " --language " + tour.language +
                            " --writable-dir " + writable + " --script " + script + " --screenshot-at " + at +
                            " " + shots + " 2>" + log;
    PlayRun run;
    static_cast<enginetest::HostRun&>(run) = enginetest::runLogged(cmd, log);
    run.shots = shots;
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.logHas("ran " + std::to_string(tour.frames) + " frames"));
    EXPECT_FALSE(run.logHas("Assert failed")) << run.log;
    EXPECT_FALSE(run.logHas("could not be built")) << run.log;
    EXPECT_TRUE(run.logHas(std::string("pLanuageCode =  ") + tour.language)) << "the game's language";

    // Every place: its screenshot is kept, has the frame's size, is drawn and is not the place before it.
    const std::string kept = kShotsRoot + tour.language + "-" + size;
    fs::remove_all(kept);
    fs::create_directories(kept);
    std::unique_ptr<Shot> previous;
    int n = 0;
    for (const Place& place : places) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", place.frame);
        char keep[160];
        std::snprintf(keep, sizeof keep, "/%02d-%s.png", ++n, place.name);
        std::string kept_name = keep;
        std::replace(kept_name.begin(), kept_name.end(), ' ', '-');
        std::error_code ec;
        fs::copy_file(shots + name, kept + kept_name, fs::copy_options::overwrite_existing, ec);
        EXPECT_FALSE(ec) << place.name << " at " << place.frame;
        std::unique_ptr<Shot> s = shot(run, place.frame);
        ASSERT_TRUE(s->image) << place.name << " at " << place.frame;
        ASSERT_EQ(s->image->getWidth(), tour.width);
        ASSERT_EQ(s->image->getHeight(), tour.height);
        if (previous) {
            EXPECT_GT(changedFrames(*previous, *s), 0.05) << place.name << " looks like the place before it";
        }
        previous = std::move(s);
    }

    // Every finger the script puts down lands on the node its line aims at.
    const std::vector<std::string> touches = linesWith(run.log, "ui-trace: touch ");
    size_t next = 0;
    for (const Aim& aim : aims(script)) {
        ASSERT_FALSE(aim.target.empty()) << tour.script << ":" << aim.line << " aims at nothing";
        char head[64];
        std::snprintf(head, sizeof head, " down at (%d, %d) on ", aim.x, aim.y);
        size_t found = next;
        while (found < touches.size() && touches[found].find(head) == std::string::npos)
            ++found;
        if (found == touches.size()) {
            ADD_FAILURE() << tour.script << ":" << aim.line << " reached no node (under a card?)";
            continue;
        }
        next = found + 1;
        const std::string& line = touches[found];
        std::string first = line.substr(line.find(head) + std::strlen(head));
        first = first.substr(0, first.find("; then "));
        const bool hit = first.find(aim.target) != std::string::npos;
        if (knownMiss(tour.script, aim.line)) {
            EXPECT_FALSE(hit) << tour.script << ":" << aim.line << " lands now: take it off the known misses";
        } else {
            EXPECT_TRUE(hit) << tour.script << ":" << aim.line << " aims at " << aim.target << ", lands on "
                             << first;
        }
    }

    // The English game draws no CJK character but in the sentences it builds in Chinese.
    const std::vector<std::string> texts = textsDrawn(run.log);
    EXPECT_GT(texts.size(), 20u) << "the trace names the texts drawn";
    if (std::string(tour.language) != "en") return;
    std::vector<bool> knownSeen(kKnownChineseInEnglish.size(), false);
    for (const std::string& text : texts) {
        if (!holdsCjk(text)) continue;
        bool quoted = false;
        for (const std::string& sentence : kSentencesInChinese)
            quoted = quoted || matchesSentence(text, sentence);
        if (quoted) continue;
        bool known = false;
        for (size_t k = 0; k < kKnownChineseInEnglish.size(); ++k)
            if (text.find(kKnownChineseInEnglish[k]) != std::string::npos) known = knownSeen[k] = true;
        EXPECT_TRUE(known) << "Chinese in the English game: \"" << text << "\"";
    }
    for (size_t k = 0; k < kKnownChineseInEnglish.size() && tour.everyPlace; ++k)
        EXPECT_TRUE(knownSeen[k]) << "\"" << kKnownChineseInEnglish[k]
                                  << "\" is no longer drawn: take it off the known findings";
}

TEST(Tour, TheSentencesBuiltInChineseAreToldFromChineseTexts) {
    struct Case {
        const char* text;
        bool quoted;
    };
    const Case cases[] = {
        {"Tips加分：20", true},
        {"Tips加分：", false},
        {"Tips加分：二十", false},
        {"第12关", true},
        {"第一关", false},
        {"得分：35/100", true},
        {"Snowflake Festival滑冰比赛马上开始了，快去准备吧！", true},
        {"雪花节滑冰比赛马上开始了，快去准备吧！", false},
        {"任务刷新时间剩余 : 3 时 12 分 9 秒", true},
        {"现场发挥加分", false},
        {"商店", false},
    };
    for (const Case& c : cases) {
        bool quoted = false;
        for (const std::string& sentence : kSentencesInChinese)
            quoted = quoted || matchesSentence(c.text, sentence);
        EXPECT_EQ(quoted, c.quoted) << c.text;
        EXPECT_TRUE(holdsCjk(c.text)) << c.text;
    }
    EXPECT_FALSE(holdsCjk("Snowflake Festival: 20/30 — café"));
    EXPECT_TRUE(holdsCjk("Free store（免费）"));
}

} // namespace

namespace {

constexpr int kTourFrames = 10200;

// The places of the tour at 640 x 960 and the frames they are on screen at.
const std::vector<Place> kPlaces640x960 = {
    {180, "title page"},
    {330, "title settings"},
    {870, "seven-day bonus"},
    {960, "bonus taken"},
    {1050, "theme tip"},
    {1170, "rating prompt"},
    {1260, "map"},
    {1410, "fortune wheel"},
    {1710, "free store"},
    {2010, "daily missions"},
    {2310, "map settings"},
    {2610, "seven-day bonus again"},
    {2880, "theme tip again"},
    {3480, "make-up"},
    {4560, "competition themes"},
    {5700, "wardrobe"},
    {6900, "practice chapters"},
    {8100, "spa"},
    {9600, "nail salon"},
    {9870, "loading page"},
    {10170, "map at the end"},
};

// The title page and the map's pop-ups and bar at 1000 x 750 and the frames they are on screen at.
constexpr int kTour1000x750Frames = 3100;
const std::vector<Place> kPlaces1000x750 = {
    {180, "title page"},
    {330, "title settings"},
    {870, "seven-day bonus"},
    {960, "bonus taken"},
    {1050, "theme tip"},
    {1170, "rating prompt"},
    {1260, "map"},
    {1410, "fortune wheel"},
    {1710, "free store"},
    {2010, "daily missions"},
    {2310, "map settings"},
    {2610, "seven-day bonus again"},
    {2880, "theme tip again"},
    {3090, "map at the end"},
};

TEST(Tour, EnglishAt1000x750) {
    runTour({"en", 1000, 750, "tour_1000x750.txt", kTour1000x750Frames, false}, kPlaces1000x750);
}

TEST(Tour, ChineseAt1000x750) {
    runTour({"zh", 1000, 750, "tour_1000x750.txt", kTour1000x750Frames, false}, kPlaces1000x750);
}

// A tall phone: the tour at 640 x 960 with its taps where the screen puts the widgets, its places on screen
// at the same frames.
TEST(Tour, EnglishAt720x1280) {
    runTour({"en", 720, 1280, "tour_720x1280.txt", kTourFrames, true}, kPlaces640x960);
}

TEST(Tour, ChineseAt720x1280) {
    runTour({"zh", 720, 1280, "tour_720x1280.txt", kTourFrames, true}, kPlaces640x960);
}

TEST(Tour, EnglishAt640x960) {
    runTour({"en", 640, 960, "tour_640x960.txt", kTourFrames, true}, kPlaces640x960);
}

TEST(Tour, ChineseAt640x960) {
    runTour({"zh", 640, 960, "tour_640x960.txt", kTourFrames, true}, kPlaces640x960);
}

} // namespace
