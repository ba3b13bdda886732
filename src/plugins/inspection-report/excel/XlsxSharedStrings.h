#pragma once

#include "XmlNode.h"

#include <QHash>
#include <QStringList>

namespace tarnwick {

// sharedStrings.xml: the existing items stay as they are (rich text too);
// new texts are appended once each.
class XlsxSharedStrings
{
public:
    bool load(const QByteArray& xml);
    QByteArray toXml() const;
    bool isModified() const { return modified; }

    int size() const { return texts.size(); }
    QString text(int index) const { return texts.value(index); }
    int indexOf(const QString& text);

private:
    XmlNode root;
    QStringList texts;
    QHash<QString, int> plain;
    int references = 0;
    bool modified = false;
};

} // namespace tarnwick
