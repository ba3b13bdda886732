#pragma once

#include "ui/shell/GuidePageTables.h"

#include <QSize>
#include <QString>
#include <QVector>

// The pages and the look of each calibration cable guide. Built on first use
// (texts translated then) and never changed.
class CalibrationGuidePages
{
public:
    struct Look
    {
        QString title;
        QString textStyle; // style sheet of the instruction
        QString cancelText;
        QString backText;
        QString nextText;
        QString startText;
        QSize minButtonSize;
        bool clearBackAndCancel = false; // "clearButton" look on BACK and CANCEL
        QString styleSheet = {};         // empty: the program's common sheet
    };

    static const QVector<GuidePageTables::Page>& trFlukeCal();
    static const Look& trFlukeCalLook();
    static const QVector<GuidePageTables::Page>& standardValidation();
    static const Look& standardValidationLook();
    static const QVector<GuidePageTables::Page>& evseRolvCal();
    static const Look& evseRolvCalLook();
    static const QVector<GuidePageTables::Page>& evseSarnCal();
    static const Look& evseSarnCalLook();
};
