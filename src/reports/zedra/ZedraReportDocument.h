#pragma once

#include <QTextDocument>

// A rich-text document that loads its images only from the program's own
// resources (":/..." and "qrc:") and from "data:" URIs; any other source,
// a file path above all, loads nothing.
class ZedraReportDocument : public QTextDocument
{
    Q_OBJECT

public:
    using QTextDocument::QTextDocument;

    // The resource a URL names, or a null variant when it is not allowed.
    static QVariant allowedResource(int type, const QUrl& name);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
