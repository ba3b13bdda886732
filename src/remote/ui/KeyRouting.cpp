#include "remote/ui/KeyRouting.h"

namespace kelmremote {

KeyRouting::Action KeyRouting::route(int key, Qt::KeyboardModifiers modifiers, bool fullScreen, bool onScreen)
{
    if (fullScreen)
        return key == Qt::Key_Escape ? Action::ExitFullScreen : Action::Forward;
    if (key == Qt::Key_Return && modifiers == Qt::AltModifier)
        return Action::EnterFullScreen;
    return onScreen ? Action::Forward : Action::Keep;
}

} // namespace kelmremote
