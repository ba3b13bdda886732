#pragma once

#include <QColor>

namespace kelmremote {

// Colour of a preferences colour code; unknown codes give black.
QColor colorFromCode(int code);

} // namespace kelmremote
