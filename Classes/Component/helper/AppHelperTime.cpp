// Time, dates, random numbers, delayed calls, the guidance hand and text utilities.
#include "Component/helper/AppHelper.h"

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Converts times to dates, guards stored times against damaged values, decides whether a new day
// has begun, and adds random numbers, delayed calls, a guidance hand and string splitting. Dates
// are computed by hand from milliseconds, with a fixed zone offset. The day check reads a year and
// day of the year from UserDefault and compares them with the clock as day numbers; resetNewDay
// writes them. After isNewDay has returned true, the caller has to call resetNewDay, or the next
// check answers true again.
constexpr const char* kTag = "AppHelper";
constexpr const char* kMinAboveMax = "最小值大于最大值错误";

bool isLeap(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A date format may only hold integer conversions (the six date fields are passed as ints).
bool isIntegerFormat(const std::string& format) {
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        // A doubled percent sign prints itself and takes no argument, so it is not counted.
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::string("-+ #0").find(format[i]) != std::string::npos)
            ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                ++i;
        }
        // Strings, floats, length modifiers, a star width and a lone percent sign at the end are
        // all refused here: "%04d-%02d" passes, "%s" and "%ld" do not.
        if (i >= format.size() || std::string("diuxXo").find(format[i]) == std::string::npos) return false;
        // A seventh conversion would read an argument that was never passed.
        if (++conversions > 6) return false;
    }
    return true;
}

} // namespace

int64_t AppHelper::currentTimeMillis() {
    engine::WallTime t = engine::Clock::getInstance()->wallTime();
    return t.sec * 1000 + t.usec / 1000;
}

std::string AppHelper::currentTimeMillisString() {
    return atos<int64_t>(currentTimeMillis());
}

// Splits the shifted seconds into time of day and whole days, then finds the year and month. It
// expects times from the start of 1970 onwards in the given zone, as the divisions round towards
// zero.
AppHelper::kDate AppHelper::convertToDate(int64_t milliseconds, int zoneHours) {
    kDate date;
    date.milliseconds = milliseconds;
    int64_t s = milliseconds / 1000 + static_cast<int64_t>(zoneHours) * 3600;
    date.second = static_cast<int32_t>(s % 60);
    int64_t minutes = s / 60;
    date.minute = static_cast<int32_t>(minutes % 60);
    int64_t hours = minutes / 60;
    date.hour = static_cast<int32_t>(hours % 24);
    int64_t days = hours / 24;

    // No year is longer than 366 days, so this guess is never too late and the loop only has to
    // step forward. Day 365 starts at 1970, is not below 365 there, and becomes day 0 of 1971.
    int64_t year = days / 366 + 1970;
    int64_t d = 0;
    for (;;) {
        // The day of the year, counted from 0. The 477 takes away the leap days before 1970, so
        // that 1 January 1970 gives 0.
        d = days - ((year - 1970) * 365 + (year - 1) / 4 - (year - 1) / 100 + (year - 1) / 400 - 477);
        if (d < (isLeap(year) ? 366 : 365)) break;
        ++year;
    }
    // The day of the year on which each month starts; entry 0 is a filler so that months index the
    // table directly.
    static const int kLeapStarts[13] = {-1, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    static const int kStarts[13] = {-1, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // Up to day 58, 28 February, both tables give the same result. Day 59 of a leap year is then
    // 29 February, and day 60 is 1 March.
    const int* table = (isLeap(year) && d > 58) ? kLeapStarts : kStarts;
    // Searching from December down, the first start that is not after d belongs to the month.
    for (int m = 12; m >= 1; --m) {
        if (table[m] <= d) {
            date.month = m;
            date.day = static_cast<int32_t>(d - table[m] + 1);
            break;
        }
    }
    date.year = static_cast<int32_t>(year);
    return date;
}

AppHelper::kDate AppHelper::currentTimeDate() {
    // The date is fixed at eight hours ahead of UTC, whatever zone the device uses, while isNewDay
    // goes by the clock's local time.
    return convertToDate(currentTimeMillis(), 8);
}

// The format comes from the caller and goes straight to snprintf, so it is checked first, and a
// refused one gives an empty string. The fields are always passed from year down to second, so a
// format can leave out the last ones but not the first. Results longer than 63 characters are cut.
std::string AppHelper::convertToDateFormat(const kDate& date, const std::string& format) {
    if (!isIntegerFormat(format)) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "date format refused: %s", format.c_str());
        return "";
    }
    char buffer[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(buffer, sizeof buffer, format.c_str(), date.year, date.month, date.day, date.hour,
                  date.minute, date.second);
#pragma GCC diagnostic pop
    return buffer;
}

std::string AppHelper::getCurrentTimeFormat(const std::string& format) {
    return convertToDateFormat(currentTimeDate(), format);
}

// Days since 1 January of year 1, which is itself 0, so the difference of two results is the
// distance in days: 28 February and 1 March 2024 are 2 apart.
int AppHelper::absDay(const kDate& date) {
    int y = date.year - 1;
    int days = y * 365 + y / 4 + y / 400 - y / 100;
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m < date.month && m <= 12; ++m)
        days += (m == 2 && isLeap(date.year)) ? 29 : kLengths[m - 1];
    return days + date.day - 1;
}

