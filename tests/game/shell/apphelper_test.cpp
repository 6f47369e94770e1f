// The general helper: touch binding, screen lock, layouts, time and dates, random numbers, text utilities,
// tips, guidance, margins, geometry and captures.
#include "ShellTest.h"

#include "Component/helper/AppHelper.h"

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

using shelltest::ShellTest;
using Params = AppHelper::_EventParams;

// Fixture for the AppHelper tests. Its helpers put a touch-bound node into the running scene and
// send whole finger gestures through the view, so the tests check what a binding reports by
// comparing lists of event types: 0 began, 1 moved, 2 ended, 3 cancelled.
class AppHelperTest : public ShellTest {
protected:
    // A 100 x 100 node at (100, 100) whose binding records the event types.
    engine::Node* boundNode(std::vector<int>* seen, const engine::Vec2& at = {100, 100},
                            bool movable = false) {
        auto* node = engine::Node::create();
        node->setContentSize(engine::Size(100, 100));
        node->setPosition(at);
        scene()->addChild(node);
        // The binding keeps the raw pointer `seen`, so the vector must live at least as long as
        // the test goes on sending touches. The final true makes the node swallow the touches it
        // takes, which the hidden-node test relies on.
        AppHelper::setNodeEvent(
            node, movable, [seen](const Params& e) { seen->push_back(e.type); }, true);
        return node;
    }
    // Sends one whole touch: began at `from`, one moved event for each entry, then ended at the
    // last place. The entries are horizontal differences that add up, so {3, 30, -8} from x = 120
    // moves to 123, 153 and 145. The parameter hides the fixture's steps(), and no frame runs in
    // between.
    void drag(int finger, engine::Vec2 from, const std::vector<float>& steps) {
        glView()->touchBeganAt(finger, from);
        for (float dx : steps) {
            from.x += dx;
            glView()->touchMovedAt(finger, from);
        }
        glView()->touchEndedAt(finger, from);
    }
};

// One gesture and the event types it must produce. `moves` holds the x difference of each moved
// event; a `seen` list that stops at 1 means the end of the touch was not reported.
struct DragCase {
    std::vector<float> moves;
    std::vector<int> seen;
};

TEST_F(AppHelperTest, ATouchThatMovedMoreThanFivePointsInOneEventEndsSilently) {
    // The limit applies to a single event, not to the whole path, and in both directions: four
    // moves of 5 add up to 20 points and still report the end (2), while one move of 6, -6 or 5.5
    // drops it. The move itself is reported in each case.
    const DragCase cases[] = {
        {{}, {0, 2}}, {{6}, {0, 1}}, {{-6}, {0, 1}}, {{5, 5, 5, 5}, {0, 1, 1, 1, 1, 2}}, {{5.5f}, {0, 1}},
    };
    std::vector<int> seen;
    boundNode(&seen);
    steps(1);
    for (const auto& c : cases) {
        seen.clear();
        drag(1, {120, 120}, c.moves);
        EXPECT_EQ(seen, c.seen) << c.moves.size();
    }
    seen.clear();
    // A cancelled touch reports 3 in place of 2, so a handler that cleans up on the end must
    // handle both.
    glView()->touchBeganAt(1, {120, 120});
    glView()->touchCancelledAt(1, {120, 120});
    EXPECT_EQ(seen, (std::vector<int>{0, 3}));
    seen.clear();
    tap(10, 10); // outside
    EXPECT_TRUE(seen.empty());
}

