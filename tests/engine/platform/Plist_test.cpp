/*
 * Checks how FileUtils writes and reads property lists, through files in the writable path and
 * through memory buffers. Values built here are written, read back and compared whole, and
 * hand-written XML adds forms such as CDATA and self-closing tags. Broken input then goes through
 * both the file and the memory route, where an empty result and the log text tell one failure from
 * another. Log counts depend on clearing the log between steps, so the order of calls and checks
 * matters.
 */
#include "engine/platform/FileUtils.h"
#include "support/EngineTest.h"

#include <climits>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

class PlistTest : public enginetest::EngineTest {
protected:
    std::string pathOf(const std::string& name) { return FileUtils::getInstance()->getWritablePath() + name; }
    // Binary mode keeps the text byte for byte, so a byte order mark or a NUL reaches the reader
    // unchanged. The temporary stream closes at the end of the statement, so the file is complete
    // before the next call opens it.
    void writeRaw(const std::string& name, const std::string& text) {
        std::ofstream(pathOf(name), std::ios::binary) << text;
    }
    FileUtils* files = FileUtils::getInstance();
};

// A record file as the wardrobe writes it, plus every value kind and the texts that are awkward in XML.
ValueMap sampleRecords() {
    ValueMap dress{{"hair", Value("3")}, {"shoes", Value("12")}};
    ValueMap model{{"makeup_pic", Value("make_render_1767225600000_1.png")},
                   {"nail_pic", Value(ValueVector{Value("1_nailPic_1.png"), Value("1_nailPic_2.png")})},
                   {"cake_pic", Value(ValueVector{})},
                   {"dress_data", Value(dress)},
                   {"dress_cloth_type", Value("")}};
    // Each entry breaks a careless writer in its own way. 0.1 needs enough digits to compare equal
    // again, XML parsers turn a raw carriage return into a newline, \x01 is not a legal XML 1.0
    // character, and blank or padded text is lost if whitespace is trimmed. The control text is
    // split into two literals because b is a hex digit and would otherwise join the \x01 escape.
    ValueMap kinds{
        {"int", Value(42)},
        {"negative", Value(-7)},
        {"int64max", Value(LLONG_MAX)},
        {"int64min", Value(LLONG_MIN)},
        {"real", Value(0.1)},
        {"tiny", Value(-2.5e-300)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"markup", Value("<key>&amp; \"quoted\" 'single' </key>")},
        {"lines", Value("line1\r\nline2\rline3\n")},
        {"padded", Value("  both ends  ")},
        {"blank", Value("   ")},
        {"tab", Value("\t")},
        {"control", Value("a\x01"
                          "b\x1f")},
        {"utf8", Value("花样滑冰 ⛸ Ünïcode")},
        {"", Value("empty key")},
        {"  ", Value("blank key")},
        {"nested", Value(ValueVector{Value(ValueVector{Value(1), Value(ValueMap{{"deep", Value("x")}})}),
                                     Value(ValueMap{}), Value("")})}};
    // Record 2 is an empty dictionary, which must come back as a dictionary and not vanish.
    return ValueMap{{"1", Value(model)}, {"2", Value(ValueMap{})}, {"kinds", Value(kinds)}};
}

