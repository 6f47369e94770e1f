#pragma once

#include "pages/StudioLayer.h"

// Base of pop-ups that must not share the screen with the native icon ad: counts the open pop-ups of the
// whole program and hides the icon while any is open.
class PopLayerBase : public StudioLayer {
public:
    void onEnter() override;
    void onExit() override;

    static int getOpenCount() { return s_openCount; }

protected:
    PopLayerBase() = default;

private:
    static int s_openCount;
};
