#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/KeyValues.h"
#include "remote/documents/TestType.h"
#include "remote/records/I_TestSetup.h"
#include "remote/records/WaveformSetup.h"

#include <QJsonObject>
#include <QVector>

#include <memory>

namespace kelmremote {

// Owns one test setup of any of the nine kinds together with its kind. A
// kind that cannot be told gives a default drive setup and a warning.
class GenTestSetup : public I_Jsonable
{
public:
    GenTestSetup();
    // "testType" picks the class: a kind's text, or a setup class's own JSON
    // object name as the tool itself writes it.
    explicit GenTestSetup(const QJsonObject& json);
    explicit GenTestSetup(TestType type);
    // The first setup primary-key column the row holds picks the class.
    explicit GenTestSetup(const KeyValues& row);
    GenTestSetup(const GenTestSetup& other);
    GenTestSetup(GenTestSetup&& other) noexcept;
    GenTestSetup& operator=(const GenTestSetup& other);
    GenTestSetup& operator=(GenTestSetup&& other) noexcept;
    ~GenTestSetup() override;

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const;
    const QString& getTableName() const;
    const QString& getPrimaryKeyName() const;
    const QString& getJsonObjectName() const;

    static const QString& getTableName(TestType type);
    static const QString& getPrimaryKeyName(TestType type);
    static const QVector<TestType>& getAllTestTypes();
    static const QVector<TestType>& getMeterTestTypes();
    static const QVector<TestType>& getCtTestTypes();

    TestType getTestType() const { return type; }
    // False only after the held object was moved away.
    bool holdsObject() const { return bool(held); }
    // The held setup; a moved-from wrapper holds none.
    I_TestSetup& setup() { return *held; }
    const I_TestSetup& setup() const { return *held; }

    qint64& primaryKey();
    bool& dirty();
    qint64& sequenceKey();
    int& testIndex();
    int& iterations();
    QString& testTypeName();
    qint64& waveformSetupKey();
    QString& tag();
    double& weight();
    double& tolerance();
    int& mType();
    WaveformSetup& waveformSetup();
    int& pulses();
    double& intervalSeconds();
    double& subIntervalSeconds();
    bool& synToClock();
    double& seconds();
    double& deliver();
    double& maxBurden();
    bool& includeRatios();

private:
    // What an accessor hands out when the held setup has no such field;
    // each wrapper has its own, never copied or moved.
    struct Fallbacks
    {
        QString text;
        bool flag = false;
        int count = 0;
        double number = 0.0;
        qint64 key = 0;
        int measurementType = 0;
        WaveformSetup waveformSetup;
    };

    void holdDefault(const char* signature);

    std::unique_ptr<I_TestSetup> held;
    TestType type = MeterDrive;
    Fallbacks fallback;
};

} // namespace kelmremote
