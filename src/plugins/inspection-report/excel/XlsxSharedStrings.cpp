/*
 * Keeps the workbook's shared string table as an XML tree, with the plain text of its items beside
 * it. load() fills both, indexOf() finds or appends a string and toXml() writes the tree with
 * fresh counts. Positions in texts are the numbers cells use, so items are only ever appended.
 */
#include "XlsxSharedStrings.h"

namespace tarnwick {

namespace {

// The text of an item: its t, or the t of each run; phonetic runs are not text.
QString itemText(const XmlNode& si)
{
    QString all;
    for (const XmlNode& c : si.children) {
        if (c.isText())
            continue;
        const QString local = c.localName();
        if (local == QLatin1String("t"))
            all += c.innerText();
        else if (local == QLatin1String("r"))
            if (const XmlNode* t = c.child(QStringLiteral("t")))
                all += t->innerText();
    }
    return all;
}

} // namespace

bool XlsxSharedStrings::load(const QByteArray& xml)
{
    root = xml.isEmpty() ? XmlNode(QStringLiteral("sst")) : XmlNode::parse(xml);
    if (xml.isEmpty())
        root.setAttr(QStringLiteral("xmlns"), QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
    texts.clear();
    plain.clear();
    // A table begun from nothing has no part yet, so it counts as modified.
    modified = xml.isEmpty();
    if (root.localName() != QLatin1String("sst"))
        return false;
    for (const XmlNode& si : root.children) {
        if (si.isText())
            continue;
        texts << itemText(si);
        // Items with formatted runs stay out of the lookup, or plain text could take on their
        // formatting. Of equal texts, the first wins.
        if (si.indexOf(QStringLiteral("r")) < 0 && !plain.contains(texts.last()))
            plain.insert(texts.last(), texts.size() - 1);
    }
    references = root.attr(QStringLiteral("count"), QString::number(texts.size())).toInt();
    return true;
}

int XlsxSharedStrings::indexOf(const QString& value)
{
    // Counts uses, not distinct strings, so it rises even when the string exists.
    ++references;
    const auto found = plain.constFind(value);
    if (found != plain.constEnd())
        return found.value();
    XmlNode si(root.prefix() + QStringLiteral("si"));
    XmlNode t(root.prefix() + QStringLiteral("t"));
    // Without this attribute, spaces at the ends could be lost on reading.
    if (value != value.trimmed() || value.contains(QLatin1Char('\n')))
        t.setAttr(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    t.setText(value);
    si.append(t);
    root.append(si);
    texts << value;
    plain.insert(value, texts.size() - 1);
    modified = true;
    return texts.size() - 1;
}

QByteArray XlsxSharedStrings::toXml() const
{
    XmlNode out = root;
    // The total is never below the number of items: 3 uses of 5 items are written as 5.
    out.setAttr(QStringLiteral("count"), QString::number(qMax(references, texts.size())));
    out.setAttr(QStringLiteral("uniqueCount"), QString::number(texts.size()));
    return out.toXml();
}

} // namespace tarnwick
