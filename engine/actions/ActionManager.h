#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs the actions of every node once per frame. A node with running actions is kept alive by them.
// An action added while the actions are being stepped (say, from a CallFunc) takes its first step in the
// next frame, whichever node it runs on. An action removed before it finished is cancelled, not stopped.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    ssize_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        Action* action;   // retained
        uint64_t addedIn; // the update during which it was added, or 0
    };
    struct Entry {
        Node* target = nullptr; // retained while the entry lives
        std::vector<Slot> actions;
        bool paused = false;
        bool removed = false;
    };
    Entry* find(const Node* target) const;
    static long indexOf(const Entry* e, const Action* action);
    // Takes the action out of its entry; drops the entry when it was the last.
    void detach(Entry* e, size_t index, bool cancel);
    void dropEntry(Entry* e);
    // Frees removed entries; only outside update().
    void compact();

    std::vector<std::unique_ptr<Entry>> _entries; // in order of first action; removed ones until compact()
    std::unordered_map<const Node*, Entry*> _byTarget;
    size_t _removedCount = 0;
    bool _updating = false;
    uint64_t _updateSerial = 0;
    std::vector<Action*> _stepping; // scratch for update()
};

} // namespace engine