TEST_F(AppHelperTest, TheMovedFlagIsSharedByEveryBinding) {
    std::vector<int> a, b;
    boundNode(&a, {100, 100});
    boundNode(&b, {400, 400});
    steps(1);
    // Finger 1 moves 20 points in one event, which alone would silence its end. The flag lives on
    // the AppHelper singleton, not on the node, so finger 2 touching the other node resets it and
    // the end of finger 1 is reported after all.
    glView()->touchBeganAt(1, {120, 120});
    glView()->touchMovedAt(1, {140, 120});
    EXPECT_TRUE(AppHelper::getInstance()->isTouchMoved());
    glView()->touchBeganAt(2, {420, 420}); // clears the flag of the first finger's drag
    glView()->touchEndedAt(1, {140, 120});
    glView()->touchEndedAt(2, {420, 420});
    EXPECT_EQ(a, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(b, (std::vector<int>{0, 2}));
}

TEST_F(AppHelperTest, AMovableNodeFollowsTheFinger) {
    std::vector<int> seen;
    engine::Node* node = boundNode(&seen, {100, 100}, true);
    steps(1);
    // The node moves by each difference, the big one included: 100 + 3 + 30 - 8 = 125. Exceeding
    // five points silences the end but does not stop the following.
    drag(1, {120, 120}, {3, 30, -8});
    EXPECT_EQ(node->getPosition(), engine::Vec2(125, 100));
}

TEST_F(AppHelperTest, HiddenNodesLetTouchesThrough) {
    std::vector<int> under, over;
    boundNode(&under, {100, 100});
    auto* parent = engine::Node::create();
    scene()->addChild(parent);
    engine::Node* top = boundNode(&over, {100, 100});
    // Moving the node under another parent needs a reference of its own: removeFromParent() drops
    // the scene's, which could destroy the node before addChild() takes a new one. The release()
    // afterwards gives back just this extra reference.
    top->retain();
    top->removeFromParent();
    parent->addChild(top);
    top->release();
    steps(1);
    tap(150, 150);
    EXPECT_TRUE(under.empty()) << "the top node swallows";
    // Hiding the parent must count as much as hiding the node itself. Of the three taps, the first
    // goes to `over`, the second (parent hidden) and the third (node hidden) to `under`, hence two
    // began/ended pairs below and one above.
    parent->setVisible(false);
    tap(150, 150);
    top->setVisible(false);
    parent->setVisible(true);
    tap(150, 150);
    EXPECT_EQ(under, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_EQ(over, (std::vector<int>{0, 2}));
}

TEST_F(AppHelperTest, LockScreenSwallowsEveryTouchUntilUnlocked) {
    std::vector<int> seen;
    boundNode(&seen);
    steps(1);
    // Locking twice must leave a single lock node, which is found by its tag among the children of
    // the running scene; a null argument therefore means that scene. Its z order of 65534 puts it
    // above ordinary content.
    AppHelper::lockScreen(nullptr);
    AppHelper::lockScreen(nullptr);
    int locks = 0;
    for (engine::Node* child : scene()->getChildren())
        if (child->getTag() == AppHelper::kLockScreenTag) ++locks;
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(scene()->getChildByTag(AppHelper::kLockScreenTag)->getLocalZOrder(), 65534);
    steps(1);
    tap(150, 150);
    EXPECT_TRUE(seen.empty());
    AppHelper::unlockScreen(nullptr);
    // Unlocking when no lock is left must do no harm, so callers need not track whether they still
    // hold one.
    AppHelper::unlockScreen(nullptr);
    steps(1);
    tap(150, 150);
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
}

TEST_F(AppHelperTest, LoadRunCSBActionCallsBackOnceAtTheFirstEnd) {
    // The file goes into the test's directory, which is searched first. It describes a box moving
    // 10 points over frames 0 to 10, with that range named "go".
    writeText("anim.csb",
              R"({"root": {"kind": "Node", "name": "anim", "children": [{"kind": "Node", "name": "box",
        "frames": {"position": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [10, 0]}]}}]},
        "animation": {"list": [{"name": "go", "start": 0, "end": 10}]}})");
    for (bool loop : {false, true}) {
        int calls = 0;
        engine::studio::Timeline* seenTimeline = nullptr;
        engine::Node* node = AppHelper::loadRunCSBAction("anim.csb", "go", loop,
                                                         [&](engine::Node*, engine::studio::Timeline* t) {
                                                             ++calls;
                                                             seenTimeline = t;
                                                         });
        ASSERT_NE(node, nullptr);
        scene()->addChild(node);
        // Sixty frames run well past the ten of the animation. The callback must still have come
        // just once when looping, and only the looping timeline may still be playing.
        steps(60);
        EXPECT_EQ(calls, 1) << loop;
        ASSERT_NE(seenTimeline, nullptr);
        EXPECT_EQ(seenTimeline->isPlaying(), loop);
        // The callback captures this pass's locals by reference, so the node must leave the scene
        // before they go out of scope; a looping timeline would otherwise go on running.
        node->removeFromParent();
    }
    EXPECT_EQ(AppHelper::loadCSB("no_such.csb", ""), nullptr);
}

