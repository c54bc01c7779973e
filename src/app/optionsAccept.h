#pragma once
// The Options sheet's OK: the working copy becomes the options, they are validated and saved,
// and every part of the editor that keeps something made from them is brought up to date, in a
// fixed order. The steps that belong to windows are the window layer's; this runs them in turn.

#include <functional>

class editorSession;
class mapEntity;
class options;

struct optionsApplySteps {
    // 1: joystick polling stops and the joystick is acquired again when it is wanted.
    std::function<void()> joystick;
    // 3: a map's 3D camera is told that the settings changed (after its undo is trimmed).
    std::function<void(mapEntity&)> cameraSettings;
    // 4: after the palette is rebuilt with the new gammas: the texture browsers draw again and
    // the 2D views make their pens and fonts again (black background, large fonts).
    std::function<void()> paletteRebuilt;
    // 5: a map's 3D camera takes "Dither 3D" and "Back clipping plane".
    std::function<void(mapEntity&)> cameraDisplay;
    // 6: the frame and the map windows are laid out and drawn again.
    std::function<void()> layout;
};

// Copies `working` into the session's options, validates and saves them (a store that cannot be
// written says "Cannot write options!" and the new settings still apply), then: 1 the joystick,
// 2 the texture settings of every archive, 3 every map's undo trimmed to "Undo levels" and its
// camera told, 4 the palette, 5 the cameras' display, 6 the layout. Answers whether the save
// succeeded.
bool acceptOptions(const options& working, editorSession& session, const optionsApplySteps& steps);