TEST_F(PlistTest, NestedValuesSurviveAWriteAndARead) {
    ValueMap records = sampleRecords();
    ASSERT_TRUE(files->writeValueMapToFile(records, pathOf("ModelInfoFile.txt")));
    ValueMap back = files->getValueMapFromFile(pathOf("ModelInfoFile.txt"));
    // Wrapping both maps in Value compares the whole tree at once and gives a printable
    // description on failure.
    EXPECT_EQ(Value(back), Value(records)) << Value(back).getDescription();
    // A good round trip logs nothing, so warnings about odd but valid values would fail here.
    EXPECT_EQ(logs().lines().size(), 0u);

    std::string xml = files->getStringFromFile(pathOf("ModelInfoFile.txt"));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(xml.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_NE(xml.find("花样滑冰"), std::string::npos); // UTF-8 as it is, not escaped

    // The same text comes from valueMapToXml, and parses from memory.
    EXPECT_EQ(files->valueMapToXml(records), xml);
    EXPECT_EQ(Value(files->getValueMapFromData(xml.data(), xml.size())), Value(records));
}

TEST_F(PlistTest, FloatsAndListsRoundTrip) {
    // 0.1f has no exact decimal or binary form, and 3.4028235e38f is the largest finite float,
    // where a digit rounded up would overflow.
    ValueVector list{Value(0.1f), Value(3.4028235e38f), Value(1.5), Value(ValueMap{{"k", Value(true)}})};
    ASSERT_TRUE(files->writeValueVectorToFile(list, pathOf("list.plist")));
    ValueVector back = files->getValueVectorFromFile(pathOf("list.plist"));
    // Asserted, not just expected, because the lines below index up to 3.
    ASSERT_EQ(back.size(), 4u);
    // Reading through asFloat pins the number and leaves open which numeric kind the reader chose.
    EXPECT_EQ(back[0].asFloat(), 0.1f); // a float reads back as the same float
    EXPECT_EQ(back[1].asFloat(), 3.4028235e38f);
    EXPECT_EQ(back[2], Value(1.5));
    EXPECT_EQ(back[3], Value(ValueMap{{"k", Value(true)}}));
}

TEST_F(PlistTest, ReadsPlistsWrittenByOtherTools) {
    // The text opens with a UTF-8 byte order mark and mixes forms a reader must accept: a plus
    // sign, a real without a point, an exponent (-1.5E2 is -150), CDATA whose < is plain text, a
    // numeric entity (&#233; is é) and a self-closed string.
    writeRaw("particle.plist", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                               "<plist version=\"1.0\">\n<dict>\n"
                               "  <!-- emitter -->\n"
                               "  <key>maxParticles</key> <integer>+120</integer>\n"
                               "  <key>angle</key><real>90</real>\n"
                               "  <key>speed</key><real>-1.5E2</real>\n"
                               "  <key>name</key><string><![CDATA[a<b]]></string>\n"
                               "  <key>entity</key><string>caf&#233; &lt;3</string>\n"
                               "  <key>empty</key><string/>\n"
                               "</dict>\n</plist>\n");
    ValueMap m = files->getValueMapFromFile(pathOf("particle.plist"));
    EXPECT_EQ(m["maxParticles"], Value(120LL));
    EXPECT_EQ(m["angle"], Value(90.0));
    EXPECT_EQ(m["speed"], Value(-150.0));
    EXPECT_EQ(m["name"], Value("a<b"));
    EXPECT_EQ(m["entity"], Value("café <3"));
    EXPECT_EQ(m["empty"], Value(""));
    // Six keys are in the text, so a different size would mean that the XML comment or the
    // whitespace between tags became an entry.
    EXPECT_EQ(m.size(), 6u);
}

TEST_F(PlistTest, MalformedOrTruncatedPlistsGiveEmptyValuesAndALogLine) {
    std::string valid = files->valueMapToXml(sampleRecords());
    // Wraps a body in a well-formed root, so that a case built with it fails for its body alone.
    auto doc = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // Structure, syntax and content errors all have to empty the whole result, not just drop the
    // bad entry: in the deep case one integer inside a dictionary in an array spoils everything.
    // The binary text passes its length, 11, because a plain literal would stop at the NUL after
    // eight characters. Twenty nines exceed the 64-bit limit of about 9.2e18.
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"truncated before the end tag", valid.substr(0, valid.rfind("</plist>"))},
        {"empty file", ""},
        {"not XML", "hello, world"},
        {"binary", std::string("bplist00\0\x01\x02", 11)},
        {"no plist root", "<dict><key>a</key><string>b</string></dict>"},
        {"no value", doc("")},
        {"array where a dictionary is expected", doc("<array><string>a</string></array>")},
        {"key without value", doc("<dict><key>a</key></dict>")},
        {"value without key", doc("<dict><string>a</string></dict>")},
        {"two keys", doc("<dict><key>a</key><key>b</key><string>c</string></dict>")},
        {"bad integer", doc("<dict><key>a</key><integer>12abc</integer></dict>")},
        {"empty integer", doc("<dict><key>a</key><integer/></dict>")},
        {"integer out of range", doc("<dict><key>a</key><integer>99999999999999999999</integer></dict>")},
        {"bad real", doc("<dict><key>a</key><real>fast</real></dict>")},
        {"unsupported kind", doc("<dict><key>a</key><date>2026-01-01T00:00:00Z</date></dict>")},
        {"deep bad value",
         doc("<dict><key>a</key><array><dict><key>b</key><integer>x</integer></dict></array></dict>")},
        {"mismatched tags", doc("<dict><key>a</key><string>b</key></dict>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared on each pass, so the count of 1 below belongs to this case only.
        logs().clear();
        writeRaw("bad.plist", c.text);
        EXPECT_TRUE(files->getValueMapFromFile(pathOf("bad.plist")).empty());
        // Counted before the memory read, which could add a line of its own.
        EXPECT_EQ(logs().count("malformed property list"), 1u);
        EXPECT_TRUE(files->getValueMapFromData(c.text.data(), c.text.size()).empty());
    }

    logs().clear();
    EXPECT_TRUE(files->getValueMapFromFile(pathOf("missing.plist")).empty());
    EXPECT_TRUE(files->getValueVectorFromFile(pathOf("missing.plist")).empty());
    // One line from each getter; a missing file must not be reported as malformed.
    EXPECT_EQ(logs().count("file not found"), 2u);
    EXPECT_EQ(logs().count("malformed"), 0u);

    // The text is valid but its top value is a dictionary, so the array getter has to refuse it by
    // kind.
    writeRaw("dict.plist", valid);
    EXPECT_TRUE(files->getValueVectorFromFile(pathOf("dict.plist")).empty());
    EXPECT_TRUE(logs().contains("top value is not an array"));
}

} // namespace
