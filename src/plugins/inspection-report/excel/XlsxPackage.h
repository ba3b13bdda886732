#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tarnwick {

// The zip parts of one Open XML package, in their order in the file. A part
// that is not replaced is written back with its stored (compressed) bytes,
// so it stays byte for byte what it was.
class XlsxPackage
{
public:
    bool load(const QString& path, QString* error = nullptr);
    // Written through a temporary and replaced at once, never truncated.
    bool save(const QString& path, QString* error = nullptr) const;

    bool contains(const QString& name) const;
    QByteArray part(const QString& name) const;
    void setPart(const QString& name, const QByteArray& data);
    void removePart(const QString& name);
    QStringList partNames() const;
    // A part name not yet used: prefix + n + suffix with the smallest n from 1.
    QString freeName(const QString& prefix, const QString& suffix) const;

    // Largest part and package accepted on load.
    static constexpr qint64 maxPartSize = 64 * 1024 * 1024;
    static constexpr int maxParts = 4096;

private:
    struct Entry
    {
        QString name;
        QByteArray data;     // uncompressed
        QByteArray stored;   // as stored in the zip, when unchanged
        int method = 0;
        int level = 0;
        quint32 crc = 0;
        bool unchanged = false;
    };
    int indexOf(const QString& name) const;
    QVector<Entry> entries;
};

} // namespace tarnwick
