/*
 * Holds an Excel workbook as XML trees over a package of zip parts and carries it from opening
 * through editing to saving. open() follows relationships from the package root to the workbook,
 * then to its styles, shared strings and worksheets. Edits change the trees in memory and set
 * flags, and writeParts() turns the flagged trees back into parts before saveAs() stores the
 * package. A new part needs three things that agree: its data in the package, an Override in the
 * content types and a relationship from the part that uses it.
 */
#include "XlsxDocument.h"

#include "XlsxChart.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tarnwick {

namespace {

// Serves two purposes: the namespace bound to the r prefix, and the stem of relationship types, so
// relType("styles") gives this text followed by "/styles". It has to be defined before
// relTypeBase, which is built from it.
const QString relNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString relTypeBase = relNs + QStringLiteral("/");
// Namespace of the elements inside a .rels part, not to be confused with relNs, which belongs to
// the r:id attributes and the Type values.
const QString packageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

QString relType(const char* kind)
{
    return relTypeBase + QLatin1String(kind);
}

// Gives the first match, or null when there is none. The pointer leads into rels.children, so it
// is valid only while that tree lives and its children are not changed.
const XmlNode* relationshipOfType(const XmlNode& rels, const QString& type)
{
    for (const XmlNode& r : rels.children)
        if (!r.isText() && r.attr(QStringLiteral("Type")) == type)
            return &r;
    return nullptr;
}

// The constant false lets a caller set the message and leave in one return statement; error may be
// null.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// Turns a relationship target into a package part name, which has no leading slash. From
// xl/workbook.xml, "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and "/xl/styles.xml"
// becomes "xl/styles.xml". A target that climbs above the root, such as "../../a.xml" from the
// same source, gives an empty name.
QString XlsxDocument::resolve(const QString& sourcePart, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target).mid(1);
    const QString folder = QFileInfo(sourcePart).path();
    // QFileInfo reports "." as the path of a bare file name; joining that in as a folder is
    // avoided by treating it as the root.
    const bool atRoot = folder.isEmpty() || folder == QLatin1String(".");
    const QString joined = QDir::cleanPath((atRoot ? QString() : folder + QLatin1Char('/')) + target);
    return joined.startsWith(QLatin1String("../")) ? QString() : joined;
}

// The relationships of a part sit in a _rels folder beside it: xl/workbook.xml gives
// xl/_rels/workbook.xml.rels.
QString XlsxDocument::relsPathOf(const QString& part)
{
    const QFileInfo info(part);
    const bool atRoot = info.path().isEmpty() || info.path() == QLatin1String(".");
    const QString folder = atRoot ? QString() : info.path() + QLatin1Char('/');
    return folder + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
}

QString XlsxDocument::relative(const QString& sourcePart, const QString& targetPart)
{
    return QDir(QLatin1Char('/') + QFileInfo(sourcePart).path()).relativeFilePath(QLatin1Char('/') + targetPart);
}

// Uses the smallest free number, so with rId1 and rId3 taken the new id is rId2. Only the tree is
// changed; the caller has to see that it gets back into the package.
QString XlsxDocument::addRelationship(XmlNode& rels, const QString& type, const QString& target)
{
    int n = 1;
    QStringList used;
    for (const XmlNode& r : rels.children)
        used << r.attr(QStringLiteral("Id"));
    while (used.contains(QStringLiteral("rId%1").arg(n)))
        ++n;
    // Taking over the prefix of the root keeps the new element in the same namespace as its
    // siblings.
    XmlNode rel(rels.prefix() + QStringLiteral("Relationship"));
    rel.setAttr(QStringLiteral("Id"), QStringLiteral("rId%1").arg(n));
    rel.setAttr(QStringLiteral("Type"), type);
    rel.setAttr(QStringLiteral("Target"), target);
    rels.append(rel);
    return QStringLiteral("rId%1").arg(n);
}

// Unlike addRelationship(), this stores the changed tree in the package at once, so callers have
// nothing more to do. Part names in the content types start with a slash, while the package's own
// names do not.
void XlsxDocument::addOverride(const QString& part, const QString& contentType)
{
    XmlNode o(contentTypes.prefix() + QStringLiteral("Override"));
    o.setAttr(QStringLiteral("PartName"), QLatin1Char('/') + part);
    o.setAttr(QStringLiteral("ContentType"), contentType);
    contentTypes.append(o);
    package.setPart(QStringLiteral("[Content_Types].xml"), contentTypes.toXml());
}

