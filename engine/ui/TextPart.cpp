/*
 * Holds the font lookup and label handling that text widgets share. A style's font name is
 * resolved to a file, with one process-wide default as the fallback, and setTextPart applies the
 * whole style and text to a label.
 */
#include "engine/ui/TextPart.h"

#include "engine/platform/FileUtils.h"
#include "engine/ui/Widget.h"

#include "engine/scene/Label.h"

namespace engine::ui {

namespace {
std::string& defaultFont() {
    // The candidates are tried once, on first use, and the first existing file wins; with neither
    // present the default is an empty string.
    static std::string font = [] {
        for (const char* f : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
            if (FileUtils::getInstance()->isFileExist(f)) return std::string(f);
        return std::string();
    }();
    return font;
}
} // namespace

void setDefaultFontFile(const std::string& file) {
    // Labels already set up keep their font until setTextPart next runs on them.
    defaultFont() = file;
}

const std::string& getDefaultFontFile() {
    return defaultFont();
}

std::string resolveFontFile(const std::string& fontName) {
    if (!fontName.empty()) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
        // A directory can match the name too, but it is no font, so it falls through to the
        // default.
        if (!full.empty() && !FileUtils::getInstance()->isDirectoryExist(full)) return full;
    }
    return defaultFont();
}

Label* createTextPart(Widget* owner, int localZOrder) {
    Label* label = Label::create();
    if (label) owner->addProtectedChild(label, localZOrder);
    return label;
}

void setTextPart(Label* label, const std::string& text, const TextStyle& style) {
    if (!label) return;
    std::string font = resolveFontFile(style.font);
    // The font file is set again only when the resolved path changes.
    if (label->getFontFile() != font) label->setFontFile(font);
    label->setFontSize(style.size);
    label->setTextColor(style.color);
    label->setDimensions(style.area.width, style.area.height);
    label->setAlignment(static_cast<TextHAlignment>(style.hAlign), static_cast<TextVAlignment>(style.vAlign));
    label->setString(text);
}

} // namespace engine::ui
