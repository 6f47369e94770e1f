/*
 * Checks how manifest text becomes entries and diagnostics. Each test parses into a Manifest and
 * then looks at both lists: a bad line must add one diagnostic with its file and line and no
 * entry, while the lines around it still parse. The Manifest keeps its contents between parse
 * calls, which is how a path repeated in a later file is noticed.
 */
#include "Manifest.h"

#include <gtest/gtest.h>

using namespace assetgen;

namespace {

struct BadLine {
    const char* line;
    const char* says; // part of the message
};

class MalformedLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedLine, IsReportedWithItsLineNumberAndSkipped) {
    // The line under test is the fourth: the comment and the blank line yield no entry but still
    // count in the numbering. The good line after it shows that parsing goes on past an error.
    const std::string text = "# comment\n"
                             "res-normal/content/a/ok.png star 64 64\n"
                             "\n" +
                             std::string(GetParam().line) + "\n" +
                             "res-normal/content/a/after.png star 32 32\n";
    Manifest m;
    parseManifest(text, "area.txt", m);
    // ASSERT rather than EXPECT, because the checks below index into the list.
    ASSERT_EQ(m.diagnostics.size(), 1u) << GetParam().line;
    EXPECT_EQ(m.diagnostics[0].line, 4);
    EXPECT_NE(m.diagnostics[0].message.find(GetParam().says), std::string::npos) << m.diagnostics[0].message;
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(formatDiagnostic(m.diagnostics[0]).rfind("area.txt:4: ", 0), 0u);
    ASSERT_EQ(m.entries.size(), 2u);
    EXPECT_EQ(m.entries[0].path, "res-normal/content/a/ok.png");
    EXPECT_EQ(m.entries[1].path, "res-normal/content/a/after.png");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedLine,
    ::testing::Values(BadLine{"res-normal/content/a/b.png", "expected a path and a kind"},
                      BadLine{"res-normal/content/a/b.png teapot 10 10", "unknown kind 'teapot'"},
                      BadLine{"res-normal/content/a/b.png star 10", "an image line is"},
                      BadLine{"res-normal/content/a/b.png star ten 10", "bad size"},
                      BadLine{"res-normal/content/a/b.png star 0 10", "bad size"},
                      BadLine{"res-normal/content/a/b.png star 5000 10", "bad size"},
                      BadLine{"res-normal/content/a/b.png star 10 10 red", "bad colour"},
                      BadLine{"res-normal/content/a/b.png star 10 10 #12345", "bad colour"},
                      BadLine{"res-normal/content/a/b.png star:x 10 10", "bad variant"},
                      BadLine{"res-normal/content/a/b.mp3 star 10 10", "needs a .png or .jpg name"},
                      BadLine{"res-normal/content/a/b.png chime 300", "needs a .wav, .mp3 or .ogg name"},
                      BadLine{"res-normal/content/a/b.mp3 chime 5", "bad duration"},
                      BadLine{"res-normal/content/a/b.mp3 chime 300 99999", "bad pitch"},
                      BadLine{"fonts/a.ttf font serif", "a font line is"},
                      BadLine{"fonts/a.txt font cjk", "needs a .ttf"},
                      BadLine{"res-normal/../../etc/passwd.png star 10 10", "stay inside the pack"},
                      BadLine{"/tmp/x.png star 10 10", "stay inside the pack"},
                      BadLine{"content/a/b.png star 10 10", "start with a pack root"},
                      BadLine{"res-normal//b.png star 10 10", "stay inside the pack"},
                      BadLine{"\"res-normal/content/a b.png star 10 10", "unbalanced quotes"},
                      BadLine{"res-normal/content/a/ok.png star 10 10", "already listed"}));

TEST(Manifest, ReadsQuotedPathsVariantsColoursAndCrLf) {
    Manifest m;
    // Covers a quoted path with spaces, a sound path without an extension, leading blanks and CRLF
    // ends; a carriage return left on a line would spoil its last field, such as the face "cjk".
    parseManifest("\"res-normal/content/sounds/ui/Match gems 1.mp3\" chime 500 740\r\n"
                  "res-normal/content/sounds/ui/close chirp:2 200\r\n"
                  "  res-normal/content/x/n.png nail:3 60 84 #ff6fa580\r\n"
                  "fonts/ui_public/cuyuanjianti.ttf font cjk\r\n",
                  "m.txt", m);
    // The message is built only when the assertion fails, so the empty list is not indexed on
    // success.
    ASSERT_TRUE(m.diagnostics.empty()) << formatDiagnostic(m.diagnostics[0]);
    ASSERT_EQ(m.entries.size(), 4u);
    EXPECT_EQ(m.entries[0].path, "res-normal/content/sounds/ui/Match gems 1.mp3");
    EXPECT_EQ(m.entries[0].type, EntryType::Sound);
    // Sound entries reuse the picture fields: width holds the duration, 500, and height the pitch,
    // 740.
    EXPECT_EQ(m.entries[0].width, 500);
    EXPECT_EQ(m.entries[0].height, 740);
    EXPECT_EQ(m.entries[1].kind, "chirp");
    EXPECT_EQ(m.entries[1].variant, 2);
    EXPECT_EQ(m.entries[2].variant, 3);
    ASSERT_TRUE(m.entries[2].colour.has_value());
    EXPECT_EQ(m.entries[2].colour->r, 0xff);
    // With eight hex digits the last pair is the alpha, here 80.
    EXPECT_EQ(m.entries[2].colour->a, 0x80);
    EXPECT_EQ(m.entries[3].type, EntryType::Font);
    EXPECT_EQ(m.entries[3].face, "cjk");
    EXPECT_EQ(m.entries[3].origin, "m.txt:4");
}

TEST(Manifest, DuplicatesAcrossFilesAreReportedInTheLaterFile) {
    Manifest m;
    parseManifest("res-normal/content/a.png star 10 10\n", "first.txt", m);
    // Both calls share one Manifest. The second a.png is refused although its kind differs, since
    // the path alone decides, and line numbers start again at 1 for each file. The entries left
    // are the first a.png and b.png.
    parseManifest("res-normal/content/b.png star 10 10\nres-normal/content/a.png coin 10 10\n", "second.txt",
                  m);
    ASSERT_EQ(m.diagnostics.size(), 1u);
    EXPECT_EQ(m.diagnostics[0].file, "second.txt");
    EXPECT_EQ(m.diagnostics[0].line, 2);
    EXPECT_EQ(m.entries.size(), 2u);
}

TEST(Manifest, MissingFileIsReported) {
    Manifest m;
    // A file that cannot be read gives both a false return and a diagnostic, so a caller that
    // looks only at the diagnostics still learns of it.
    EXPECT_FALSE(loadManifestFile("/nonexistent/manifest.txt", m));
    ASSERT_EQ(m.diagnostics.size(), 1u);
}

} // namespace