// Starts from a fresh document, so nothing of an earlier workbook survives. The opened flag is set
// only at the very end; after a failure halfway it is still false and saveAs() refuses to write.
bool XlsxDocument::open(const QString& file, QString* error)
{
    *this = XlsxDocument();
    if (!package.load(file, error))
        return false;
    contentTypes = XmlNode::parse(package.part(QStringLiteral("[Content_Types].xml")));
    const XmlNode rootRels = XmlNode::parse(package.part(QStringLiteral("_rels/.rels")));
    // The workbook has no fixed place in a package; the officeDocument relationship of the root is
    // what names it.
    const XmlNode* office = relationshipOfType(rootRels, relType("officeDocument"));
    if (contentTypes.isNull() || !office)
        return fail(error, QStringLiteral("not an Open XML package"));
    // An empty source part stands for the package root, so "xl/workbook.xml" comes out unchanged.
    workbookPart = resolve(QString(), office->attr(QStringLiteral("Target")));
    workbook = XmlNode::parse(package.part(workbookPart));
    workbookRels = XmlNode::parse(package.part(relsPathOf(workbookPart)));
    if (workbook.localName() != QLatin1String("workbook") || workbookRels.isNull())
        return fail(error, QStringLiteral("no workbook in the package"));

    if (const XmlNode* s = relationshipOfType(workbookRels, relType("styles")))
        stylesPart = resolve(workbookPart, s->attr(QStringLiteral("Target")));
    // A workbook without a styles part gets an empty one right here, with its relationship and
    // content type, so that the styles loaded below have a part to be written to.
    if (stylesPart.isEmpty() || !package.contains(stylesPart)) {
        stylesPart = QFileInfo(workbookPart).path() + QStringLiteral("/styles.xml");
        package.setPart(stylesPart, XlsxStyles::emptyPart());
        addRelationship(workbookRels, relType("styles"), relative(workbookPart, stylesPart));
        addOverride(stylesPart, QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
        package.setPart(relsPathOf(workbookPart), workbookRels.toXml());
    }
    if (!styles.load(package.part(stylesPart)))
        return fail(error, QStringLiteral("unreadable styles"));
    // Without this relationship stringsPart stays empty. strings.load() then begins a new table
    // marked as modified, and writeParts() makes the part at the next save.
    if (const XmlNode* s = relationshipOfType(workbookRels, relType("sharedStrings")))
        stringsPart = resolve(workbookPart, s->attr(QStringLiteral("Target")));
    // The strings have to be loaded before the worksheets, whose load() is given the table.
    if (!strings.load(stringsPart.isEmpty() ? QByteArray() : package.part(stringsPart)))
        return fail(error, QStringLiteral("unreadable shared strings"));

    const XmlNode* list = workbook.child(QStringLiteral("sheets"));
    for (int i = 0; list && i < list->children.size(); ++i) {
        const XmlNode& entry = list->children.at(i);
        if (entry.isText())
            continue;
        const QString id = entry.attr(QStringLiteral("r:id"));
        // An entry in the workbook names its part only through r:id. Asking for the worksheet type
        // as well leaves out entries of another kind, such as chart sheets.
        for (const XmlNode& rel : workbookRels.children) {
            if (rel.attr(QStringLiteral("Id")) != id || rel.attr(QStringLiteral("Type")) != relType("worksheet"))
                continue;
            auto sheet = QSharedPointer<XlsxSheet>::create();
            sheet->name = entry.attr(QStringLiteral("name"));
            sheet->partName = resolve(workbookPart, rel.attr(QStringLiteral("Target")));
            if (!sheet->load(package.part(sheet->partName), strings))
                return fail(error, QStringLiteral("unreadable worksheet %1").arg(sheet->name));
            // Set even when no such part exists yet, because ensureDrawing() may later fill the
            // relationships and writeParts() then needs the name.
            sheet->relsPartName = relsPathOf(sheet->partName);
            if (package.contains(sheet->relsPartName)) {
                sheet->rels = XmlNode::parse(package.part(sheet->relsPartName));
                if (const XmlNode* d = relationshipOfType(sheet->rels, relType("drawing"))) {
                    const QString drawingPart = resolve(sheet->partName, d->attr(QStringLiteral("Target")));
                    sheet->setDrawing(drawingPart, XmlNode::parse(package.part(drawingPart)));
                }
            }
            sheets.append(sheet);
        }
    }
    if (sheets.isEmpty())
        return fail(error, QStringLiteral("the workbook has no worksheet"));
    // The stored tab number is brought into range: 7 in a workbook of three worksheets becomes 2,
    // and a missing or unreadable number becomes 0.
    if (const XmlNode* view = workbook.find(QStringLiteral("workbookView")))
        active = qBound(0, view->attr(QStringLiteral("activeTab"), QStringLiteral("0")).toInt(), sheets.size() - 1);
    path = file;
    opened = true;
    saved = true;
    return true;
}

// Ignores case because Excel regards "Data" and "data" as the same sheet name; addSheet() and
// renameSheet() depend on this to keep names unique. Gives null when no sheet matches.
QSharedPointer<XlsxSheet> XlsxDocument::sheet(const QString& name) const
{
    for (const auto& s : sheets)
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return {};
}

// Compares addresses, not names. The result -1 also tells the callers that a sheet does not belong
// to this workbook.
int XlsxDocument::indexOf(const XlsxSheet* sheet) const
{
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets.at(i).data() == sheet)
            return i;
    return -1;
}

