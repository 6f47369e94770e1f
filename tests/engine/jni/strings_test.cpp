// Text conversion between UTF-8 and Java's UTF-16, and calls made while no Java VM exists.
#include "support/EngineTest.h"

#if RINK_HAVE_JNI

#include "engine/jni/JniHelper.h"

namespace {

using engine::JniHelper;

// One row serves both directions: each test converts one text field and compares with the other,
// and the name labels a failure.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// A sequence cut short but valid so far becomes one U+FFFD, as with E9 87. Bytes that cannot
// belong to a valid sequence are replaced one by one, so C0 AF gives two and ED A0 80 gives three.
// Text with a NUL is built with an explicit length, since the literal would otherwise end there.
TEST(JniStrings, Utf8ToUtf16DecodesAndReplacesBrokenSequences) {
    const Utf8Case cases[] = {
        {"ascii", "abc", u"abc"},
        {"chinese", "\xE9\x87\x91\xE5\xB8\x81", u"\u91D1\u5E01"},
        {"outside the BMP", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at end", "a\xE9\x87", u"a\uFFFD"},
        {"truncated before ascii", "\xE9\x87z", u"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

// A high surrogate followed by a low one forms one code point of four bytes. Any other surrogate
// becomes EF BF BD on its own, so a reversed pair gives two replacements.
TEST(JniStrings, Utf16ToUtf8EncodesAndReplacesUnpairedSurrogates) {
    const Utf8Case cases[] = {
        {"chinese", "\xE9\x87\x91", u"\u91D1"},
        {"pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"lone high at end", "a\xEF\xBF\xBD", std::u16string(u"a") + char16_t(0xD83D)},
        {"lone high before text", "\xEF\xBF\xBDx", std::u16string(1, char16_t(0xD83D)) + u"x"},
        {"lone low", "\xEF\xBF\xBD", std::u16string(1, char16_t(0xDE00))},
        {"reversed pair", "\xEF\xBF\xBD\xEF\xBF\xBD", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JniHelper::utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8) << c.name;
}

TEST(JniSignatures, BuiltFromArgumentTypes) {
    // The first template argument is the return type and the rest are parameters. The extra
    // parentheses keep the macro from splitting at the template's commas.
    EXPECT_EQ((JniHelper::signature<void, int, const char*>()), "(ILjava/lang/String;)V");
    EXPECT_EQ((JniHelper::signature<void, int, int, std::string>()), "(IILjava/lang/String;)V");
    EXPECT_EQ((JniHelper::signature<std::string, int, std::string>()),
              "(ILjava/lang/String;)Ljava/lang/String;");
    EXPECT_EQ((JniHelper::signature<bool, bool, float, double, int64_t>()), "(ZFDJ)Z");
    EXPECT_EQ((JniHelper::signature<float>()), "()F");
}

class JniWithoutVM : public enginetest::EngineTest {};

TEST_F(JniWithoutVM, CallsAnswerDefaultsAndWarnOnce) {
    // The expectations below hold only without a Java VM, so the test stops here if one is
    // present.
    ASSERT_EQ(JniHelper::getJavaVM(), nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    JniHelper::callStaticVoidMethod("rz/utils/RZUtils", "cpp_actionvoid", 13, "");
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod("a/B", "m"));
    EXPECT_EQ(JniHelper::callStaticIntMethod("a/B", "m", 1), 0);
    EXPECT_EQ(JniHelper::callStaticFloatMethod("a/B", "m"), 0.0f);
    // Failed calls return the zero value of their type: false, 0, 0.0 or an empty string.
    EXPECT_EQ(JniHelper::callStaticStringMethod("rz/utils/RZUtils", "cpp_action_retstring", 64, ""), "");
    engine::JniMethodInfo info;
    EXPECT_FALSE(
        JniHelper::getStaticMethodInfo(info, "rz/utils/RZUtils", "cpp_actionvoid", "(ILjava/lang/String;)V"));
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(JniHelper::makeGlobalRef(nullptr), nullptr);
    JniHelper::deleteGlobalRef(nullptr);
    EXPECT_EQ(JniHelper::jstringToString(nullptr), "");
    // The calls above fail many times, but the warning may appear at most once. None at all is
    // accepted too.
    EXPECT_LE(logs().count("no Java VM"), 1u);
}

} // namespace

#endif
