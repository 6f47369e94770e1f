#include "engine/scene/Label.h"

#include "engine/scene/UiTrace.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

const char* kTag = "label";

// What a label can hold: larger sizes would rasterise glyphs and bitmaps of gigabytes.
constexpr float kMaxFontSize = 1024;
constexpr int kMaxBitmapSide = 4096;
constexpr int kMaxOutline = 64;

FT_Library library() {
    static FT_Library lib = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&lib) != 0) {
            logMessage(LogLevel::Error, kTag, "FreeType cannot start");
            lib = nullptr;
        }
    }
    return lib;
}

// A font file read through its descriptor: FreeType copies the tables it keeps and reads each glyph's
// outline when it loads it. A mapped file would keep every touched page (with the pages the kernel maps
// around each fault) resident, most of a CJK font's outlines after a few screens of text.
unsigned long readFontAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset > stream->size ? 1 : 0; // a seek: non-zero is an error
    const int fd = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

void closeFont(FT_Stream stream) {
    close(static_cast<int>(stream->descriptor.value));
    delete stream;
}

FT_Face openFace(FT_Library lib, const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size <= 0) {
        close(fd);
        return nullptr;
    }
    auto* stream = new FT_StreamRec();
    stream->size = static_cast<unsigned long>(size);
    stream->descriptor.value = fd;
    stream->read = readFontAt;
    stream->close = closeFont;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    FT_Face face = nullptr;
    // FreeType closes the stream when the face fails to open or is done.
    if (FT_Open_Face(lib, &args, 0, &face) != 0) return nullptr;
    return face;
}

