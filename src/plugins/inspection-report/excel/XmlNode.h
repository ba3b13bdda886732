#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

namespace tarnwick {

// A small element tree of one XML part. Names and attributes keep their
// prefixes as written (no namespace processing), so a part read and written
// back keeps its namespaces. A child with an empty name is a text node.
class XmlNode
{
public:
    XmlNode() = default;
    explicit XmlNode(const QString& name) : name(name) {}

    static XmlNode textNode(const QString& text);
    // The document element of a part; an empty node when it is not well formed.
    static XmlNode parse(const QByteArray& xml, QString* error = nullptr);
    QByteArray toXml() const;

    bool isText() const { return name.isEmpty(); }
    bool isNull() const { return name.isEmpty() && text.isEmpty() && children.isEmpty(); }
    // The name without its prefix.
    QString localName() const;

    QString attr(const QString& qualifiedName, const QString& fallback = QString()) const;
    bool hasAttr(const QString& qualifiedName) const;
    void setAttr(const QString& qualifiedName, const QString& value);
    void removeAttr(const QString& qualifiedName);

    // Children matched by local name, whatever their prefix.
    XmlNode* child(const QString& local);
    const XmlNode* child(const QString& local) const;
    int indexOf(const QString& local) const;
    XmlNode& ensureChild(const QString& qualifiedName);
    void removeChildren(const QString& local);
    // The first element at any depth with this local name.
    XmlNode* find(const QString& local);
    const XmlNode* find(const QString& local) const;
    XmlNode& append(const XmlNode& node);
    // Concatenated text of the node and its descendants.
    QString innerText() const;
    void setText(const QString& value);
    // The prefix (with its colon) of this node's name, for naming new children.
    QString prefix() const;

    QString name;
    QVector<QPair<QString, QString>> attrs;
    QVector<XmlNode> children;
    QString text;
};

} // namespace tarnwick
