/*
 * Turns XML bytes into a tree of value nodes and back again. Parsing keeps a stack of open
 * elements and copies each one into its parent as it closes; writing walks the finished tree
 * recursively. Between the two, attributes are looked up by their full written name, but child
 * elements by local name, so x:font and font count as the same child. The pointers and references
 * handed out lead into the children vectors, so adding or removing siblings can leave them
 * dangling.
 */
#include "XmlNode.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tarnwick {

namespace {

// Blank text matters inside these three elements, where a single space can be the whole value.
// Elsewhere it is taken for indentation and dropped by parse.
bool keepsWhitespace(const XmlNode& parent)
{
    const QString local = parent.localName();
    return local == QLatin1String("t") || local == QLatin1String("v") || local == QLatin1String("f");
}

void writeNode(QXmlStreamWriter& out, const XmlNode& node)
{
    if (node.isText()) {
        out.writeCharacters(node.text);
        return;
    }
    out.writeStartElement(node.name);
    for (const auto& a : node.attrs)
        out.writeAttribute(a.first, a.second);
    for (const XmlNode& c : node.children)
        writeNode(out, c);
    out.writeEndElement();
}

} // namespace

XmlNode XmlNode::textNode(const QString& value)
{
    XmlNode n;
    n.text = value;
    return n;
}

XmlNode XmlNode::parse(const QByteArray& xml, QString* error)
{
    QXmlStreamReader in(xml);
    // With processing off, xmlns declarations arrive as ordinary attributes, so they land in attrs
    // and are written back with the rest.
    in.setNamespaceProcessing(false);
    QVector<XmlNode> stack;
    XmlNode root;
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlNode n(in.qualifiedName().toString());
            const auto attributes = in.attributes();
            n.attrs.reserve(attributes.size());
            for (const auto& a : attributes)
                n.attrs.append({a.qualifiedName().toString(), a.value().toString()});
            stack.append(n);
            break;
        }
        case QXmlStreamReader::EndElement: {
            // An element joins its parent only once complete, since the parent gets a copy. In
            // <a><b/></a>, b closes while a is still open and becomes its child; a then leaves the
            // stack empty and becomes the root.
            XmlNode done = stack.takeLast();
            if (stack.isEmpty())
                root = done;
            else
                stack.last().children.append(done);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.isEmpty() && (!in.isWhitespace() || keepsWhitespace(stack.last())))
                stack.last().children.append(textNode(in.text().toString()));
            break;
        default:
            break;
        }
    }
    // A tree read up to the point of an error is discarded, so callers never get half a part.
    if (in.hasError() || root.name.isEmpty()) {
        if (error)
            *error = in.hasError() ? in.errorString() : QStringLiteral("no document element");
        return XmlNode();
    }
    return root;
}

QByteArray XmlNode::toXml() const
{
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.setCodec("UTF-8");
    // The second argument writes standalone="yes". Comments and processing instructions are lost
    // on a round trip, because parse skips them.
    out.writeStartDocument(QStringLiteral("1.0"), true);
    writeNode(out, *this);
    out.writeEndDocument();
    return bytes;
}

QString XmlNode::localName() const
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

QString XmlNode::prefix() const
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : name.left(colon + 1);
}

QString XmlNode::attr(const QString& qualifiedName, const QString& fallback) const
{
    for (const auto& a : attrs)
        if (a.first == qualifiedName)
            return a.second;
    return fallback;
}

bool XmlNode::hasAttr(const QString& qualifiedName) const
{
    for (const auto& a : attrs)
        if (a.first == qualifiedName)
            return true;
    return false;
}

void XmlNode::setAttr(const QString& qualifiedName, const QString& value)
{
    for (auto& a : attrs)
        if (a.first == qualifiedName) {
            a.second = value;
            return;
        }
    attrs.append({qualifiedName, value});
}

void XmlNode::removeAttr(const QString& qualifiedName)
{
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (int i = attrs.size() - 1; i >= 0; --i)
        if (attrs.at(i).first == qualifiedName)
            attrs.remove(i);
}

XmlNode* XmlNode::child(const QString& local)
{
    const int i = indexOf(local);
    return i < 0 ? nullptr : &children[i];
}

const XmlNode* XmlNode::child(const QString& local) const
{
    const int i = indexOf(local);
    return i < 0 ? nullptr : &children.at(i);
}

int XmlNode::indexOf(const QString& local) const
{
    for (int i = 0; i < children.size(); ++i)
        if (!children.at(i).isText() && children.at(i).localName() == local)
            return i;
    return -1;
}

XmlNode& XmlNode::ensureChild(const QString& qualifiedName)
{
    const int colon = qualifiedName.indexOf(QLatin1Char(':'));
    // An existing child matches even under another prefix; the given prefix is used only for a
    // newly appended element, which goes last.
    XmlNode* existing = child(colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1));
    return existing ? *existing : append(XmlNode(qualifiedName));
}

void XmlNode::removeChildren(const QString& local)
{
    for (int i = children.size() - 1; i >= 0; --i)
        if (!children.at(i).isText() && children.at(i).localName() == local)
            children.remove(i);
}

XmlNode* XmlNode::find(const QString& local)
{
    // Depth first in document order: a match nested in the first child wins over a direct child
    // further on. The node itself is not tested.
    for (XmlNode& c : children) {
        if (c.isText())
            continue;
        if (c.localName() == local)
            return &c;
        if (XmlNode* deeper = c.find(local))
            return deeper;
    }
    return nullptr;
}

const XmlNode* XmlNode::find(const QString& local) const
{
    return const_cast<XmlNode*>(this)->find(local);
}

XmlNode& XmlNode::append(const XmlNode& node)
{
    children.append(node);
    return children.last();
}

QString XmlNode::innerText() const
{
    if (isText())
        return text;
    QString all;
    for (const XmlNode& c : children)
        all += c.innerText();
    return all;
}

void XmlNode::setText(const QString& value)
{
    // Child elements go too, not just earlier text; attributes stay.
    children.clear();
    children.append(textNode(value));
}

} // namespace tarnwick
