/*
 * Checks how DelegateManager walks its registered pointers, above all when a listener changes the
 * registry from inside its own callback. Registry wraps the dispatch in fire(). A Recorder appends
 * "id:text:value" to one vector shared by the fixture and then runs its optional action, so that
 * vector shows who was called and in which order, across nested walks too.
 */
#include "utils/DelegateManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Listener {
    virtual ~Listener() = default;
    virtual void onEvent(const std::string& text, int value) { (void)text, (void)value; }
};

struct Registry : DelegateManager<Listener> {
    // Passes a const char* where onEvent takes a std::string, so the dispatch also has to accept
    // arguments that merely convert to the parameter types.
    void fire(const char* text, int value) { dispatchDelegateEvent(&Listener::onEvent, text, value); }
};

// Listeners live in one array, so their addresses ascend with their index.
struct Recorder : Listener {
    int id = 0;
    std::vector<std::string>* calls = nullptr;
    std::function<void()> action;
    void onEvent(const std::string& text, int value) override {
        calls->push_back(std::to_string(id) + ":" + text + ":" + std::to_string(value));
        // The call is recorded before the action runs, so a nested fire() logs its entries after
        // the outer one that caused them.
        if (action) action();
    }
};

class DelegateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            listeners[i].id = i;
            // onEvent dereferences this pointer unchecked, so it has to be set before the first
            // fire().
            listeners[i].calls = &calls;
        }
    }
    Recorder listeners[4];
    std::vector<std::string> calls;
    Registry registry;
};

TEST_F(DelegateManagerTest, CallsEveryListenerOnceInAscendingAddressOrder) {
    registry.addDelegate(&listeners[2]);
    registry.addDelegate(&listeners[0]);
    registry.addDelegate(&listeners[2]); // no duplicate
    registry.addDelegate(&listeners[1]);
    // A null pointer must not be stored, or the next fire() would call onEvent through it.
    registry.addDelegate(nullptr);
    registry.fire("main", 3571);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:main:3571", "1:main:3571", "2:main:3571"}));

    calls.clear();
    registry.removeDelegate(&listeners[2]); // one removal takes the one entry away
    registry.removeDelegate(&listeners[3]); // unknown: nothing
    registry.fire("x", 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:x:1", "1:x:1"}));

    calls.clear();
    registry.clearDelegates();
    registry.fire("x", 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(DelegateManagerTest, WalkVisitsTheKeysPresentAtItsStartAndSkipsRemovedOnes) {
    for (auto& l : listeners)
        registry.addDelegate(&l);
    // 0 removes itself, 1 removes 3 (later in the walk) and adds back nothing, 2 adds 0 again.
    listeners[0].action = [&] { registry.removeDelegate(&listeners[0]); };
    listeners[1].action = [&] { registry.removeDelegate(&listeners[3]); };
    listeners[2].action = [&] { registry.addDelegate(&listeners[0]); };
    registry.fire("a", 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:a:0", "1:a:0", "2:a:0"}));

    // 0 was added back during the walk: the next walk calls it, 3 stays removed.
    calls.clear();
    for (auto& l : listeners)
        l.action = nullptr;
    registry.fire("b", 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:b:0", "1:b:0", "2:b:0"}));
}

TEST_F(DelegateManagerTest, ListenerAddedDuringAWalkWaitsForTheNextOne) {
    registry.addDelegate(&listeners[0]);
    // Listener 1 has the higher address, so a walk over the live container would still reach it;
    // the expected single entry rules that out.
    listeners[0].action = [&] { registry.addDelegate(&listeners[1]); };
    registry.fire("a", 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:a:0"}));
}

TEST_F(DelegateManagerTest, NestedDispatchFromAListenerIsSafe) {
    registry.addDelegate(&listeners[0]);
    registry.addDelegate(&listeners[1]);
    bool nested = false;
    listeners[0].action = [&] {
        // The inner fire() calls listener 0 and this action again; the flag ends the recursion
        // after one level.
        if (nested) return;
        nested = true;
        registry.removeDelegate(&listeners[1]);
        registry.fire("inner", 2);
    };
    registry.fire("outer", 1);
    // The inner walk sees only 0; the outer walk then skips the removed 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"0:outer:1", "0:inner:2"}));
}

} // namespace
