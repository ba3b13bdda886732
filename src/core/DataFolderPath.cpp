/*
 * Finds out whether the data folder's path survives conversion to text and back, and words the
 * refusal if not. problem() picks the variable and tests the whole path; shown() repeats the test
 * on small pieces to make the damaged bytes visible.
 */
#include "core/DataFolderPath.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// A piece of the path that reads as text and back to the same bytes.
bool readsBack(const QByteArray& bytes)
{
    const QString text = QFile::decodeName(bytes);
    return !text.contains(QChar::ReplacementCharacter) && QFile::encodeName(text) == bytes;
}

} // namespace

QString DataFolderPath::shown(const QByteArray& raw)
{
    QString out;
    int i = 0;
    while (i < raw.size()) {
        // Takes the shortest piece that reads back. Under UTF-8 the bytes 41 C3 A9 E9 give "A",
        // then a two-byte character, then \xE9, as no piece starting at E9 reads back.
        int length = 1;
        // A character takes at most 4 bytes in the encodings of paths.
        while (length <= 4 && i + length <= raw.size() && !readsBack(raw.mid(i, length)))
            ++length;
        if (length <= 4 && i + length <= raw.size()) {
            out += QFile::decodeName(raw.mid(i, length));
            i += length;
        } else {
            out += QStringLiteral("\\x") + QString::number(uchar(raw.at(i)), 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        }
    }
    return out;
}

QString DataFolderPath::problem()
{
    const char* variable = "XDG_DATA_HOME";
    QByteArray raw = qgetenv(variable);
    QByteArray below = "/";
    // A variable set to nothing counts as unset.
    if (raw.isEmpty()) {
        variable = "HOME";
        raw = qgetenv(variable);
        below = "/.local/share/";
    }
    if (raw.isEmpty() || readsBack(raw))
        return QString();
    const QString path = shown(raw) + QString::fromLatin1(below) + QCoreApplication::applicationName();
    return QCoreApplication::translate("DataFolderPath",
                                       "The data folder %1 cannot be opened: its path (from %2) holds bytes that are "
                                       "not text in the system's encoding. Rename the folder or set %2 to a path "
                                       "in that encoding.")
        .arg(path, QString::fromLatin1(variable));
}
