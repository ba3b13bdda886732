#include "ui/testing/SerialFieldActions.h"

#include <QAction>
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QLineEdit>
#include <QTextDocument>

// Outside any namespace, as the resource initialiser requires.
static QIcon serialMarkIcon(const char* path)
{
    Q_INIT_RESOURCE(manual_testing);
    return QIcon(QString::fromLatin1(path));
}

namespace {
const char* const kStatus = "status";
const char* const kRevert = "revert";

QByteArray iconBytes(const QIcon& icon)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << icon;
    return bytes;
}

QAction* markedAction(const QWidget* field, const char* mark)
{
    for (QAction* action : field->actions()) {
        if (action->property(SerialFieldActions::markProperty()).toString() == QLatin1String(mark))
            return action;
    }
    return nullptr;
}
} // namespace

QIcon SerialFieldActions::invalidIcon()
{
    return serialMarkIcon(":/resources/ui-elements/invalid.png");
}

QIcon SerialFieldActions::checkIcon()
{
    return serialMarkIcon(":/resources/ui-elements/invalidCheck.png");
}

QIcon SerialFieldActions::restoreIcon()
{
    return serialMarkIcon(":/resources/ui-elements/restore.png");
}

QIcon SerialFieldActions::findIcon()
{
    return serialMarkIcon(":/resources/icons/find.png");
}

QIcon SerialFieldActions::deviceIcon()
{
    return serialMarkIcon(":/resources/ui-elements/deviceCheck1.png");
}

QIcon SerialFieldActions::databaseIcon()
{
    return serialMarkIcon(":/resources/ui-elements/dbCheck1.png");
}

QAction* SerialFieldActions::statusAction(QLineEdit* field)
{
    if (!field)
        return nullptr;
    QAction* action = markedAction(field, kStatus);
    if (!action) {
        const QByteArray invalid = iconBytes(invalidIcon());
        for (QAction* candidate : field->actions()) {
            if (!candidate->property(markProperty()).isValid() && iconBytes(candidate->icon()) == invalid) {
                action = candidate;
                break;
            }
        }
        if (action) {
            action->setProperty(iconProperty(), QStringLiteral("invalid"));
        } else {
            action = new QAction(checkIcon(), QString(), field);
            action->setProperty(iconProperty(), QStringLiteral("check"));
            action->setVisible(false);
            field->addAction(action, QLineEdit::LeadingPosition);
        }
        action->setProperty(markProperty(), QString::fromLatin1(kStatus));
    }
    if (!action->property(ownerProperty()).isValid())
        action->setProperty(ownerProperty(), QString());
    return action;
}

QAction* SerialFieldActions::revertAction(const QLineEdit* field)
{
    return field ? markedAction(field, kRevert) : nullptr;
}

QAction* SerialFieldActions::ensureRevertAction(QLineEdit* field)
{
    if (!field)
        return nullptr;
    QAction* action = revertAction(field);
    if (!action) {
        action = new QAction(restoreIcon(), QString(), field);
        action->setProperty(markProperty(), QString::fromLatin1(kRevert));
        action->setVisible(false);
        field->addAction(action, QLineEdit::TrailingPosition);
    }
    if (!action->property("isRevert").toBool())
        action->setProperty("isRevert", true);
    return action;
}

void SerialFieldActions::showConflict(QLineEdit* field, const QString& text)
{
    QAction* action = statusAction(field);
    if (!action)
        return;
    setIcon(action, true);
    action->setToolTip(plainToolTip(text));
    action->setVisible(true);
    action->setProperty(ownerProperty(), QStringLiteral("conflict"));
}

void SerialFieldActions::clearConflict(QLineEdit* field)
{
    QAction* action = statusAction(field);
    if (action && action->property(ownerProperty()).toString() == QLatin1String("conflict"))
        hideStatus(action);
}

void SerialFieldActions::showBasis(QLineEdit* field, bool mismatch, const QString& text)
{
    QAction* action = statusAction(field);
    if (!action)
        return;
    setIcon(action, mismatch);
    action->setToolTip(plainToolTip(text));
    action->setVisible(true);
    action->setProperty(ownerProperty(), QStringLiteral("basis"));
}

void SerialFieldActions::clearBasis(QLineEdit* field)
{
    if (!field)
        return;
    QAction* status = markedAction(field, kStatus);
    if (status && status->property(ownerProperty()).toString() == QLatin1String("basis"))
        hideStatus(status);
    if (QAction* revert = revertAction(field)) {
        revert->setVisible(false);
        revert->setToolTip(QString());
    }
}

void SerialFieldActions::clearAll(QLineEdit* field)
{
    if (!field)
        return;
    if (QAction* status = markedAction(field, kStatus))
        hideStatus(status);
    if (QAction* revert = revertAction(field)) {
        revert->setVisible(false);
        revert->setToolTip(QString());
    }
}

QString SerialFieldActions::plainToolTip(const QString& text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

void SerialFieldActions::hideStatus(QAction* action)
{
    action->setVisible(false);
    action->setToolTip(QString());
    action->setProperty(ownerProperty(), QString());
}

void SerialFieldActions::setIcon(QAction* action, bool invalid)
{
    const QString wanted = invalid ? QStringLiteral("invalid") : QStringLiteral("check");
    if (action->property(iconProperty()).toString() == wanted)
        return;
    action->setIcon(invalid ? invalidIcon() : checkIcon());
    action->setProperty(iconProperty(), wanted);
}
