#pragma once

// The application's scene table: which scene class makes which `SceneEnter` scene number. Scene switching
// (Component/controller/SceneEnter) knows only the numbers; this top-floor file knows the scenes.
void registerGameScenes();
