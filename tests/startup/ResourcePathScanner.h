#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// Finds the resource paths (":/..." and "qrc:/...") that the sources name
// literally in .ui, .qss, .cpp and .h files. A path counts when it is
// whole in the text:
//  - a string literal that is all path (".../x.png" between its quotes);
//  - the text of an XML element (<normaloff>:/x.png</normaloff>);
//  - the argument of a style sheet url(), quoted or not.
// C and C++ comments are ignored (.qss: block comments only, since a url
// may hold "//"), and .ui text is read with its XML entities decoded.
// Skipped, and listed with the reason:
//  - a literal followed by "+" (after at most one closing parenthesis of
//    QStringLiteral and the like): a prefix joined with more text at run
//    time, such as QStringLiteral(":/Library/DB/helper/dbTable/") + name;
//  - a path with %1..%9 placeholders, filled in by arg();
//  - ":/" and "://" alone: the resource root or a scheme separator;
//  - ":/Library/DB/helper/fullSync/": a folder the database layer names
//    among its script paths, with no file in it and no reader;
//  - a firmware package (...SomPackage.tar.gz): the updater takes its file
//    name from the package folder (KELM_FW_PACKAGE_DIR), not from resources;
//  - a literal with no closing quote on its line.
class ResourcePathScanner
{
public:
    struct Skip
    {
        QString text;
        QString location;
        QString reason;
    };

    // root: the source folder; locations are relative to it ("src/x.cpp:12").
    explicit ResourcePathScanner(const QString& root);

    // Scans the files under these folders of the root.
    void scan(const QStringList& folders);

    // Every path with the places that name it.
    const QMap<QString, QStringList>& paths() const { return found; }
    const QVector<Skip>& skipped() const { return skips; }

    // The text with its comments blanked out, line breaks kept.
    static QString withoutComments(const QString& text, bool lineComments);

private:
    void scanFile(const QString& path);

    QString root;
    QMap<QString, QStringList> found;
    QVector<Skip> skips;
};