// Does not call touch(), so changing the tab leaves isSaved() as it was. workbookModified still
// gets the new tab written with the next save.
void XlsxDocument::activate(const XlsxSheet* sheet)
{
    const int i = indexOf(sheet);
    if (i < 0 || i == active)
        return;
    active = i;
    if (XmlNode* view = workbook.find(QStringLiteral("workbookView"))) {
        view->setAttr(QStringLiteral("activeTab"), QString::number(i));
        workbookModified = true;
    }
}

QSharedPointer<XlsxSheet> XlsxDocument::addSheet()
{
    // Counting starts after the present number of sheets: with three sheets the first try is
    // Sheet4, and if that is taken, Sheet5.
    int n = sheets.size() + 1;
    while (sheet(QStringLiteral("Sheet%1").arg(n)))
        ++n;
    auto created = QSharedPointer<XlsxSheet>::create();
    created->name = QStringLiteral("Sheet%1").arg(n);
    created->partName = package.freeName(QFileInfo(workbookPart).path() + QStringLiteral("/worksheets/sheet"), QStringLiteral(".xml"));
    created->relsPartName = relsPathOf(created->partName);
    created->load(QByteArrayLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                    "<sheetData/></worksheet>"),
                  strings);
    // The package receives only an empty placeholder next, which keeps freeName() from giving the
    // name out again. This flag makes writeParts() replace it with the real XML.
    created->modified = true;
    package.setPart(created->partName, QByteArray());
    // The extended workbookRels reach the package in writeParts(), by way of workbookModified
    // below.
    const QString id = addRelationship(workbookRels, relType("worksheet"), relative(workbookPart, created->partName));
    addOverride(created->partName, QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    XmlNode& list = workbook.ensureChild(workbook.prefix() + QStringLiteral("sheets"));
    // Sheet ids must be unique but need not be consecutive, so the new one goes above the highest:
    // 1, 2 and 5 lead to 6.
    int highest = 0;
    for (const XmlNode& s : list.children)
        highest = qMax(highest, s.attr(QStringLiteral("sheetId")).toInt());
    XmlNode entry(workbook.prefix() + QStringLiteral("sheet"));
    entry.setAttr(QStringLiteral("name"), created->name);
    entry.setAttr(QStringLiteral("sheetId"), QString::number(highest + 1));
    // The r:id attribute below needs its prefix bound, or the workbook part would not be valid
    // namespaced XML.
    if (!workbook.hasAttr(QStringLiteral("xmlns:r")))
        workbook.setAttr(QStringLiteral("xmlns:r"), relNs);
    entry.setAttr(QStringLiteral("r:id"), id);
    list.append(entry);
    sheets.append(created);
    workbookModified = true;
    touch();
    return created;
}

