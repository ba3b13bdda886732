/*
 * Reads a stylesheet into an element tree and hands out cell formats by their index in cellXfs. An
 * edit takes a format apart into its font, fill, border and number format, lets a callback change
 * the copy, and appends new entries for what changed. Existing entries are not rewritten, so cells
 * that share an index keep their look. Results are remembered, so the same edit made again gives
 * the same index.
 */
#include "XlsxStyles.h"

namespace tarnwick {

namespace {

// The order of the sections of a stylesheet.
const char* const sectionOrder[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
                                    "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};

// Two elements count as equal when their XML is the same, so a different order of attributes makes
// them differ.
QByteArray key(const XmlNode& node)
{
    return node.toXml();
}

} // namespace

QByteArray XlsxStyles::emptyPart()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");
}

// Adds the sections that an edit relies on, and one xf if there is none, so that index 0 exists as
// the fallback for format().
bool XlsxStyles::load(const QByteArray& xml)
{
    root = XmlNode::parse(xml);
    editedXfs.clear();
    modified = false;
    if (root.localName() != QLatin1String("styleSheet"))
        return false;
    // Sections that an edit needs are added when missing.
    for (const char* s : {"fonts", "fills", "borders", "cellXfs"})
        section(QLatin1String(s));
    if (section(QStringLiteral("cellXfs"))->indexOf(QStringLiteral("xf")) < 0)
        addEntry(QStringLiteral("cellXfs"), XmlNode(section(QStringLiteral("cellXfs"))->prefix() + QStringLiteral("xf")));
    // The additions above set the flag; they alone are no reason to write the part again.
    modified = false;
    return true;
}

// Returns the section, creating it when missing. The pointer leads into the root's children, so it
// may be stale once another section is created.
XmlNode* XlsxStyles::section(const QString& local)
{
    if (XmlNode* s = root.child(local))
        return s;
    // The name must be one of those in sectionOrder, as the search has no other end.
    int rank = 0;
    while (QLatin1String(sectionOrder[rank]) != local)
        ++rank;
    // The new section goes before the first child that belongs after it. If fonts is missing and
    // fills stands at 1 and borders at 2, fonts is put at 1.
    int at = root.children.size();
    for (int i = 0; i < root.children.size(); ++i) {
        const QString other = root.children.at(i).localName();
        for (int later = rank + 1; later < int(sizeof sectionOrder / sizeof *sectionOrder); ++later)
            if (other == QLatin1String(sectionOrder[later])) {
                at = qMin(at, i);
                break;
            }
    }
    XmlNode created(root.prefix() + local);
    created.setAttr(QStringLiteral("count"), QStringLiteral("0"));
    root.children.insert(at, created);
    modified = true;
    return &root.children[at];
}

const XmlNode* XlsxStyles::entry(const QString& sectionName, int index) const
{
    const XmlNode* s = root.child(sectionName);
    if (!s || index < 0)
        return nullptr;
    int n = 0;
    for (const XmlNode& c : s->children) {
        // Text between the elements is skipped, because ids in a stylesheet count elements only.
        if (c.isText())
            continue;
        if (n++ == index)
            return &c;
    }
    return nullptr;
}

// Returns the index of the new entry, which equals the number of elements before it. Equal entries
// are not looked for here; edit() does that for whole formats.
int XlsxStyles::addEntry(const QString& sectionName, const XmlNode& node)
{
    XmlNode* s = section(sectionName);
    int n = 0;
    for (const XmlNode& c : s->children)
        if (!c.isText())
            ++n;
    s->append(node);
    s->setAttr(QStringLiteral("count"), QString::number(n + 1));
    modified = true;
    return n;
}

XlsxFormat XlsxStyles::format(int xfIndex) const
{
    XlsxFormat f;
    const XmlNode* xf = entry(QStringLiteral("cellXfs"), xfIndex);
    // An unknown index, such as -1 for a cell without a style, falls back to the first format.
    if (!xf)
        xf = entry(QStringLiteral("cellXfs"), 0);
    if (xf)
        f.xf = *xf;
    const QString p = root.prefix();
    auto pick = [&](const char* sectionName, const char* idAttr, const char* local) {
        const XmlNode* e = entry(QLatin1String(sectionName), f.xf.attr(QLatin1String(idAttr), QStringLiteral("0")).toInt());
        return e ? *e : XmlNode(p + QLatin1String(local));
    };
    f.font = pick("fonts", "fontId", "font");
    f.fill = pick("fills", "fillId", "fill");
    f.border = pick("borders", "borderId", "border");
    f.numFmtId = f.xf.attr(QStringLiteral("numFmtId"), QStringLiteral("0")).toInt();
    // Only custom formats are listed here. For a built-in id the code stays empty, and the id
    // alone tells the format.
    if (const XmlNode* fmts = root.child(QStringLiteral("numFmts")))
        for (const XmlNode& c : fmts->children)
            if (!c.isText() && c.attr(QStringLiteral("numFmtId")).toInt() == f.numFmtId)
                f.numFmtCode = c.attr(QStringLiteral("formatCode"));
    return f;
}

int XlsxStyles::numFmtId(int xfIndex) const
{
    const XmlNode* xf = entry(QStringLiteral("cellXfs"), xfIndex);
    return xf ? xf->attr(QStringLiteral("numFmtId"), QStringLiteral("0")).toInt() : 0;
}

int XlsxStyles::numFmtFor(const QString& code)
{
    XmlNode* fmts = section(QStringLiteral("numFmts"));
    // Custom ids start at 164, below which the built-in ones lie. With no entries the first new id
    // is 164; with 170 as the highest it is 171.
    int highest = 163;
    for (const XmlNode& c : fmts->children) {
        if (c.isText())
            continue;
        if (c.attr(QStringLiteral("formatCode")) == code)
            return c.attr(QStringLiteral("numFmtId")).toInt();
        highest = qMax(highest, c.attr(QStringLiteral("numFmtId")).toInt());
    }
    XmlNode fmt(root.prefix() + QStringLiteral("numFmt"));
    fmt.setAttr(QStringLiteral("numFmtId"), QString::number(highest + 1));
    fmt.setAttr(QStringLiteral("formatCode"), code);
    addEntry(QStringLiteral("numFmts"), fmt);
    return highest + 1;
}

// Returns the index of a format that equals the one at xfIndex after the change. The callback runs
// even when the result is already known, since the result is what the lookup is based on.
int XlsxStyles::edit(int xfIndex, const std::function<void(XlsxFormat&)>& change)
{
    const XlsxFormat before = format(xfIndex);
    XlsxFormat after = before;
    change(after);
    // An edit without effect adds nothing and keeps the index, with 0 in place of a negative one.
    if (key(after.xf) == key(before.xf) && key(after.font) == key(before.font) && key(after.fill) == key(before.fill)
        && key(after.border) == key(before.border) && after.numFmtId == before.numFmtId
        && after.numFmtCode == before.numFmtCode)
        return xfIndex < 0 ? 0 : xfIndex;

    // The key holds the complete result, including the xf with its old ids, so two starting
    // formats that differ there do not share an entry.
    const QByteArray wanted = key(after.xf) + key(after.font) + key(after.fill) + key(after.border)
                              + after.numFmtCode.toUtf8() + QByteArray::number(after.numFmtId);
    const auto known = editedXfs.constFind(wanted);
    if (known != editedXfs.constEnd())
        return known.value();

    XmlNode xf = after.xf;
    // Only a changed part gets a new entry and id; the others go on sharing theirs. The apply
    // attribute marks the part as set by this format rather than by its cell style.
    if (key(after.font) != key(before.font)) {
        xf.setAttr(QStringLiteral("fontId"), QString::number(addEntry(QStringLiteral("fonts"), after.font)));
        xf.setAttr(QStringLiteral("applyFont"), QStringLiteral("1"));
    }
    if (key(after.fill) != key(before.fill)) {
        xf.setAttr(QStringLiteral("fillId"), QString::number(addEntry(QStringLiteral("fills"), after.fill)));
        xf.setAttr(QStringLiteral("applyFill"), QStringLiteral("1"));
    }
    if (key(after.border) != key(before.border)) {
        xf.setAttr(QStringLiteral("borderId"), QString::number(addEntry(QStringLiteral("borders"), after.border)));
        xf.setAttr(QStringLiteral("applyBorder"), QStringLiteral("1"));
    }
    if (after.numFmtId != before.numFmtId || after.numFmtCode != before.numFmtCode) {
        // A code wins over the id, so a change to a built-in format has to empty the code as well,
        // as XlsxSheet::setValue does for percent and time.
        const int id = after.numFmtCode.isEmpty() ? after.numFmtId : numFmtFor(after.numFmtCode);
        xf.setAttr(QStringLiteral("numFmtId"), QString::number(id));
        xf.setAttr(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    }
    // Fills in ids that the xf lacked, with 0 as format() also assumes when reading.
    if (!xf.hasAttr(QStringLiteral("numFmtId")))
        xf.setAttr(QStringLiteral("numFmtId"), QStringLiteral("0"));
    for (const char* id : {"fontId", "fillId", "borderId"})
        if (!xf.hasAttr(QLatin1String(id)))
            xf.setAttr(QLatin1String(id), QStringLiteral("0"));
    const int index = addEntry(QStringLiteral("cellXfs"), xf);
    editedXfs.insert(wanted, index);
    return index;
}

} // namespace tarnwick
