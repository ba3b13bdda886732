#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QAction;
class QLineEdit;

// Read-only line edits of a list row that keep their full text in the
// "ValueBuffer" property and show it cut to their width. A trailing elide
// icon, visible while the text is cut, shows the full text as a tool tip.
class LineEditElider : public QObject
{
    Q_OBJECT

public:
    // Rich text of the tool tip for a full text.
    using ToolTipFormatter = std::function<QString(const QString&)>;

    explicit LineEditElider(QObject* parent);

    // Gives the edit its elide icon (its only action). Without a formatter the
    // tool tip shows the full text as plain text.
    void addEdit(QLineEdit* edit, ToolTipFormatter formatter = {});
    bool contains(const QLineEdit* edit) const;

    // Cuts every added edit, in the order they were added.
    void elideAll() const;

    // The tool tip that the edit's elide icon shows now.
    QString toolTipText(const QLineEdit* edit) const;

    static void setFullText(QLineEdit* edit, const QString& text);
    static QString fullText(const QLineEdit* edit);
    // Shows the full text elided at the right to the contents width less
    // 2 pixels; a cut text also loses its last three characters.
    static void elide(QLineEdit* edit);

private:
    struct Entry {
        QLineEdit* edit;
        ToolTipFormatter formatter;
    };
    QVector<Entry> entries;
};
