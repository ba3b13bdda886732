/*
 * Holds the fixed table of device kinds behind the sequences page and looks kinds up in it by
 * family or by text. The combo offers texts from this table, and a chosen text is turned back into
 * its row.
 */
#include "ui/database/browser/SequenceKind.h"

QString SequenceKind::templatePath() const
{
    return QStringLiteral(":/Library/DB/helper/dbTable/") + templateFile;
}

const QVector<SequenceKind>& SequenceKind::all()
{
    // Built on the first call and then shared, so the returned reference stays valid until the
    // program ends.
    static const QVector<SequenceKind> kinds = [] {
        const QStringList plain{QStringLiteral("Sequence Name"), QStringLiteral("# Of Tests"),
                                QStringLiteral("Service"), QStringLiteral("Tolerance")};
        const QStringList evse{QStringLiteral("Sequence Name"), QStringLiteral("# Of Tests"),
                               QStringLiteral("AC / DC"), QStringLiteral("Tolerance")};
        // Values follow the declaration order of the struct's fields, so reordering those fields
        // breaks each row. The first two rows share family 0 and the Vorel editor; the last number
        // tells them apart.
        return QVector<SequenceKind>{
            {QStringLiteral("Meter Test Boards - Series Parallel"), 0, Sequence::VorelSeriesParallel,
             QStringLiteral("searchVorelSeriesParallelSequence.sql"), plain, Editor::Vorel, 0},
            {QStringLiteral("Meter Test Boards - Three Phase"), 0, Sequence::VorelThreePhase,
             QStringLiteral("searchVorelThreePhaseSequence.sql"), plain, Editor::Vorel, 1},
            {QStringLiteral("Trennic"), 2, Sequence::Cat7281, QStringLiteral("searchTrennicSequence.sql"), plain,
             Editor::Trennic, 0},
            {QStringLiteral("Dallix"), 3, Sequence::W7180, QStringLiteral("searchDallixSequence.sql"), evse,
             Editor::Dallix, 0},
            {QStringLiteral("Quibex"), 4, Sequence::Quibex, QStringLiteral("searchQuibexSequence.sql"), plain,
             Editor::Quibex, 0},
            {QStringLiteral("Ombrel3"), 5, Sequence::Ombrel3, QStringLiteral("searchOMBREL3Sequence.sql"), plain,
             Editor::Ombrel3, 0}};
    }();
    return kinds;
}

QStringList SequenceKind::comboTexts(const KelmPreferences& prefs)
{
    QStringList texts{QStringLiteral("---")};
    for (const SequenceKind& kind : all()) {
        if (prefs.isDeviceSupported(kind.family))
            texts << kind.text;
    }
    return texts;
}

SequenceKind SequenceKind::of(const QString& text)
{
    for (const SequenceKind& kind : all()) {
        if (kind.text == text)
            return kind;
    }
    // The "---" text ends here: the default editor None makes isValid() false.
    return SequenceKind();
}
