// The Java part's answers on the host's frames (headless runs): a delay is a whole number of frames,
// rounded up, and an answer is delivered before the host runs the frame it is due in.
#include "jvm/bridges/JvmFixture.h"

namespace {

using namespace jvmtest;

class DeviceFramesJava : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        JniHelper::callStaticVoidMethod(kControl, "setDelayScale", 1.0);
        JniHelper::callStaticVoidMethod("rz/device/Device", "useHostFrames", 60);
    }
    void TearDown() override {
        JniHelper::callStaticVoidMethod("rz/device/Device", "useHostFrames", 0);
        awaitJava();
        JvmTest::TearDown();
    }
    static void hostFrame(int frame) {
        JniHelper::callStaticVoidMethod("rz/device/Device", "hostFrame", frame);
    }
    static int delivered() { return JniHelper::callStaticIntMethod(kControl, "deliveredCount"); }
    static void deliverAfter(int ms) {
        JniHelper::callStaticVoidMethod(kControl, "deliver", 0, std::string(""), 68, ms);
    }
};

TEST_F(DeviceFramesJava, DelaysAreDueWholeFramesLaterRoundedUp) {
    static int base = 0;
    base += 100000; // the host's frame only moves forward in one VM
    hostFrame(base);
    int start = delivered();
    deliverAfter(300);  // 18 frames
    deliverAfter(1500); // 90
    deliverAfter(17);   // 1.02 frames: 2
    deliverAfter(16);   // 0.96: 1
    deliverAfter(0);    // this frame
    struct Step {
        int frame;
        int deliveredSoFar;
    };
    for (Step s : {Step{0, 1}, Step{1, 2}, Step{2, 3}, Step{17, 3}, Step{18, 4}, Step{89, 4}, Step{90, 5}}) {
        hostFrame(base + s.frame);
        EXPECT_EQ(delivered() - start, s.deliveredSoFar) << "frame +" << s.frame;
    }
}

TEST_F(DeviceFramesJava, NothingIsDeliveredWithoutTheHostsFrames) {
    static int base = 50000;
    base += 100000;
    hostFrame(base);
    int start = delivered();
    deliverAfter(0);
    deliverAfter(50);
    // Real time passes, frames do not.
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kControl, "awaitIdle", 200));
    EXPECT_EQ(delivered(), start);
    hostFrame(base + 3);
    EXPECT_EQ(delivered() - start, 2);
}

TEST_F(DeviceFramesJava, BackOnRealTimeWaitingAnswersGoAtOnce) {
    hostFrame(0);
    int start = delivered();
    deliverAfter(10000);
    JniHelper::callStaticVoidMethod("rz/device/Device", "useHostFrames", 0);
    ASSERT_TRUE(awaitJava());
    EXPECT_EQ(delivered() - start, 1);
}

} // namespace
