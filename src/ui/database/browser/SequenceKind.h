#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "records/Sequence.h"

#include <QString>
#include <QStringList>
#include <QVector>

// One device kind of the sequences page: its combo text, the family that
// offers it, its stored sequence type, its search template, its columns and
// its editor.
struct SequenceKind
{
    enum class Editor { None, Vorel, Trennic, Dallix, Quibex, Ombrel3 };

    QString text;
    int family = -1;
    Sequence::SEQUENCE_DEVICE_TYPE deviceType = Sequence::VorelSeriesParallel;
    QString templateFile;
    QStringList columns;
    Editor editor = Editor::None;
    // 0 series-parallel, 1 three-phase (Vorel only).
    int boardKind = 0;

    bool isValid() const { return editor != Editor::None; }
    // ":/Library/DB/helper/dbTable/" + templateFile.
    QString templatePath() const;

    static const QVector<SequenceKind>& all();
    // "---" and the kinds whose family the preferences support, in table order.
    static QStringList comboTexts(const KelmPreferences& prefs);
    // The kind of a combo text; an invalid kind for any other text.
    static SequenceKind of(const QString& text);
};
