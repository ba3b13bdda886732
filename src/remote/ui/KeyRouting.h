#pragma once

#include <Qt>

namespace kelmremote {

// What the window does with a key press. Keys reach the instrument only
// from its screen: in full screen the screen is all there is; otherwise only
// while the picture has the keyboard focus (`onScreen`), never from the
// address box or another field beside it (Keep: nothing is sent).
class KeyRouting
{
public:
    enum class Action { Forward, EnterFullScreen, ExitFullScreen, Keep };

    static Action route(int key, Qt::KeyboardModifiers modifiers, bool fullScreen, bool onScreen);
};

} // namespace kelmremote
