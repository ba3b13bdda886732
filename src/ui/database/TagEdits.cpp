/*
 * Decides tag edits without any widgets: add() and rename() first look for a name clash, then each
 * edit makes one database call and turns its error code into an Outcome. The tag list is read
 * afresh for each check, so no state is kept between edits.
 */
#include "ui/database/TagEdits.h"

#include "database/DatabaseHandle.h"

#include <QCoreApplication>

namespace {
// TagEdits is no QObject and inherits no tr(); this one looks texts up in the popup's translation
// context.
QString tr(const char* text)
{
    return QCoreApplication::translate("u_TagManagement", text);
}
} // namespace

TagEdits::TagEdits(DatabaseHandle& database)
    : db(database)
{
}

QString TagEdits::existsWarning()
{
    return tr("Tag name already exists. Please set a different Tag name.");
}

QRegularExpression TagEdits::namePattern()
{
    // add() and rename() do not apply this pattern; they take the name as given.
    return QRegularExpression(QStringLiteral("^[a-zA-Z0-9]*$"));
}

QString TagEdits::deleteQuestion(const QString& name)
{
    // One arg() call fills both places of %1.
    return tr("Are you sure you want to delete \"%1\"? This will dissociate items tagged with \"%1\".").arg(name);
}

TagEdits::Outcome TagEdits::add(const QString& name)
{
    if (db.getAllTags().contains(name))
        return {existsWarning(), false};
    const ErrorCodeString result = db.createTag(name);
    if (result.errorCode != 0)
        return {tr("Failed to save tag: ") + result.errorString, false};
    return {QString(), true};
}

TagEdits::Outcome TagEdits::rename(const QString& oldName, const QString& newName)
{
    if (db.getAllTags().contains(newName))
        return {existsWarning(), false};
    // Reached only when the name is not a current tag, so renaming to itself then ends without a
    // database call.
    if (newName == oldName)
        return {};
    const ErrorCodeString result = db.renameTag(oldName, newName);
    if (result.errorCode != 0)
        return {tr("Failed to save tag: ") + result.errorString, false};
    return {QString(), true};
}

TagEdits::Outcome TagEdits::remove(const QString& name)
{
    const ErrorCodeString result = db.deleteTagByName(name);
    if (result.errorCode != 0)
        return {tr("Failed to delete tag: ") + result.errorString, false};
    return {QString(), true};
}
