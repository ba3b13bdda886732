#pragma once

#include "core/Callbacks.h"
#include "core/ErrorCodeString.h"
#include "instruments/fennick/FennickConfig.h"
#include "instruments/fennick/FennickFixedConfig.h"
#include "instruments/fennick/FennickPreferences.h"
#include "instruments/fennick/FennickStatus.h"
#include "protocol/JsonUnit.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class Ct;
class Vt;

using FennickConfigLambda = std::function<void(ErrorCodeString, FennickConfig)>;
using FennickFixedConfigLambda = std::function<void(ErrorCodeString, FennickFixedConfig)>;
using FennickPreferencesLambda = std::function<void(ErrorCodeString, FennickPreferences)>;
using FennickStatusLambda = std::function<void(ErrorCodeString, FennickStatus)>;

// The command client of one Fennick comparator: run modes, configuration
// and preference writes, document reads, the transformer under test, and
// the "serials" reads that serve comparators whose software predates the
// configuration documents. Blocking forms wait up to 3000 ms; asynchronous
// forms take the time-out and report through their callback (documents
// are default on every failure).
class JsonFennick : public JsonUnit
{
    Q_OBJECT

public:
    static constexpr int blockingTimeoutMs = 3000;

    explicit JsonFennick(const QString& host, QObject* parent = nullptr);

    // The time-out of the blocking forms; tests shorten it.
    void setBlockingTimeout(int ms) { blockingTimeout = ms; }
    int blockingTimeoutValue() const { return blockingTimeout; }

    // Takes over the connection (and pending requests) of `other`.
    JsonFennick& operator=(JsonUnit& other);

    // Run modes.
    ErrorCodeString runNormalMode();
    ErrorCodeString run1ARefMode();
    ErrorCodeString runDemagMode();
    ErrorCodeString runRatioMisMatchMode();
    ErrorCodeString runHoldAndMeasure();
    ErrorCodeString runStopHoldAndMeasure();

    // Needs elevated access on the connection; does not ask for it.
    ErrorCodeString setConfig(const FennickConfig& config);
    ErrorCodeString setUserPreferences(const FennickPreferences& preferences);

    // A failed read leaves the output as it was; a reply without the
    // document gives 305.
    ErrorCodeString getConfiguration(FennickConfig& config);
    ErrorCodeString getFixedConfig(FennickFixedConfig& fixedConfig);
    ErrorCodeString getUserPreferences(FennickPreferences& preferences);
    ErrorCodeString getSystemStatus(FennickStatus& status);

    void asyncGetSystemStatus(int timeoutMs, FennickStatusLambda callback);
    void asyncGetConfiguration(int timeoutMs, FennickConfigLambda callback);
    void asyncGetFixedConfig(int timeoutMs, FennickFixedConfigLambda callback);
    void asyncGetUserPreferences(int timeoutMs, FennickPreferencesLambda callback);

    // Older software: the board numbers of "serials" (current formats only).
    void asyncGetSerials(int timeoutMs, FennickConfigLambda callback);
    // Older software: deviceSerial from the system serial of "serials".
    void asyncGetSerialsForFixedConfig(int timeoutMs, FennickFixedConfigLambda callback);
    // Older software: deviceSerial and the comparator model record named by
    // the module serial; code 1 "Unknown Device" when it names none.
    void asyncGetConfigOldForFixedConfig(int timeoutMs, FennickFixedConfigLambda callback);

    // The transformer under test with its ratio index.
    void asyncSetTutInfoCt(const Ct& ct, qint32 ratioIndex, int timeoutMs, eLambda callback);
    void asyncSetTutInfoVt(const Vt& vt, qint32 ratioIndex, int timeoutMs, eLambda callback);

private:
    ErrorCodeString runMode(const QString& mode);
    ErrorCodeString blockingGet(const QString& type, QJsonValue& payload);
    template <typename Doc>
    ErrorCodeString blockingGetDocument(const QString& type, Doc& output);
    // Sends get serials; the callback gets the result and the "serials"
    // object (305 when the reply has none). Not called without a callback.
    void asyncGetSerialsObject(int timeoutMs,
                               std::function<void(ErrorCodeString, QJsonObject)> callback);

    int blockingTimeout = blockingTimeoutMs;
};
