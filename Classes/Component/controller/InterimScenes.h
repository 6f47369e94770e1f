#pragma once

// The page the interim module scenes were made of: a layout file whose named buttons lead on through the
// scene table. Every module now has its own scene.

#include "pages/StudioLayer.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

// A page from a layout file whose named buttons enter scenes of the scene table.
class InterimScenePage : public StudioLayer {
public:
    using StudioLayer::init;
    static InterimScenePage* create(const std::string& layoutFile, const std::map<std::string, int>& targets,
                                    int number = 0, const std::function<void()>& exitCallback = nullptr);
    bool init(const std::string& layoutFile, const std::map<std::string, int>& targets, int number,
              const std::function<void()>& exitCallback);
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    int getNumber() const { return _number; }
    const std::function<void()>& getExitCallback() const { return _exitCallback; }
    const std::map<std::string, int>& getTargets() const { return _targets; }

protected:
    InterimScenePage() = default;
    std::map<std::string, int> _targets;
    int _number = 0;
    std::function<void()> _exitCallback;
};
