#pragma once

#include "core/ErrorCodeString.h"
#include "exports/CustomExport.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

// The decisions of the export definition editor: the name check, the query
// checks (live, and with a test run before Next), the checks of the pages
// before Next and the help texts the pages show.
class CustomExportsBuilderRules
{
    Q_DECLARE_TR_FUNCTIONS(CustomExportsBuilderRules)

public:
    CustomExportsBuilderRules() = delete;

    // "Name not unique" when name is not empty, differs from the name the
    // definition had when the editor opened and is the name of a stored one.
    static QString nameError(const QString& name, const QString& originalName, const QVector<CustomExport>& stored);

    // The query check in its red form, empty when the query passes. With a
    // test run (dbPath set) the query also runs once on a read-only
    // connection of its own, each parameter replaced by ("").
    static QString queryError(const QString& query, int target, const QString& dbPath = QString());
    // The test run alone (any thread), and the message of its answer
    // (empty when it ran).
    static ErrorCodeString queryTestRun(const QString& query, const QString& dbPath);
    static QString queryTestError(const ErrorCodeString& run);

    // Page 0: the name field and the text its error label shows.
    static QString namePageError(const QString& name, const QString& shownError);

    struct QueryPageCheck
    {
        QString message;    // empty when the page may be left
        bool setStatus = false;
        QString status;     // the query status label's new text
    };
    // Page 1: the query, the text its status label shows now, the target
    // and the database the test run reads.
    static QueryPageCheck queryPageCheck(const QString& query, const QString& shownStatus, int target,
                                         const QString& dbPath);

    // Page 3: the two fields and the texts their error labels show.
    static QString fileNamePageError(const QString& format, const QString& ext, const QString& formatError,
                                     const QString& extError);

    // The inputs of a target, as links, for "Available Inputs".
    static QString paramsInfo(int target);
    // The file-name placeholders as links, then the example.
    static QString fileNameInfo(const QString& userName);
    // The placeholder a click on a link of the list inserts: "<" + link
    // without "<i>"/"</i>" + ">"; selectFrom/selectLength receive the part
    // to select relative to the insertion point (length 0: none).
    static QString placeholderOfLink(const QString& link, int* selectFrom, int* selectLength);
    // The version tool tip of the query page.
    static QString sqliteToolTip(const QString& version);

    static QString redForm(const QString& text);
    // Name to description, ascending by name.
    static const QMap<QString, QString>& fileNamePlaceholders();
};
