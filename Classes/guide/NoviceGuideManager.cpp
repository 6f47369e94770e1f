/*
 * Keeps the tutorial's running flag in the stored settings and its progress in a single object
 * built on first use.
 */
#include "guide/NoviceGuideManager.h"

#include "engine/platform/UserDefault.h"

#include <new>

NoviceGuideManager* NoviceGuideManager::s_instance = nullptr;

NoviceGuideManager* NoviceGuideManager::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) NoviceGuideManager();
    return s_instance;
}

void NoviceGuideManager::destroyInstance() {
    delete s_instance;
    // Without this reset the next getInstance would hand out the deleted object.
    s_instance = nullptr;
}

bool NoviceGuideManager::startGuidance() const {
    return engine::UserDefault::getInstance()->getBoolForKey(kRunningKey, true);
}

void NoviceGuideManager::finishGuidance() {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(kRunningKey, false);
    store->flush();
}
