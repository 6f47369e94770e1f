// The launch as the Java part sees it: its first part, which the host runs while the Java VM starts, asks
// the Java part nothing (no answer of it could be there yet); the rest of the launch makes the start-up's
// calls.
#include "jvm/bridges/JvmFixture.h"

#include "AppDelegate.h"

#include <string>
#include <vector>

namespace {

using jvmtest::JavaCall;

class LaunchJava : public jvmtest::JvmPageTest {};

TEST_F(LaunchJava, ThePreparedLaunchAsksTheJavaPartNothing) {
    MainDelegate delegate;
    resetCalls();
    delegate.applicationWillFinishLaunching();
    std::vector<std::string> early;
    for (const JavaCall& call : calls())
        early.push_back(call.method + " " + std::to_string(call.action));
    EXPECT_EQ(early, std::vector<std::string>{});

    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    int versionAsked = 0;
    for (const JavaCall& call : calls())
        if (call.method == "cpp_action_retstring" && call.action == 136) ++versionAsked;
    EXPECT_EQ(versionAsked, 1);
}

} // namespace