namespace {
// Days from 0001-01-01 to the given day of the year.
int64_t dayNumber(int64_t year, int yday) {
    int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + yday;
}
} // namespace

// perSecond is the number of units in a second, 1 for seconds or 1000 for milliseconds, so one
// limit serves both; it must not be zero. Negative values and those past the limit give fallback.
int64_t AppHelper::storedTimeInRange(const char* key, int64_t stored, int64_t fallback, int64_t perSecond) {
    if (stored >= 0 && stored / perSecond <= kLatestStoredSeconds) return stored;
    engine::logMessage(engine::LogLevel::Warn, kTag, "stored %s %lld is out of range; read as %lld", key,
                       static_cast<long long>(stored), static_cast<long long>(fallback));
    return fallback;
}

// Values up to now are kept, and so are those ahead by no more than the limit in whole days, which
// leaves room for a clock that was set back a little. perDay is the number of units in a day and
// must not be zero.
int64_t AppHelper::storedTimeNotFarAhead(const char* key, int64_t stored, int64_t now, int64_t perDay) {
    int64_t ahead = 0;
    if (stored <= now) return stored;
    // A difference too large for 64 bits counts as far ahead.
    if (!__builtin_sub_overflow(stored, now, &ahead) && ahead / perDay <= kStoredAheadLimitDays)
        return stored;
    engine::logMessage(engine::LogLevel::Warn, kTag,
                       "stored %s %lld lies far ahead of the clock (%lld); read as now", key,
                       static_cast<long long>(stored), static_cast<long long>(now));
    return now;
}

bool AppHelper::isNewDay() {
    std::tm local = engine::Clock::getInstance()->localTime(engine::Clock::getInstance()->nowSeconds());
    int year = local.tm_year + 1900;
    int yday = local.tm_yday;
    auto* store = engine::UserDefault::getInstance();
    int storedYear = store->getIntegerForKey("Year", 0);
    int storedDay = store->getIntegerForKey("Day", 0);
    // Missing keys read as 0 and land here through the year, so a first start counts as a new day.
    // The warning is limited to keys that exist, since only then is a stored value out of range.
    if (storedYear < 1 || storedYear > 9999 || storedDay < 0 || storedDay > 365) {
        if (store->hasKey("Year") || store->hasKey("Day"))
            engine::logMessage(engine::LogLevel::Warn, kTag, "stored day %d/%d is out of range; a new day",
                               storedYear, storedDay);
        engine::log("==== New Day !!! ====");
        return true;
    }
    // Comparing day numbers instead of year and day puts 31 December and 1 January one day apart.
    const int64_t today = dayNumber(year, yday);
    const int64_t stored = storedTimeNotFarAhead("Year/Day", dayNumber(storedYear, storedDay), today, 1);
    if (stored == today) {
        engine::log("==== Same day, Same year ====");
        if (dayNumber(storedYear, storedDay) != today) resetNewDay(); // damaged: today from now on
        return false;
    }
    // The clock was set back slightly. Answering false keeps a second new day from being granted
    // when the clock passes the same date again.
    if (today < stored) {
        engine::logMessage(engine::LogLevel::Info, kTag,
                           "the clock is %lld days before the stored day; the stored day's state is kept",
                           static_cast<long long>(stored - today));
        return false;
    }
    engine::log(yday == storedDay ? "==== Same day, New Year, Also a New Day !!! ===="
                                  : "==== New Day !!! ====");
    return true;
}

void AppHelper::resetNewDay() {
    std::tm local = engine::Clock::getInstance()->localTime(engine::Clock::getInstance()->nowSeconds());
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey("Year", local.tm_year + 1900);
    // tm_yday runs from 0 to 365, the range that isNewDay accepts.
    store->setIntegerForKey("Day", local.tm_yday);
    store->flush();
}

int AppHelper::randomI(int min, int max) {
    if (min > max) {
        engine::assertFailed(kMinAboveMax, __FILE__, __func__, __LINE__);
        return min;
    }
    // Both ends are included, so 1 to 6 has a span of 6. It is worked out in 64 bits because the
    // full int range does not fit an int.
    int64_t span = static_cast<int64_t>(max) - min + 1;
    return static_cast<int>(min + lrand48() % span);
}

