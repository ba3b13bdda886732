#pragma once

#include <QString>

namespace tarnwick {

// The one style sheet every dialog of the plug-in sets on itself.
QString universalStyleSheet();

} // namespace tarnwick
