#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// One burden the Ombrel3 test set can select.
class Ombrel3BurdenSetting
{
public:
    Ombrel3BurdenSetting() = default;
    Ombrel3BurdenSetting(const QString& name, int selector, double limit);
    // The built-in setting of that exact name; empty (selector 0, limit 0)
    // when none has it.
    explicit Ombrel3BurdenSetting(const QString& name);

    bool operator==(const Ombrel3BurdenSetting& other) const;
    bool operator!=(const Ombrel3BurdenSetting& other) const { return !(*this == other); }

    // The built-in settings, each made on first use.
    static const Ombrel3BurdenSetting& E_0_04();
    static const Ombrel3BurdenSetting& E_0_2();
    static const Ombrel3BurdenSetting& B_0_1();
    static const Ombrel3BurdenSetting& B_0_2();
    static const Ombrel3BurdenSetting& B_0_5();
    static const Ombrel3BurdenSetting& B_0_9();
    static const Ombrel3BurdenSetting& B_1_8();
    static const Ombrel3BurdenSetting& B_1();
    static const Ombrel3BurdenSetting& B_2();
    static const Ombrel3BurdenSetting& B_4();
    static const Ombrel3BurdenSetting& B_8();
    static const Ombrel3BurdenSetting& EXT();
    static const Ombrel3BurdenSetting& BYP();
    static const Ombrel3BurdenSetting& DMG();

    QString name;
    int selector = 0;
    double limit = 0.0;
};

// The 14 built-in settings: the E burdens, the metering and relaying B
// burdens, then EXT, BYP and DMG.
const QVector<Ombrel3BurdenSetting>& ombrel3BurdenSettings();

Q_DECLARE_METATYPE(Ombrel3BurdenSetting)