// Faces by full path; kept for the run.
FT_Face loadFace(const std::string& fontFile) {
    static auto* faces = new std::unordered_map<std::string, FT_Face>();
    std::string full = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (full.empty()) {
        logMessage(LogLevel::Warn, kTag, "font file \"%s\" not found", fontFile.c_str());
        return nullptr;
    }
    auto it = faces->find(full);
    if (it != faces->end()) return it->second;
    FT_Library lib = library();
    if (!lib) return nullptr;
    FT_Face face = openFace(lib, full);
    if (!face) {
        logMessage(LogLevel::Warn, kTag, "font file \"%s\" cannot be read", fontFile.c_str());
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        logMessage(LogLevel::Warn, kTag, "font file \"%s\" is not a scalable font", fontFile.c_str());
        FT_Done_Face(face);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    (*faces)[full] = face;
    return face;
}

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool isWide(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Closing punctuation no line begins with, and opening punctuation no line ends with (CJK line breaking).
bool closesText(uint32_t cp) {
    switch (cp) {
    case 0x3001: // 、
    case 0x3002: // 。
    case 0xFF0C: // ，
    case 0xFF0E: // ．
    case 0xFF01: // ！
    case 0xFF1F: // ？
    case 0xFF1A: // ：
    case 0xFF1B: // ；
    case 0xFF09: // ）
    case 0x3009: // 〉
    case 0x300B: // 》
    case 0x300D: // 」
    case 0x300F: // 』
    case 0x3011: // 】
    case 0x201D: // ”
    case 0x2019: // ’
    case 0x2026: // …
    case 0xFF5E: // ～
        return true;
    default:
        return false;
    }
}

bool opensText(uint32_t cp) {
    switch (cp) {
    case 0xFF08: // （
    case 0x3008: // 〈
    case 0x300A: // 《
    case 0x300C: // 「
    case 0x300E: // 『
    case 0x3010: // 【
    case 0x201C: // “
    case 0x2018: // ‘
        return true;
    default:
        return false;
    }
}

struct PlacedGlyph {
    FT_UInt index;
    float x; // pen position within the line
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;
};

// What a label's texture is drawn from: the laid-out lines and the style, kept by the texture until it
// makes its pixels (the label may change or go first).
struct Raster {
    FT_Face face = nullptr;
    FT_UInt pixelSize = 1;
    std::vector<Line> lines;
    int w = 0, h = 0;
    float pad = 0, boxW = 0, boxH = 0, textHeight = 0, lineHeight = 0, ascender = 0;
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    Color4B textColor, outlineColor;
    int outlineSize = 0;
    std::shared_ptr<int> count;

    std::vector<uint8_t> pixels() const;
};

// Premultiplied RGBA of the text over its outline, rows top first.
std::vector<uint8_t> Raster::pixels() const {
    if (count) ++*count;
    // The face is shared: its size is the last one any label set.
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    // Coverage of the glyphs, rows top first.
    std::vector<uint8_t> cover(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    float top = pad;
    if (vAlign == TextVAlignment::CENTER) top += (boxH - textHeight) / 2;
    if (vAlign == TextVAlignment::BOTTOM) top += boxH - textHeight;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float left = pad;
        if (hAlign == TextHAlignment::CENTER) left += (boxW - line.width) / 2;
        if (hAlign == TextHAlignment::RIGHT) left += boxW - line.width;
        float baseline = top + lineHeight * static_cast<float>(li) + ascender;
        for (const PlacedGlyph& g : line.glyphs) {
            if (FT_Load_Glyph(face, g.index, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
            int gx = static_cast<int>(std::lround(left + g.x)) + slot->bitmap_left;
            int gy = static_cast<int>(std::lround(baseline)) - slot->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r) {
                int y = gy + static_cast<int>(r);
                if (y < 0 || y >= h) continue;
                const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
                for (unsigned c = 0; c < bm.width; ++c) {
                    int x = gx + static_cast<int>(c);
                    if (x < 0 || x >= w) continue;
                    uint8_t& dst = cover[static_cast<size_t>(y) * w + x];
                    dst = std::max(dst, src[c]);
                }
            }
        }
    }

    // Outline: the coverage grown by the outline size, under the text.
    std::vector<uint8_t> outline;
    if (outlineSize > 0 && outlineColor.a > 0) {
        outline.assign(cover.size(), 0);
        const int r = outlineSize;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t m = 0;
                for (int dy = -r; dy <= r && m < 255; ++dy) {
                    int yy = y + dy;
                    if (yy < 0 || yy >= h) continue;
                    for (int dx = -r; dx <= r; ++dx) {
                        int xx = x + dx;
                        if (xx < 0 || xx >= w || dx * dx + dy * dy > r * r + r) continue;
                        m = std::max(m, cover[static_cast<size_t>(yy) * w + xx]);
                    }
                }
                outline[static_cast<size_t>(y) * w + x] = m;
            }
    }

    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < cover.size(); ++i) {
        float ta = cover[i] / 255.0f * textColor.a / 255.0f;
        float oa = outline.empty() ? 0.0f : outline[i] / 255.0f * outlineColor.a / 255.0f;
        float a = ta + oa * (1 - ta);
        float rr = textColor.r * ta + outlineColor.r * oa * (1 - ta);
        float gg = textColor.g * ta + outlineColor.g * oa * (1 - ta);
        float bb = textColor.b * ta + outlineColor.b * oa * (1 - ta);
        px[i * 4] = static_cast<uint8_t>(std::lround(std::min(255.0f, rr)));
        px[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::min(255.0f, gg)));
        px[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::min(255.0f, bb)));
        px[i * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
    return px;
}

} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    auto* l = new (std::nothrow) Label();
    if (l && l->initWithTTF(text, fontFilePath, fontSize, dimensions, h, v)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

Label* Label::create() {
    auto* l = new (std::nothrow) Label();
    if (l && l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

namespace {
// The text each label last named in the UI trace.
std::unordered_map<const Label*, std::string>& tracedTexts() {
    static std::unordered_map<const Label*, std::string> texts;
    return texts;
}
} // namespace

Label::~Label() {
    if (uiTraceOn()) tracedTexts().erase(this);
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                        const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    if (!Sprite::init()) return false;
    FT_Face face = loadFace(fontFilePath);
    if (!face) return false;
    _face = face;
    _fontFile = fontFilePath;
    _text = text;
    _fontSize = fontSize;
    _dimensions = dimensions;
    _hAlign = h;
    _vAlign = v;
    updateContent();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateContent();
}

bool Label::setFontFile(const std::string& fontFilePath) {
    FT_Face face = loadFace(fontFilePath);
    if (!face) return false;
    _face = face;
    _fontFile = fontFilePath;
    updateContent();
    return true;
}

void Label::setFontSize(float size) {
    if (size == _fontSize) return;
    if (!(size >= 0 && size <= kMaxFontSize)) {
        logMessage(LogLevel::Warn, kTag, "font size %g refused (0 to %g)", double(size),
                   double(kMaxFontSize));
        return;
    }
    _fontSize = size;
    updateContent();
}

void Label::setTextColor(const Color4B& color) {
    if (color == _textColor) return;
    _textColor = color;
    updateContent();
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    _outlineSize = std::clamp(outlineSize, 0, kMaxOutline);
    updateContent();
}

void Label::disableEffect() {
    _outlineSize = 0;
    updateContent();
}

void Label::setAlignment(TextHAlignment h) {
    setAlignment(h, _vAlign);
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _hAlign && v == _vAlign) return;
    _hAlign = h;
    _vAlign = v;
    updateContent();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    setAlignment(h, _vAlign);
}
void Label::setVerticalAlignment(TextVAlignment v) {
    setAlignment(_hAlign, v);
}

void Label::setDimensions(float width, float height) {
    Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == _dimensions) return;
    _dimensions = d;
    updateContent();
}

void traceDrawnText(const Sprite* sprite) {
    const auto* label = dynamic_cast<const Label*>(sprite);
    if (!label || label->getString().empty()) return;
    std::string& last = tracedTexts()[label];
    if (last == label->getString()) return;
    last = label->getString();
    std::string oneLine;
    for (char c : last)
        oneLine += c == '\n' ? std::string("\\n") : std::string(1, c);
    logMessage(LogLevel::Info, "ui-trace", "text \"%s\" by %s", oneLine.c_str(), describeNode(label).c_str());
}

void Label::updateContent() {
    _lineCount = 0;
    _drawnGlyphs = 0;
    auto* face = static_cast<FT_Face>(_face);
    if (!face || _fontSize <= 0) {
        setTextureKeepRect(nullptr);
        setTextureRect(Rect::ZERO, false, _dimensions);
        return;
    }
    const auto pixelSize = static_cast<FT_UInt>(std::max(1L, std::lround(_fontSize)));
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    const float ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    _lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    const float pad = static_cast<float>(_outlineSize);
    const float wrapWidth = _dimensions.width > 0 ? _dimensions.width - 2 * pad : 0;

    // Lay out: advances of the glyphs the font has; breaks at "\n", and when wrapping after spaces or
    // around wide (CJK) characters (no line beginning with closing punctuation or ending with opening
    // punctuation), or anywhere when a word alone is too long.
    std::vector<uint32_t> cps = decodeUtf8(_text);
    std::vector<Line> lines(1);
    size_t breakAt = 0; // index in the current line's glyphs after which a wrap may happen
    bool haveBreak = false;
    size_t breakBeforeLast = 0; // the break before the line's last glyph, when there was one
    bool haveBreakBeforeLast = false;
    bool lastOpens = false; // the line's last glyph is opening punctuation
    for (uint32_t cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            haveBreak = false;
            continue;
        }
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (index == 0) continue; // the font lacks it: nothing drawn, no room taken
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        float advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        Line* line = &lines.back();
        bool space = cp == ' ' || cp == '\t';
        const bool closing = closesText(cp);
        if (closing && haveBreak && breakAt == line->glyphs.size()) {
            // It stays with the glyph before it: a wrap goes before that glyph instead.
            haveBreak = haveBreakBeforeLast;
            breakAt = breakBeforeLast;
        }
        if (wrapWidth > 0 && !space && line->width + advance > wrapWidth && !line->glyphs.empty()) {
            Line next;
            if (haveBreak && breakAt < line->glyphs.size()) {
                // Move the glyphs after the break to the new line.
                float shift = line->glyphs[breakAt].x;
                for (size_t k = breakAt; k < line->glyphs.size(); ++k)
                    next.glyphs.push_back({line->glyphs[k].index, line->glyphs[k].x - shift});
                next.width = line->width - shift;
                line->glyphs.resize(breakAt);
                line->width = shift;
            }
            // Trailing spaces take no room at the end of a wrapped line.
            while (!line->glyphs.empty() && line->glyphs.back().index == FT_Get_Char_Index(face, ' ')) {
                line->width = line->glyphs.back().x;
                line->glyphs.pop_back();
            }
            lines.push_back(std::move(next));
            line = &lines.back();
            haveBreak = false;
        }
        if (isWide(cp) && !closing && !lastOpens && !line->glyphs.empty()) {
            breakAt = line->glyphs.size();
            haveBreak = true;
        }
        haveBreakBeforeLast = haveBreak && breakAt == line->glyphs.size();
        breakBeforeLast = breakAt;
        line->glyphs.push_back({index, line->width});
        line->width += advance;
        lastOpens = opensText(cp);
        if (space || (isWide(cp) && !lastOpens)) {
            breakAt = line->glyphs.size();
            haveBreak = true;
        }
    }
    _lineCount = static_cast<int>(lines.size());
    float textWidth = 0;
    for (const Line& l : lines)
        textWidth = std::max(textWidth, l.width);
    const float textHeight = _lineHeight * static_cast<float>(lines.size());

    Size content(_dimensions.width > 0 ? _dimensions.width : std::ceil(textWidth + 2 * pad),
                 _dimensions.height > 0 ? _dimensions.height : std::ceil(textHeight + 2 * pad));
    bool anyGlyph = false;
    for (const Line& l : lines)
        anyGlyph = anyGlyph || !l.glyphs.empty();
    if (anyGlyph && !(content.width <= kMaxBitmapSide && content.height <= kMaxBitmapSide)) {
        logMessage(LogLevel::Warn, kTag, "text of %g x %g pixels refused (at most %d a side)",
                   double(content.width), double(content.height), kMaxBitmapSide);
        anyGlyph = false;
    }
    int w = anyGlyph ? static_cast<int>(std::ceil(content.width)) : 0;
    int h = anyGlyph ? static_cast<int>(std::ceil(content.height)) : 0;
    if (!anyGlyph || w <= 0 || h <= 0) {
        // Nothing to draw: the box is the dimensions alone.
        setTextureKeepRect(nullptr);
        setTextureRect(Rect::ZERO, false, _dimensions);
        return;
    }

    // The pixels are made when the texture is first used (drawn where it shows, or its GL name asked for),
    // and again after the renderer gave them back while the label was out of sight.
    Raster raster;
    raster.face = face;
    raster.pixelSize = pixelSize;
    raster.lines = std::move(lines);
    raster.w = w;
    raster.h = h;
    raster.pad = pad;
    raster.boxW = content.width - 2 * pad;
    raster.boxH = content.height - 2 * pad;
    raster.textHeight = textHeight;
    raster.lineHeight = _lineHeight;
    raster.ascender = ascender;
    raster.hAlign = _hAlign;
    raster.vAlign = _vAlign;
    raster.textColor = _textColor;
    raster.outlineColor = _outlineColor;
    raster.outlineSize = _outlineSize;
    raster.count = _rasterisations;
    for (const Line& l : raster.lines)
        _drawnGlyphs += static_cast<int>(l.glyphs.size());
    auto* texture = new Texture2D();
    if (!texture->initDeferred(
            Texture2D::PixelFormat::RGBA8888, w, h, Size(static_cast<float>(w), static_cast<float>(h)),
            [raster = std::move(raster)] { return raster.pixels(); }, true)) {
        texture->release();
        setTextureKeepRect(nullptr);
        setTextureRect(Rect::ZERO, false, content);
        return;
    }
    texture->setPremultipliedAlpha(true);
    setTextureKeepRect(texture);
    texture->release();
    setTextureRect(Rect(0, 0, content.width, content.height), false, content);
}

} // namespace engine
