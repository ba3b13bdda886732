#pragma once

#include <QString>
#include <QVector>

// The addresses a scan may probe: dotted IPv4 texts only (four decimal
// numbers 0-255 without leading zeros), each once.
class ScanAddressList
{
public:
    static bool isValidAddress(const QString& text);

    // The valid addresses of `list` in their order, repeats dropped (the
    // first occurrence stays); every invalid entry goes to `rejected`.
    static QVector<QString> accepted(const QVector<QString>& list, QVector<QString>* rejected = nullptr);
};
