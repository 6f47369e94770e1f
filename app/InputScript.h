#pragma once

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace engine {
class GLView;
}

namespace host {

// The back key (code 6) pressed or released, through the director's event dispatcher.
void sendBackKey(bool pressed);

// Timed input for a run. One event a line, "<frame> <what> ...", frames counted by the host's loop from 0
// (events of frame N happen before the N+1st frame is run):
//   <frame> down <id> <x> <y>    a finger touches at design point (x, y), origin bottom left
//   <frame> move <id> <x> <y>
//   <frame> up <id> <x> <y>
//   <frame> cancel <id> <x> <y>
//   <frame> key back             back key pressed and released
//   <frame> background           the app goes to the background
//   <frame> foreground           and comes back
// '#' starts a comment; blank lines are skipped. A malformed line is logged and skipped.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Cancel, KeyBack, Background, Foreground };
    int frame = 0;
    Kind kind = Kind::Down;
    int id = 0;
    engine::Vec2 point;
    int line = 0;
};

class InputScript {
public:
    // Parses `text`; `name` appears in the log lines for bad lines. Events are kept in frame order
    // (lines of one frame in file order).
    void parse(const std::string& text, const std::string& name);
    // Reads and parses a regular file of at most kMaxFileBytes; false (logged) when it cannot be read, is
    // not a regular file (a folder, a FIFO, a device) or is larger.
    bool load(const std::string& path);
    static constexpr size_t kMaxFileBytes = 4u << 20;

    const std::vector<ScriptEvent>& events() const { return _events; }
    int lastFrame() const { return _events.empty() ? -1 : _events.back().frame; }
    size_t badLines() const { return _badLines; }

    // Calls `apply` for every event due at or before `frame` that has not been applied yet.
    template <class F> void play(int frame, F&& apply) {
        while (_next < _events.size() && _events[_next].frame <= frame)
            apply(_events[_next++]);
    }
    bool finished() const { return _next >= _events.size(); }

private:
    std::vector<ScriptEvent> _events;
    size_t _next = 0;
    size_t _badLines = 0;
};

} // namespace host