TEST_F(AppHelperTest, RandomNumbersStayInTheirRange) {
    // A fixed seed makes the draws repeatable, so the checks on sets and frequencies below give
    // the same result on each run.
    srand48(7);
    std::set<int> ints;
    std::set<float> small;
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(AppHelper::randomI(3, 3), 3);
        ints.insert(AppHelper::randomI(0, 1));
        float f = AppHelper::randomF(-100, 100, 2);
        EXPECT_GE(f, -100.0f);
        EXPECT_LE(f, 100.0f);
        EXPECT_NEAR(f * 100, std::round(f * 100), 0.01) << "steps of 0.01";
        // The third argument is the number of decimals. With 0 the results are whole numbers and
        // both ends can occur: 2, 3, 4 and 5.
        small.insert(AppHelper::randomF(2, 5, 0));
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1}));
    EXPECT_EQ(small, (std::set<float>{2, 3, 4, 5}));
    // With the bounds the wrong way round the first argument is returned and an assertion is
    // logged; the two calls here account for the count of 2.
    EXPECT_EQ(AppHelper::randomI(5, 1), 5);
    EXPECT_EQ(AppHelper::randomF(5, 1, 2), 5.0f);
    EXPECT_EQ(logs().count("Assert failed: 最小值大于最大值错误"), 2u);
    int yes = 0;
    for (int i = 0; i < 1000; ++i)
        yes += AppHelper::percentToDo(0.3f);
    // The spread of 1000 draws at 0.3 is about sqrt(1000 x 0.3 x 0.7) = 14.5, so a tolerance of 60
    // is some four standard deviations.
    EXPECT_NEAR(yes, 300, 60);
    EXPECT_FALSE(AppHelper::percentToDo(0));
    EXPECT_TRUE(AppHelper::percentToDo(1));
}

TEST_F(AppHelperTest, RandomIdentifiersHaveTheUuidShape) {
    for (bool lower : {true, false}) {
        std::string id = AppHelper::randomUUID(lower);
        // The layout is 8-4-4-4-12 characters with four hyphens, 36 in total. The other places
        // hold letters from the whole alphabet and no digits, so the result has the shape of a
        // UUID but is not a hexadecimal one.
        ASSERT_EQ(id.size(), 36u);
        for (size_t i = 0; i < id.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23)
                EXPECT_EQ(id[i], '-');
            else
                EXPECT_TRUE(lower ? (id[i] >= 'a' && id[i] <= 'z') : (id[i] >= 'A' && id[i] <= 'Z')) << id;
        }
    }
}

// `zone` is a number of hours added to UTC before the date is split up, so the same moment can
// fall in different years: 1767225600000 is 2026-01-01 08:00 at +8 and 2025-12-31 16:00 at -8.
struct DateCase {
    int64_t ms;
    int zone;
    const char* expected; // worked out by hand
};

