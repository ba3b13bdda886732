#pragma once

#include "XmlNode.h"

#include <QHash>
#include <functional>

namespace tarnwick {

// The parts of one cell format that an edit may change; each is the element
// as styles.xml holds it.
struct XlsxFormat
{
    XmlNode xf;
    XmlNode font;
    XmlNode fill;
    XmlNode border;
    QString numFmtCode;   // empty for a built-in number format
    int numFmtId = 0;
};

// styles.xml: an edit of one cell's format never changes the cellXfs entry
// that other cells share; it appends a changed copy (reused for the same
// result) and hands back its index.
class XlsxStyles
{
public:
    bool load(const QByteArray& xml);
    QByteArray toXml() const { return root.toXml(); }
    bool isModified() const { return modified; }
    // A styles part for a package that has none.
    static QByteArray emptyPart();

    XlsxFormat format(int xfIndex) const;
    int numFmtId(int xfIndex) const;
    int edit(int xfIndex, const std::function<void(XlsxFormat&)>& change);

private:
    int addEntry(const QString& section, const XmlNode& node);
    XmlNode* section(const QString& local);
    const XmlNode* entry(const QString& section, int index) const;
    int numFmtFor(const QString& code);

    XmlNode root;
    QHash<QByteArray, int> editedXfs;
    bool modified = false;
};

} // namespace tarnwick