// An unsuitable name or a sheet of another workbook is ignored without a message, and nothing
// changes.
void XlsxDocument::renameSheet(XlsxSheet* target, const QString& name)
{
    const int i = indexOf(target);
    const auto other = sheet(name);
    // Excel's limits: at most 31 characters and none of [ ] : * ? / \. Comparing the sheet found
    // with the target allows a change of case alone, such as "data" to "Data". Refusing the
    // backslash also matters below, where a regular expression replacement would read it as a
    // group reference.
    if (i < 0 || name.isEmpty() || name.size() > 31 || (other && other.data() != target)
        || name.contains(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]"))))
        return;
    XmlNode* list = workbook.child(QStringLiteral("sheets"));
    int n = 0;
    for (XmlNode& entry : list->children)
        if (!entry.isText() && n++ == i)
            entry.setAttr(QStringLiteral("name"), name);
    // Defined names (the print area among them) follow the sheet.
    auto quoted = [](const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    if (XmlNode* names = workbook.child(QStringLiteral("definedNames")))
        for (XmlNode& dn : names->children) {
            if (dn.isText())
                continue;
            QString text = dn.innerText();
            // A reference may hold the sheet name in quotes or bare, so each form has its own
            // replacement. Apostrophes inside a quoted name are doubled: It's is written 'It''s'.
            text.replace(quoted(target->name) + QLatin1Char('!'), quoted(name) + QLatin1Char('!'));
            // The bare name counts only at the start or after a comma or opening bracket, so
            // renaming Data leaves MyData!$A$1 alone. "Data!$A$1:$C$9" renamed to Q1 Plan becomes
            // "'Q1 Plan'!$A$1:$C$9".
            text.replace(QRegularExpression(QStringLiteral("(^|[,(])") + QRegularExpression::escape(target->name) + QStringLiteral("!")),
                         QStringLiteral("\\1") + quoted(name) + QLatin1Char('!'));
            dn.setText(text);
        }
    // Assigned only now, since the replacements above search for the old name.
    target->name = name;
    workbookModified = true;
    touch();
}

void XlsxDocument::moveSheetBefore(const XlsxSheet* moved, const XlsxSheet* boundary)
{
    const int from = indexOf(moved);
    if (from < 0 || indexOf(boundary) < 0 || moved == boundary)
        return;
    // Remembered by pointer because the move can shift its index; active is worked out again from
    // it below.
    const QSharedPointer<XlsxSheet> activeOne = activeSheet();
    XmlNode* list = workbook.child(QStringLiteral("sheets"));
    // White space between the entries is dropped, so that positions count elements only.
    QVector<XmlNode> entries;
    for (const XmlNode& e : list->children)
        if (!e.isText())
            entries.append(e);
    const XmlNode entry = entries.takeAt(from);
    const auto sheetPtr = sheets.takeAt(from);
    // Looked up after the removal, which may have shifted the boundary. Moving A before D in A B C
    // D finds D at 2 and gives B C A D.
    const int to = indexOf(boundary);
    entries.insert(to, entry);
    sheets.insert(to, sheetPtr);
    list->children = entries;
    active = qMax(0, indexOf(activeOne.data()));
    if (XmlNode* view = workbook.find(QStringLiteral("workbookView")))
        view->setAttr(QStringLiteral("activeTab"), QString::number(active));
    workbookModified = true;
    touch();
}

// An empty root name marks a sheet without a drawing. Otherwise the drawing part, its content type
// and the sheet's relationship to it are made together; calling this again changes nothing.
bool XlsxDocument::ensureDrawing(XlsxSheet* sheet)
{
    if (!sheet->drawing.name.isEmpty())
        return true;
    const QString part = package.freeName(QFileInfo(workbookPart).path() + QStringLiteral("/drawings/drawing"), QStringLiteral(".xml"));
    XmlNode root(QStringLiteral("xdr:wsDr"));
    root.setAttr(QStringLiteral("xmlns:xdr"), QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"));
    root.setAttr(QStringLiteral("xmlns:a"), QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"));
    sheet->setDrawing(part, root);
    sheet->drawingModified = true;
    package.setPart(part, root.toXml());
    addOverride(part, QStringLiteral("application/vnd.openxmlformats-officedocument.drawing+xml"));
    // A sheet that had no relationships so far needs the root element before an entry can be
    // added.
    if (sheet->rels.name.isEmpty()) {
        sheet->rels = XmlNode(QStringLiteral("Relationships"));
        sheet->rels.setAttr(QStringLiteral("xmlns"), packageRelNs);
    }
    const QString id = addRelationship(sheet->rels, relType("drawing"), relative(sheet->partName, part));
    sheet->relsModified = true;
    // A worksheet refers to its drawing by relationship id, so the sheet has to learn the id just
    // given out.
    sheet->linkDrawing(id);
    return true;
}

// The sheet must already have its drawing, see ensureDrawing(): with an empty drawingPartName,
// relsPathOf() would name the root relationships of the package. The chart part stays an empty
// placeholder until writeParts() fills it from the sheet's charts.
QString XlsxDocument::addChartPart(XlsxSheet* sheet, QString& partName)
{
    partName = package.freeName(QFileInfo(workbookPart).path() + QStringLiteral("/charts/chart"), QStringLiteral(".xml"));
    package.setPart(partName, QByteArray());
    addOverride(partName, QStringLiteral("application/vnd.openxmlformats-officedocument.drawingml.chart+xml"));
    const QString relsPart = relsPathOf(sheet->drawingPartName);
    // The relationships of a drawing are not kept in a member, so they are read from the package,
    // extended and stored again for each chart.
    XmlNode rels = package.contains(relsPart) ? XmlNode::parse(package.part(relsPart)) : XmlNode();
    if (rels.name.isEmpty()) {
        rels = XmlNode(QStringLiteral("Relationships"));
        rels.setAttr(QStringLiteral("xmlns"), packageRelNs);
    }
    const QString id = addRelationship(rels, relType("chart"), relative(sheet->drawingPartName, partName));
    package.setPart(relsPart, rels.toXml());
    touch();
    return id;
}

// The old clipboard goes first, so a null sheet or invalid block leaves it empty. A cut takes
// nothing from the sheet yet; paste() does that.
void XlsxDocument::copy(const QSharedPointer<XlsxSheet>& sheet, const CellRect& rect, bool cut)
{
    clip = Clip();
    if (!sheet || !rect.isValid())
        return;
    clip.sheet = sheet;
    clip.rect = rect;
    clip.cut = cut;
    // Offsets count from 0: in a block starting at row 5, column 3, the cell at row 6, column 4 is
    // stored under 1 and 1.
    sheet->forEachCell(rect, [&](int r, int c, XlsxCell& cell) { clip.cells[r - rect.top].insert(c - rect.left, cell); });
    // Merges lying only partly in the block are left out. The others are moved as if the block
    // began at row 1, column 1, so here counting starts at 1: with the block's top at 5, a merge
    // at row 6 is kept at row 2.
    for (const CellRect& m : sheet->merges())
        if (rect.contains(m))
            clip.merges.append(m.translated(-rect.top + 1, -rect.left + 1));
}

void XlsxDocument::select(const QSharedPointer<XlsxSheet>& sheet, const CellRect& rect)
{
    selectedSheet = sheet;
    selected = rect;
    if (sheet)
        activate(sheet.data());
}

// The document has one selection for all its sheets, so any sheet but the selected one answers
// with A1.
CellRect XlsxDocument::selection(const XlsxSheet* sheet) const
{
    if (selectedSheet.data() == sheet && selected.isValid())
        return selected;
    return CellRect::cell(1, 1);
}

bool XlsxDocument::paste(const QSharedPointer<XlsxSheet>& sheet)
{
    if (!hasClipboard() || !sheet)
        return false;
    const CellRect at = selection(sheet.data());
    // Only the top-left cell of the selection counts; the size comes from the clipboard. Three
    // rows by two columns pasted at B4 fill B4:C6, as 4 + 3 - 1 = 6 and 2 + 2 - 1 = 3.
    const CellRect target{at.top, at.left, at.top + clip.rect.rowCount() - 1, at.left + clip.rect.columnCount() - 1};
    // Tested before anything is cleared, so a block that does not fit leaves both sheets as they
    // were.
    if (target.bottom > CellRect::maxRow || target.right > CellRect::maxColumn)
        return false;
    // The source is cleared before the target is written. The other way round, a cut block pasted
    // over part of itself would lose the overlapping cells; the contents come from the clipboard,
    // not from the source.
    if (clip.cut) {
        clip.sheet->clear(clip.rect);
        clip.sheet->modified = true;
    }
    sheet->clear(target);
    for (auto r = clip.cells.constBegin(); r != clip.cells.constEnd(); ++r)
        for (auto c = r->constBegin(); c != r->constEnd(); ++c)
            sheet->cellRef(target.top + r.key(), target.left + c.key()) = c.value();
    for (const CellRect& m : clip.merges)
        sheet->merge(m.translated(target.top - 1, target.left - 1), false);
    sheet->modified = true;
    selected = target;
    selectedSheet = sheet;
    // A cut block can be pasted once, a copied one repeatedly.
    if (clip.cut)
        clearClipboard();
    touch();
    return true;
}

// The clipboard and the selection hold shared pointers too, and would keep their sheets alive if
// they were not dropped with the list.
void XlsxDocument::close()
{
    opened = false;
    sheets.clear();
    clip = Clip();
    selectedSheet.clear();
}

bool XlsxDocument::save(QString* error)
{
    return saveAs(path, error);
}

// Brings the package up to date without touching the disk. The order matters: sheets come before
// the shared strings, and whatever still changes the workbook tree or its relationships comes
// before those are stored.
bool XlsxDocument::writeParts(QString* error)
{
    // Excel's calculation chain names formula cells; once cells change it may
    // name cells that hold none, which Excel reports as damage. Excel rebuilds it.
    bool cellsChanged = false;
    for (const auto& s : sheets)
        cellsChanged = cellsChanged || s->modified;
    if (const XmlNode* chain = cellsChanged ? relationshipOfType(workbookRels, relType("calcChain")) : nullptr) {
        const QString chainPart = resolve(workbookPart, chain->attr(QStringLiteral("Target")));
        package.removePart(chainPart);
        // Runs backwards so that a removal does not shift the entries still to be visited.
        for (int i = workbookRels.children.size() - 1; i >= 0; --i)
            if (workbookRels.children.at(i).attr(QStringLiteral("Type")) == relType("calcChain"))
                workbookRels.children.remove(i);
        for (int i = contentTypes.children.size() - 1; i >= 0; --i)
            if (contentTypes.children.at(i).attr(QStringLiteral("PartName")) == QLatin1Char('/') + chainPart)
                contentTypes.children.remove(i);
        package.setPart(QStringLiteral("[Content_Types].xml"), contentTypes.toXml());
        package.setPart(relsPathOf(workbookPart), workbookRels.toXml());
    }
    // Each sheet's toXml() is handed the string table, so the table is stored only afterwards and
    // includes whatever was added. Charts have no flag here: they are written every time, with the
    // sheet's current name.
    for (const auto& s : sheets) {
        if (s->modified)
            package.setPart(s->partName, s->toXml(strings));
        if (s->drawingModified)
            package.setPart(s->drawingPartName, s->drawing.toXml());
        if (s->relsModified)
            package.setPart(s->relsPartName, s->rels.toXml());
        for (const auto& chart : s->charts)
            package.setPart(chart->partName, chart->toXml(s->name));
    }
    if (strings.isModified()) {
        if (stringsPart.isEmpty()) {
            stringsPart = QFileInfo(workbookPart).path() + QStringLiteral("/sharedStrings.xml");
            addRelationship(workbookRels, relType("sharedStrings"), relative(workbookPart, stringsPart));
            addOverride(stringsPart, QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"));
            package.setPart(relsPathOf(workbookPart), workbookRels.toXml());
        }
        package.setPart(stringsPart, strings.toXml());
    }
    if (styles.isModified())
        package.setPart(stylesPart, styles.toXml());
    // fullCalcOnLoad makes Excel work out all formulas when it opens the file. The flag set here
    // gets the change stored by the block below.
    if (formulasWritten) {
        XmlNode& calc = workbook.ensureChild(workbook.prefix() + QStringLiteral("calcPr"));
        calc.setAttr(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
        workbookModified = true;
    }
    if (workbookModified) {
        package.setPart(workbookPart, workbook.toXml());
        package.setPart(relsPathOf(workbookPart), workbookRels.toXml());
    }
    Q_UNUSED(error)
    return true;
}

// The path moves to the new file only after the package has been written, so a failed attempt
// leaves save() aimed at the earlier file.
bool XlsxDocument::saveAs(const QString& file, QString* error)
{
    if (!opened)
        return fail(error, QStringLiteral("the workbook is closed"));
    if (!writeParts(error) || !package.save(file, error))
        return false;
    path = file;
    saved = true;
    return true;
}

} // namespace tarnwick