TEST_F(AppHelperTest, DatesFromMilliseconds) {
    const DateCase cases[] = {
        {0, 8, "1970-01-01 08:00:00"},
        {1709208000000, 0, "2024-02-29 12:00:00"},
        {1709251200000, 0, "2024-03-01 00:00:00"},
        {1704067199999, 0, "2023-12-31 23:59:59"}, // the last millisecond of 2023
        {1767225600000, 8, "2026-01-01 08:00:00"},
        {1767225600000, -8, "2025-12-31 16:00:00"},
        {951782400000, 0, "2000-02-29 00:00:00"},
    };
    for (const auto& c : cases) {
        // The fields are compared directly and again through convertToDateFormat(), which
        // separates a wrong conversion from a wrong format. `milliseconds` must keep the value
        // passed in, not one shifted by the zone.
        AppHelper::kDate d = AppHelper::convertToDate(c.ms, c.zone);
        char text[32];
        snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                 d.second);
        EXPECT_STREQ(text, c.expected) << c.ms << " ms, zone " << c.zone;
        EXPECT_EQ(AppHelper::convertToDateFormat(d, "%04d-%02d-%02d %02d:%02d:%02d"), c.expected);
        EXPECT_EQ(d.milliseconds, c.ms);
    }
    // absDay() numbers the days from 1 January of year 1, which is day 0. The differences check
    // leap years: 28 February to 1 March is two days in 2024 and one in 2023.
    EXPECT_EQ(AppHelper::absDay({1, 1, 1}), 0);
    EXPECT_EQ(AppHelper::absDay({1, 1, 2}), 1);
    EXPECT_EQ(AppHelper::absDay({2024, 3, 1}) - AppHelper::absDay({2024, 2, 28}), 2);
    EXPECT_EQ(AppHelper::absDay({2023, 3, 1}) - AppHelper::absDay({2023, 2, 28}), 1);
}

TEST_F(AppHelperTest, DateFormatsAreBoundedAndTakeIntegersOnly) {
    AppHelper::kDate d{2026, 1, 2, 3, 4, 5};
    // The six fields are handed to the format in order, year to second. A format may use fewer of
    // them, as the next check does with the year alone.
    EXPECT_EQ(AppHelper::convertToDateFormat(d, "%d/%d/%d %d:%d:%d"), "2026/1/2 3:4:5");
    EXPECT_EQ(AppHelper::convertToDateFormat(d, "100%% %d"), "100% 2026");
    // The result is cut at 63 characters. A conversion that is not an integer, or a seventh one
    // with no field behind it, gives an empty string.
    EXPECT_EQ(AppHelper::convertToDateFormat(d, std::string(80, 'x')).size(), 63u);
    EXPECT_EQ(AppHelper::convertToDateFormat(d, "%s"), "");
    EXPECT_EQ(AppHelper::convertToDateFormat(d, "%d%d%d%d%d%d%d"), "");
    // Setting the clock makes the current time a known value. The formatted time is moved to UTC +
    // 8, so the hour reads 08, while the millisecond string stays the plain UTC count.
    engine::Clock::getInstance()->setWallTime(kStartTime, 0);
    EXPECT_EQ(AppHelper::getCurrentTimeFormat("%04d%02d%02d%02d"), "2026010108") << "UTC + 8 hours";
    EXPECT_EQ(AppHelper::currentTimeMillisString(), std::to_string(kStartTime * 1000));
}

// A stored date, today's date and the expected answer. Days are counted from 0 as in tm_yday, so
// 365 is 31 December of a leap year.
struct DayCase {
    int storedYear, storedDay; // -1: nothing stored
    int year, yday;
    bool newDay;
};

