/*
 * Filters what the report's rich text may load: Qt calls loadResource for each image, and the
 * static filter either decodes a data URI in memory, opens a compiled-in resource or answers with
 * a null variant.
 */
#include "reports/zedra/ZedraReportDocument.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

QVariant ZedraReportDocument::allowedResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return QVariant();
    const QString scheme = name.scheme();
    if (scheme == QLatin1String("data")) {
        // data:[<type>][;base64],<bytes>
        const QByteArray encoded = name.toEncoded();
        const int comma = encoded.indexOf(',');
        if (comma < 0)
            return QVariant();
        const QByteArray header = encoded.left(comma);
        // Percent escapes are undone before the base64 step, because the URL's encoded form can
        // hold them inside the payload.
        const QByteArray body = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
        const QByteArray bytes = header.endsWith(";base64") ? QByteArray::fromBase64(body) : body;
        const QImage image = QImage::fromData(bytes);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    QString path;
    // "qrc:/img/a.png" becomes ":/img/a.png", the form that QImage opens.
    if (scheme == QLatin1String("qrc"))
        path = QLatin1Char(':') + name.path();
    else if (scheme.isEmpty() && name.path().startsWith(QLatin1String(":/")))
        path = name.path();
    else
        return QVariant();
    const QImage image(path);
    return image.isNull() ? QVariant() : QVariant(image);
}

QVariant ZedraReportDocument::loadResource(int type, const QUrl& name)
{
    // The base class version is not called as a fallback, since it would read local files.
    return allowedResource(type, name);
}
