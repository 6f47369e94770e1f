#pragma once

#include "AppFramework/SingleTon.h"

// The first-run tutorial: whether it still runs (stored "key_novice_guidance", true after install) and the
// step completed last in this run (memory only, so an interrupted tutorial starts again at step 1).
class NoviceGuideManager : public SingleTon<NoviceGuideManager> {
public:
    static constexpr const char* kRunningKey = "key_novice_guidance";

    static NoviceGuideManager* getInstance();
    // A fresh state for the next getInstance() (tests).
    static void destroyInstance();

    NoviceGuideManager() = default;
    ~NoviceGuideManager() override = default;

    bool startGuidance() const;
    void setCompleteStep(int step) { _completeStep = step; }
    int getCompleteStep() const { return _completeStep; }
    // Ends the tutorial for good (stored and flushed).
    void finishGuidance();

private:
    int _completeStep = 0;
    static NoviceGuideManager* s_instance;
};