TEST_F(AppHelperTest, NewDayAgainstTheStoredYearAndDay) {
    const DayCase cases[] = {
        {2025, 100, 2025, 100, false},
        {2025, 100, 2026, 100, true},
        {2025, 100, 2025, 101, true},
        {-1, -1, 2026, 0, true},
        {-1, -1, 2026, 5, true},
        // A day before the stored one (the clock moved back) is not new, a year back neither.
        {2025, 100, 2025, 99, false},
        {2025, 100, 2024, 100, false},
        {2025, 0, 2024, 365, false},
        // The first day of a year after the last of the year before.
        {2024, 365, 2025, 0, true},
        // Out of range: as if never stored.
        {2025, -3, 2025, 10, true},
        {2025, 366, 2025, 10, true},
        {0, 5, 2025, 10, true},
        {99999, 5, 2025, 10, true},
        // 290 days back is still a clock moved back; more than 400 days ahead is damaged, read as today.
        {2025, 300, 2025, 10, false},
        {2027, 100, 2025, 100, false},
    };
    auto* store = engine::UserDefault::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.yday));
        // resetNewDay() at the end of each pass writes both keys, so they are removed first;
        // otherwise the "nothing stored" rows would see the date of the row before.
        store->deleteValueForKey("Year");
        store->deleteValueForKey("Day");
        if (c.storedYear >= 0) {
            store->setIntegerForKey("Year", c.storedYear);
            store->setIntegerForKey("Day", c.storedDay);
        }
        std::tm local{};
        // tm_year counts from 1900 and tm_mday from 1, so day 100 of 2025 is entered as 101
        // January, which becomes 11 April.
        local.tm_year = c.year - 1900;
        local.tm_mday = 1 + c.yday; // days past the end of January roll over into the following months
        local.tm_mon = 0;
        local.tm_hour = 12;
        int64_t seconds = engine::Clock::getInstance()->fromLocalTime(local);
        engine::Clock::getInstance()->setWallTime(seconds, 0);
        // Makes sure the rolled-over date really is the wanted day of the year before isNewDay()
        // is judged by it.
        ASSERT_EQ(engine::Clock::getInstance()->localTime(seconds).tm_yday, c.yday);
        EXPECT_EQ(AppHelper::isNewDay(), c.newDay);
        // Resetting stores today even when the stored date was later or damaged, so directly
        // afterwards the day is no longer new in any of the cases.
        AppHelper::resetNewDay();
        EXPECT_EQ(store->getIntegerForKey("Year", 0), c.year);
        EXPECT_EQ(store->getIntegerForKey("Day", 0), c.yday);
        EXPECT_FALSE(AppHelper::isNewDay());
    }
}

// A text, its delimiter and the pieces expected in order. N delimiters give N + 1 pieces, so
// "a--b--" ends with an empty one, and an empty text is one empty piece. An empty delimiter leaves
// the text whole.
struct SplitCase {
    const char* text;
    const char* delimiter;
    std::vector<std::string> pieces;
};

