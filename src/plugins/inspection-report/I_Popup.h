#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVector>

namespace tarnwick {

// Base of the plug-in's dialogs: they ask the host for rows through
// dbQuerySig (answered before the emission returns) and hand log texts to
// logErrorSig.
class I_Popup : public QDialog
{
    Q_OBJECT

public:
    explicit I_Popup(QWidget* parent) : QDialog(parent)
    {
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    }
    ~I_Popup() override { emit logErrorSig(QStringLiteral("-- I_Popup destroyed!")); }

signals:
    void logErrorSig(QString err);
    void dbQuerySig(QString query, QVector<QMap<QString, QString>>& resultRef, QString& errRef);
};

} // namespace tarnwick
