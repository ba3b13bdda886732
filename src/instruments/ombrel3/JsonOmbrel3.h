#pragma once

#include "core/Callbacks.h"
#include "core/ErrorCodeString.h"
#include "core/JArray.h"
#include "instruments/ombrel3/Ombrel3Config_1_0_0.h"
#include "instruments/ombrel3/Ombrel3FixedConfig.h"
#include "instruments/ombrel3/Ombrel3Preferences_1_0_0.h"
#include "instruments/ombrel3/Ombrel3Status.h"
#include "instruments/types/Complex.h"
#include "protocol/JsonUnit.h"
#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/Sequence.h"

#include <QString>

#include <functional>

// Driver of one Ombrel3 instrument-transformer test set: the family's
// commands on top of the common instrument protocol. Blocking commands wait
// commandTimeoutMs (3000 ms, scaled by the blocking wait scale); a blocking
// read writes its out-parameter only on success, and a reply without the
// payload gives 305 as the asynchronous forms do. The "elevated" commands
// need elevated access obtained before on the same connection.
class JsonOmbrel3 : public JsonUnit
{
    Q_OBJECT

public:
    explicit JsonOmbrel3(const QString& host, QObject* parent = nullptr);
    ~JsonOmbrel3() override;

    // Takes over the other unit's live connection (an exchange).
    JsonOmbrel3& operator=(JsonUnit& other);

    // The family's status read hides the common one; both stay callable.
    using JsonUnit::getSystemStatus;

    ErrorCodeString getConfiguration(Ombrel3Config_1_0_0& config);
    void asyncGetConfiguration(int timeoutMs,
                               std::function<void(ErrorCodeString, Ombrel3Config_1_0_0)> callback);
    ErrorCodeString getFixedConfig(Ombrel3FixedConfig& fixedConfig);
    void asyncGetFixedConfig(int timeoutMs,
                             std::function<void(ErrorCodeString, Ombrel3FixedConfig)> callback);
    ErrorCodeString getUserPreferences(Ombrel3Preferences_1_0_0& preferences);
    void asyncGetUserPreferences(
        int timeoutMs, std::function<void(ErrorCodeString, Ombrel3Preferences_1_0_0)> callback);

    ErrorCodeString getSystemStatus(Ombrel3Status& status);
    void asyncGetSystemStatus(int timeoutMs, std::function<void(ErrorCodeString, Ombrel3Status)> callback);
    void asyncGetActiveSequence(int timeoutMs, std::function<void(ErrorCodeString, Sequence)> callback);

    // Five results: a reply holding another number of them gives five
    // default results with the reply's code.
    void asyncGetSequenceResults(
        int timeoutMs, std::function<void(ErrorCodeString, JArray<CtSequenceResult, 5>)> callback);

    ErrorCodeString setUserPreferences(const Ombrel3Preferences_1_0_0& preferences);
    // The five CT slots (unfilled ones as default CTs) and the test ratio.
    void asyncSetCtInfo(const JArray<Ct, 5>& ctInfos, const Complex& ratio, int timeoutMs,
                        eLambda callback);
    ErrorCodeString setConfig(const Ombrel3Config_1_0_0& config);
    ErrorCodeString setCctBypassEnabled(bool bypassSEnabled, bool bypassUEnabled);
    // The command text goes to the instrument unchanged.
    void asyncEngCommand(const QString& engCommand, int timeoutMs, eLambda callback);

private:
    static QJsonObject request(const char* command, const char* type);
};