TEST_F(AppHelperTest, SplitKeepsEmptyPieces) {
    const SplitCase cases[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}}, {"", ",", {""}},      {"abc", ",", {"abc"}},
        {"a--b--", "--", {"a", "b", ""}},     {"a,b", "", {"a,b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppHelper::split(c.text, c.delimiter), c.pieces) << c.text;
    // The second argument is a set of characters, not a string: the piece starts after the last
    // '/' or '_' and runs to the '.', giving "12". It is empty when the start character is absent,
    // or when the end character comes only before it, as in "a.b/c".
    EXPECT_EQ(AppHelper::splitEdges("ui/pics/icon_12.png", "/_", "."), "12");
    EXPECT_EQ(AppHelper::splitEdges("a[b]c", "[", "]"), "b");
    EXPECT_EQ(AppHelper::splitEdges("abc", "/", "."), "");
    EXPECT_EQ(AppHelper::splitEdges("a.b/c", "/", "."), "");
}

TEST_F(AppHelperTest, FirstTimeToDoOnlyOnce) {
    EXPECT_TRUE(AppHelper::isFirstTimeToDo("key_once"));
    EXPECT_FALSE(AppHelper::isFirstTimeToDo("key_once"));
    // The first call also flushes its mark to storage, so the answer holds even if the program
    // stops right after.
    EXPECT_EQ(engine::UserDefault::getInstance()->unflushedWriteCount(), 0);
}

TEST_F(AppHelperTest, TheTipFlagFollowsTheFirstTipToEnd) {
    scene();
    steps(1);
    AppHelper::showTextTip("hello", {320, 480}, engine::Color3B::RED, 30, {0.5f, 0.5f},
                           engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    EXPECT_TRUE(AppHelper::isShowingTextTip());
    seconds(0.5);
    // The second tip starts half a second after the first. Both labels are shown together, as a
    // new tip does not replace the old one.
    AppHelper::showTextTip("again", {320, 480}, engine::Color3B::RED, 30, {0.5f, 0.5f},
                           engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    int labels = 0;
    for (engine::Node* child : scene()->getChildren())
        if (dynamic_cast<engine::Label*>(child)) ++labels;
    EXPECT_EQ(labels, 2);
    // Now 2.1 s have passed since the first tip and 1.6 s since the second. The first has ended
    // and cleared the flag although the second is still on screen, so a false flag does not mean
    // that no tip is visible.
    seconds(1.6);
    EXPECT_FALSE(AppHelper::isShowingTextTip()) << "the first tip ended";
    labels = 0;
    engine::Label* left = nullptr;
    for (engine::Node* child : scene()->getChildren())
        if (auto* l = dynamic_cast<engine::Label*>(child)) ++labels, left = l;
    ASSERT_EQ(labels, 1);
    EXPECT_GT(left->getPositionY(), 480.0f);
    // The greatest 32-bit integer, so no sibling can have a higher z order.
    EXPECT_EQ(left->getLocalZOrder(), 2147483647);
    seconds(1);
    EXPECT_EQ(scene()->getChildrenCount(), 0);
}

TEST_F(AppHelperTest, DelayedCallsRunOnceUnlessTheirParentGoes) {
    int runs = 0;
    auto* parent = engine::Node::create();
    scene()->addChild(parent);
    std::string id = AppHelper::delayInvoked(
        0.5f, [&] { ++runs; }, parent);
    EXPECT_EQ(id.size(), 36u);
    // 0.45 s is 27 frames and the next 0.1 s is 6 more, so the checks lie on either side of the 30
    // frames that 0.5 s takes.
    seconds(0.45);
    EXPECT_EQ(runs, 0);
    seconds(0.1);
    EXPECT_EQ(runs, 1);
    seconds(1);
    EXPECT_EQ(runs, 1);
    // Nothing may stay behind under the parent once the call has run.
    EXPECT_EQ(parent->getChildrenCount(), 0);
    AppHelper::delayInvoked(
        0.5f, [&] { ++runs; }, parent);
    // Removing the parent before the time is up drops the pending call. Callbacks may thus refer
    // to things that live as long as the parent.
    parent->removeFromParent();
    seconds(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(AppHelperTest, TheGuidanceHandSitsInTheTopRightCornerAndPulses) {
    auto* button = engine::Node::create();
    button->setContentSize(engine::Size(200, 100));
    scene()->addChild(button);
    AppHelper::addGuidanceToNode(button, {10, -5});
    // A second call adds a second hand instead of replacing the first; the first, with the offset
    // (10, -5), is child 0.
    AppHelper::addGuidanceToNode(button, {0, 0});
    ASSERT_EQ(button->getChildrenCount(), 2);
    engine::Node* hand = button->getChildren().at(0);
    EXPECT_EQ(hand->getTag(), AppHelper::kGuidanceTag);
    EXPECT_EQ(hand->getLocalZOrder(), 100);
    engine::Size handSize = hand->getContentSize();
    // The hand's centre lies half its size in from the top right corner (200, 100), then moves by
    // the offset: +10 in x and -5 in y.
    EXPECT_EQ(hand->getPosition(),
              engine::Vec2(200 - handSize.width / 2 + 10, 100 - handSize.height / 2 - 5));
    seconds(1.0);
    EXPECT_NEAR(hand->getScale(), 1.2f, 0.01);
    AppHelper::removeGuidance(button);
    EXPECT_EQ(button->getChildrenCount(), 1);
    // Each call takes away one hand, so two hands need two calls; the third finds none and changes
    // nothing.
    AppHelper::removeGuidance(button);
    AppHelper::removeGuidance(button);
    EXPECT_EQ(button->getChildrenCount(), 0);
}

TEST_F(AppHelperTest, MarginEditsLeaveUnchangedSidesAlone) {
    auto* w = engine::ui::Button::create();
    auto margin = [w] { return w->getLayoutParameter()->getMargin(); };
    w->getLayoutParameter()->setMargin(engine::ui::Margin(1, 2, 3, 4));
    // This marker value means "leave this side alone", for setting and for adding alike. The sides
    // are given as left, top, right, bottom.
    const float keep = AppHelper::kMarginUnchanged;
    AppHelper::widgetMarginTo(w, keep, 10, keep, keep);
    EXPECT_EQ(margin(), engine::ui::Margin(1, 10, 3, 4));
    AppHelper::widgetMarginBy(w, 5, keep, keep, keep);
    EXPECT_EQ(margin(), engine::ui::Margin(6, 10, 3, 4));
    w->setPosition(engine::Vec2(50, 50));
    // Moving by (10, 20) shifts the margins so that the layout agrees with the new place: left 6 +
    // 10 = 16, top 10 - 20 = -10, right 3 - 10 = -7, bottom 4 + 20 = 24. Margins and position
    // change at once, before the action runs.
    engine::ActionInterval* move = AppHelper::widgetMoveBy(w, 0, {10, 20});
    EXPECT_EQ(margin(), engine::ui::Margin(16, -10, -7, 24));
    EXPECT_EQ(w->getPosition(), engine::Vec2(60, 70));
    scene()->addChild(w);
    w->runAction(move);
    steps(3);
    EXPECT_EQ(w->getPosition(), engine::Vec2(60, 70)) << "the returned move is by zero";
    EXPECT_EQ(margin(), engine::ui::Margin(16, -10, -7, 24));
}

TEST_F(AppHelperTest, GeometryQueries) {
    auto* panel = engine::Node::create();
    auto* child = engine::Node::create();
    panel->setPosition(engine::Vec2(100, 50));
    child->setPosition(engine::Vec2(10, 20));
    child->setContentSize(engine::Size(30, 40));
    panel->addChild(child);
    EXPECT_TRUE(AppHelper::isAncestorsVisible(child));
    EXPECT_TRUE(AppHelper::isAncestorsVisible(nullptr));
    panel->setVisible(false);
    EXPECT_FALSE(AppHelper::isAncestorsVisible(child));
    // The rectangle is in world coordinates: (100 + 10, 50 + 20) with the node's own size. It does
    // not depend on visibility, as the panel is hidden here.
    EXPECT_EQ(AppHelper::getNodeRect(child), engine::Rect(110, 70, 30, 40));
    EXPECT_TRUE(AppHelper::isPointInNode({120, 100}, child));
    // (20, 30) would lie inside the child's rectangle in its parent's coordinates, x 10 to 40 and
    // y 20 to 60, but not in the world one, so the query must use world coordinates.
    EXPECT_FALSE(AppHelper::isPointInNode({20, 30}, child));
    AppHelper::setPositionBy(child, 5, -5);
    EXPECT_EQ(child->getPosition(), engine::Vec2(15, 15));
}

TEST_F(AppHelperTest, CapturesHaveTheRequestedSizesAndRestoreTheNodes) {
    auto* face = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 640, 960);
    face->setPosition(engine::Vec2(3, 4));
    scene()->addChild(face);
    // The texture takes the layer's size times the scale: 640 x 0.2 = 128 and 960 x 0.2 = 192. The
    // position is put back but the scale is not, which is why the test resets it before the next
    // captures.
    engine::RenderTexture* small = AppHelper::captureNodeImage(face, {-220, -185}, 0.2f);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getPixelsWide(), 128);
    EXPECT_EQ(small->getPixelsHigh(), 192);
    EXPECT_FLOAT_EQ(face->getScale(), 0.2f) << "keeps the capture scale";
    EXPECT_EQ(face->getPosition(), engine::Vec2(3, 4));
    face->setScale(1);

    for (bool keep : {false, true}) {
        // The requested size is twice the layer's. Without `keep` the layer is scaled up for the
        // capture and its scale, position and anchor setting must be restored afterwards.
        engine::RenderTexture* big = AppHelper::captureScreen({face}, {1280, 1920}, keep);
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->getPixelsWide(), 1280);
        EXPECT_EQ(big->getPixelsHigh(), 1920);
        EXPECT_FLOAT_EQ(face->getScale(), 1.0f);
        EXPECT_EQ(face->getPosition(), engine::Vec2(3, 4));
        EXPECT_TRUE(face->isIgnoreAnchorPointForPosition());
        // newImage() hands over a reference that the caller must release.
        engine::Image* image = big->newImage();
        ASSERT_NE(image, nullptr);
        // Doubled, the layer fills the texture; kept at scale 1 it leaves the corner clear.
        EXPECT_EQ(imagePixelFromTop(image, 5, 5).a, keep ? 0 : 255);
        EXPECT_EQ(imagePixelFromTop(image, 640, 960).r, 255);
        image->release();
    }
    // With no nodes to draw there is still a texture of the requested size, not null.
    engine::RenderTexture* none = AppHelper::captureScreen({}, {64, 32}, false);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getPixelsWide(), 64);
}

// Repeats the fixture on a screen 176 points taller than the 640 x 960 design, 88 at each end.
// Frame and design resolution are equal, so NoBorder neither scales nor crops and points match
// pixels.
class TallScreenTest : public AppHelperTest {
protected:
    engine::Size frameSize() const override { return {640, 1136}; }
    void SetUp() override {
        AppHelperTest::SetUp();
        // Set after the base class has finished its own setup, so that this resolution is the one
        // in force during the test.
        view()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::NoBorder);
    }
};

