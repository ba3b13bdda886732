#pragma once

#include <QDebug>

namespace tarnwick {

// A wrapper's debug line: its signature text, ": " and the message; values
// streamed after it are separated by a blank, texts in double quotes.
QDebug excelDebug(const char* signature, const char* message);

} // namespace tarnwick
