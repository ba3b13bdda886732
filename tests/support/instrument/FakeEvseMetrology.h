#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

class FakeInstrument;
class FakeMetrology;

// Richer results for the instruments of the Dallix jobs, on top of a
// FakeMetrology (which keeps the calibration, acquisitions, modes and the
// shell command): each channel's measured level (FakeMetrology::measured,
// gains and phase errors included) appears as acRms (AC form) or dc (DC
// form) in the instantaneous and summary channel results, and each power
// pair is joined as the last acquisition asked: voltage v1 (+ v2), current
// i1. Replies are plain JSON.
class FakeEvseMetrology
{
public:
    enum Form { Ac, Dc };

    FakeEvseMetrology(FakeInstrument& instrument, FakeMetrology& metrology, Form form);

    // The next `count` requests of `type` ("getTdResults", "getFdResults")
    // fail with the code and text.
    void failNext(const QString& type, int count, int code, const QString& text);

private:
    QJsonObject reply(const QString& type);
    QJsonObject fdResults() const;
    QJsonObject tdResults() const;

    FakeMetrology& metrology;
    Form form;
    struct Failure
    {
        int count = 0;
        int code = 0;
        QString text;
    };
    QHash<QString, Failure> failures;
};