// The tips pop-up is made at 640 x 960; on the 640 x 1136 screen its shade must reach the top and the bottom
// and its box sit at the screen's middle, not at the design's (320, 480).
TEST_F(TallScreenTest, APopUpFittedToTheVisibleAreaCoversItAndKeepsItsBoxInTheMiddle) {
    engine::Node* tips = AppHelper::loadCSB("tips.csb", "");
    ASSERT_NE(tips, nullptr);
    engine::Node* shade = tips->findNodeByName("Panel_shade");
    engine::Node* box = tips->findNodeByName("tips_bg");
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPosition(), engine::Vec2(320, 480));
    // The root and the shade grow to 640 x 1136 from the origin, while the box keeps its size and
    // moves up by (1136 - 960) / 2 = 88, from 480 to 568.
    AppHelper::fitToVisibleArea(tips);
    EXPECT_EQ(tips->getContentSize(), engine::Size(640, 1136));
    EXPECT_EQ(shade->getContentSize(), engine::Size(640, 1136));
    EXPECT_EQ(shade->getPosition(), engine::Vec2::ZERO);
    EXPECT_EQ(box->getPosition(), engine::Vec2(320, 568));
    AppHelper::fitToVisibleArea(nullptr);
}

TEST_F(TallScreenTest, CaptureWithSizeCutsTheMiddleOfTheScreen) {
    auto* page = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 640, 1136);
    auto* mark = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 640, 88);
    page->addChild(mark); // the bottom 88 points are red
    scene()->addChild(page);
    // The cut skips (1136 - 960) / 2 = 88 points at the bottom, exactly the height of the red
    // band. Without that shift the lowest row of the texture, 959 from the top, would be red.
    engine::RenderTexture* shot = AppHelper::captureScreenWithSize({page}, {640, 960});
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getPixelsWide(), 640);
    EXPECT_EQ(shot->getPixelsHigh(), 960);
    EXPECT_EQ(page->getPosition(), engine::Vec2::ZERO);
    engine::Image* image = shot->newImage();
    ASSERT_NE(image, nullptr);
    // Shifted down by 88: the red band is below the texture, its bottom row is blue.
    EXPECT_EQ(imagePixelFromTop(image, 320, 959).b, 255);
    EXPECT_EQ(imagePixelFromTop(image, 320, 959).r, 0);
    image->release();
}

} // namespace