// Draws a whole number of steps of the last decimal place. For 0.5 to 1.5 with one place, p is 10
// and n is 11, so the drawn 0 to 10 plus 5, divided by 10, gives 0.5 to 1.5 in tenths.
float AppHelper::randomF(float min, float max, int places) {
    if (min > max) {
        engine::assertFailed(kMinAboveMax, __FILE__, __func__, __LINE__);
        return min;
    }
    auto p = static_cast<float>(std::pow(10.0, places));
    double spread = static_cast<double>(max * p) - static_cast<double>(min * p);
    // The negated test also catches NaN, and the upper limit keeps the conversion to int64_t
    // within range.
    if (!(spread >= 0) || spread > 9.0e18) return min;
    int64_t n = static_cast<int64_t>(spread) + 1;
    return static_cast<float>(static_cast<double>(lrand48() % n) + min * p) / p;
}

// p is a fraction, not a percentage: 0.25 succeeds for draws 1 to 25 out of 100, 0 never and 1
// always.
bool AppHelper::percentToDo(float p) {
    long drawn = 1 + lrand48() % 100;
    return static_cast<float>(drawn) <= p * 100;
}

// Has the outline of a UUID, groups of 8, 4, 4, 4 and 12 with hyphens, but is filled with letters
// from a to z and no digits.
std::string AppHelper::randomUUID(bool lowerCase) {
    std::string id(36, '-');
    for (size_t i = 0; i < id.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        id[i] = static_cast<char>((lowerCase ? 'a' : 'A') + lrand48() % 26);
    }
    return id;
}

// A helper node under parent carries the delay and removes itself afterwards, so the call is lost
// if parent is cleaned up first. With neither a parent nor a running scene the id is still
// returned, but callback never runs.
std::string AppHelper::delayInvoked(float delay, const std::function<void()>& callback,
                                    engine::Node* parent) {
    std::string id = randomUUID(false);
    engine::Node* holder = engine::Node::create();
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (!parent) return id;
    parent->addChild(holder);
    holder->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                               engine::CallFunc::create([callback] {
                                                   if (callback) callback();
                                               }),
                                               engine::RemoveSelf::create()));
    return id;
}

void AppHelper::addGuidanceToNode(engine::Node* node, const engine::Vec2& offset) {
    if (!node) return;
    engine::Sprite* hand = engine::Sprite::create(kGuidanceImage);
    if (!hand) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no guidance hand: %s", kGuidanceImage);
        return;
    }
    const engine::Size& size = node->getContentSize();
    const engine::Size& handSize = hand->getContentSize();
    // The hand's upper right corner meets that of the node before offset is added: a 40 by 40 hand
    // on a 200 by 100 node is centred at (180, 80).
    hand->setPosition(size.width - handSize.width * 0.5f + offset.x,
                      size.height - handSize.height * 0.5f + offset.y);
    // removeGuidance finds the hand by this tag.
    hand->setTag(kGuidanceTag);
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(1.0f, 1.2f), engine::ScaleTo::create(1.0f, 1.0f))));
    node->addChild(hand, 100);
}

void AppHelper::removeGuidance(engine::Node* node) {
    if (!node) return;
    if (engine::Node* hand = node->getChildByTag(kGuidanceTag)) hand->removeFromParentAndCleanup(true);
}

std::vector<std::string> AppHelper::split(const std::string& text, const std::string& delimiter) {
    // An empty delimiter matches at every position without moving on, so the loop below would not
    // end.
    if (delimiter.empty()) return {text};
    std::vector<std::string> pieces;
    // The added delimiter closes the last piece. "a,,b" gives "a", "" and "b", and an empty text
    // gives one empty piece.
    std::string work = text + delimiter;
    size_t n = work.size();
    for (size_t i = 0; i < n; ++i) {
        size_t pos = work.find(delimiter, i);
        if (pos < n) {
            pieces.push_back(work.substr(i, pos - i));
            // One less than the next start, because the loop adds one itself.
            i = pos + delimiter.size() - 1;
        }
    }
    return pieces;
}

std::string AppHelper::splitEdges(const std::string& text, const std::string& leftCharacters,
                                  const std::string& right) {
    // leftCharacters is a set, and the last occurrence of any of them counts. "a/b/c.png" with "/"
    // and "." gives "c"; when either edge is missing the result is empty.
    size_t a = text.find_last_of(leftCharacters);
    if (a == std::string::npos) return "";
    size_t b = text.find(right, a + 1);
    if (b == std::string::npos || b <= a) return "";
    if (b < a + right.size()) return "";
    return text.substr(a + 1, b - a - right.size());
}

// Asking uses up the first time: an unknown key reads as true and is stored as false at once, so
// later calls give false, also after a restart.
bool AppHelper::isFirstTimeToDo(const std::string& key) {
    auto* store = engine::UserDefault::getInstance();
    bool first = store->getBoolForKey(key.c_str(), true);
    if (first) {
        store->setBoolForKey(key.c_str(), false);
        store->flush();
    }
    return first;
}
