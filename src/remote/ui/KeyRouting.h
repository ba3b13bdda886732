#pragma once

#include <Qt>

namespace kelmremote {

// What the window does with a key press.
class KeyRouting
{
public:
    enum class Action { Forward, EnterFullScreen, ExitFullScreen };

    static Action route(int key, Qt::KeyboardModifiers modifiers, bool fullScreen);
};

} // namespace kelmremote
