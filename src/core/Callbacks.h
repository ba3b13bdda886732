#pragma once

#include "core/ErrorCodeString.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

// Reply callbacks of requests; each may be empty. The metrology-calibration
// callback lives beside its document in the instruments area.
using eLambda = std::function<void(ErrorCodeString)>;
using ErrorStringListLambda = std::function<void(ErrorCodeString, QStringList)>;
using ErrorStringLambda = std::function<void(ErrorCodeString, QString)>;
using DoubleLambda = std::function<void(double)>;

Q_DECLARE_METATYPE(eLambda)
Q_DECLARE_METATYPE(ErrorStringListLambda)
Q_DECLARE_METATYPE(ErrorStringLambda)
Q_DECLARE_METATYPE(DoubleLambda)

// Registers the core types that travel in queued signals.
void registerCoreMetaTypes();
