/*
 * Reads a script of timed input into events and sends the back key to the engine. load checks and
 * reads a file, then passes its text to parse, which turns each good line into a ScriptEvent, logs
 * and counts the bad ones, and sorts the result by frame. The play method walks that list with
 * _next, so it relies on the order parse leaves behind.
 */
#include "InputScript.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {
constexpr const char* kTag = "script";
}

// The event lives on the stack, so a listener must not keep its pointer past this call.
void sendBackKey(bool pressed) {
    engine::EventKeyboard event(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK), pressed);
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void InputScript::parse(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        auto bad = [&](const char* why) {
            engine::logMessage(engine::LogLevel::Warn, kTag, "%s:%d: %s, line skipped: %s", name.c_str(),
                               lineNo, why, raw.c_str());
            ++_badLines;
        };
        ScriptEvent ev;
        ev.line = lineNo;
        auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), ev.frame);
        // The word has to be a number to its end, so "10s" is refused along with "-1".
        if (ec != std::errc() || end != first.data() + first.size() || ev.frame < 0) {
            bad("a line starts with a frame number (0 or more)");
            continue;
        }
        std::string what;
        if (!(words >> what)) {
            bad("nothing to do");
            continue;
        }
        if (what == "down" || what == "move" || what == "up" || what == "cancel") {
            ev.kind = what == "down"   ? ScriptEvent::Kind::Down
                      : what == "move" ? ScriptEvent::Kind::Move
                      : what == "up"   ? ScriptEvent::Kind::Up
                                       : ScriptEvent::Kind::Cancel;
            double x = 0, y = 0;
            if (!(words >> ev.id >> x >> y) || ev.id < 0 || !std::isfinite(x) || !std::isfinite(y)) {
                bad("a touch needs a finger id (0 or more) and x y in design points");
                continue;
            }
            ev.point = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
        } else if (what == "key") {
            std::string key;
            if (!(words >> key) || key != "back") {
                bad("the only key is \"back\"");
                continue;
            }
            ev.kind = ScriptEvent::Kind::KeyBack;
        } else if (what == "background") {
            ev.kind = ScriptEvent::Kind::Background;
        } else if (what == "foreground") {
            ev.kind = ScriptEvent::Kind::Foreground;
        } else {
            bad("unknown event");
            continue;
        }
        std::string extra;
        if (words >> extra) {
            bad("unexpected text at the end");
            continue;
        }
        // Reached when the whole line has passed, so a line with one bad word adds no event at
        // all.
        _events.push_back(ev);
    }
    // Stable, so lines of one frame keep their file order: 10 down, 5 background, 10 up becomes 5
    // background, 10 down, 10 up, and the finger still touches before it lifts.
    std::stable_sort(_events.begin(), _events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    // Events of an earlier parse stay in the list and are sorted in with the new ones, so playing
    // starts from the front again.
    _next = 0;
}

bool InputScript::load(const std::string& path) {
    auto refuse = [&](const char* why) {
        engine::logMessage(engine::LogLevel::Error, kTag, "cannot read script %s: %s", path.c_str(), why);
        return false;
    };
    // Non-blocking, so that a FIFO cannot hold the start; only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    // Closes the descriptor on each return below, including the refusals.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st;
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read.
    if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return refuse("it is a folder");
    if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file");
    if (st.st_size > static_cast<off_t>(kMaxFileBytes)) return refuse("it is larger than 4 MiB");
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::strerror(errno));
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxFileBytes) return refuse("it is larger than 4 MiB"); // grew while read
    }
    // Bad lines do not make load fail; badLines() tells how many were skipped.
    parse(text, path);
    return true;
}

} // namespace host
