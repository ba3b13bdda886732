#include "database/search/SearchUnmatched.h"

#include "database/search/SearchCatalogue.h"
#include "database/search/SearchSql.h"
#include "database/search/SearchStatements.h"

#include <QHash>

#include <sqlite3.h>

namespace {

// kelm_unmatched's statement of a kind's column, built once a thread,
// by its key.
QString unmatchedText(const QByteArray& key, const SearchCatalogue::Kind& kind, int column, SearchStatements::Text how)
{
    thread_local QHash<QByteArray, QString> texts;
    auto it = texts.constFind(key);
    if (it == texts.constEnd())
        it = texts.insert(key, SearchStatements::unmatchedValues(kind, column, how));
    return *it;
}

// kelm_unmatched(tag, column, text, pattern, piece): 1 when the searched
// column `column` of the search tables of kind `tag` holds few values, all
// texts, none of which the search matches (`text` how a row's texts are
// compared: SearchStatements::Text; `piece` its piece or typed text), else
// 0. Asked once a statement (constant arguments): its reads are the
// statement's, and their errors (an interrupt, damage) are its errors.
void unmatched(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 5 || sqlite3_value_type(argv[0]) != SQLITE_TEXT || sqlite3_value_type(argv[1]) != SQLITE_INTEGER
        || sqlite3_value_type(argv[2]) != SQLITE_INTEGER || sqlite3_value_type(argv[3]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const QString tag = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const int text = sqlite3_value_int(argv[2]);
    const SearchCatalogue::Kind* kind = nullptr;
    for (const SearchCatalogue::Kind& k : SearchCatalogue::kinds())
        if (k.tag == tag)
            kind = &k;
    const auto how = static_cast<SearchStatements::Text>(text);
    if (!kind || text < 0 || text > int(SearchStatements::Text::Piece)
        || (how != SearchStatements::Text::Pattern && sqlite3_value_type(argv[4]) == SQLITE_NULL)) {
        sqlite3_result_int(context, 0);
        return;
    }
    const int column = sqlite3_value_int(argv[1]);
    QByteArray question = kind->tag.toUtf8() + ' ' + QByteArray::number(column) + ' ' + QByteArray::number(text);
    const QString sql = unmatchedText(question, *kind, column, how);
    if (sql.isEmpty()) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3* db = sqlite3_context_db_handle(context);
    // A search's count and pages ask the same: the first answer serves.
    bool asked = true;
    for (int i = 3; i < 5; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        asked = asked && (type == SQLITE_TEXT || type == SQLITE_NULL);
        const char* value = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        const int size = sqlite3_value_bytes(argv[i]);
        question += ' ' + QByteArray::number(type) + ':' + QByteArray::number(size) + ':';
        question.append(value, value ? size : 0);
    }
    int answer = 0;
    if (asked && SearchSql::answered(db, question, &answer)) {
        sqlite3_result_int(context, answer);
        return;
    }
    // Kept on the search's connections: preparing it was most of a call.
    const SearchSql::Stmt statement = SearchSql::prepare(db, sql);
    int rc = statement ? sqlite3_bind_value(statement.get(), 1, argv[3]) : sqlite3_errcode(db);
    // A pattern compared as it is has no piece.
    if (rc == SQLITE_OK && sqlite3_bind_parameter_count(statement.get()) > 1)
        rc = sqlite3_bind_value(statement.get(), 2, argv[4]);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        answer = sqlite3_column_int(statement.get(), 0) == 1 ? 1 : 0;
        if (asked)
            SearchSql::keepAnswer(db, question, answer);
        sqlite3_result_int(context, answer);
    } else {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        sqlite3_result_error_code(context, rc == SQLITE_DONE || rc == SQLITE_OK ? SQLITE_ERROR : rc);
    }
}

} // namespace

void SearchUnmatched::registerOn(sqlite3* db)
{
    sqlite3_create_function_v2(db, "kelm_unmatched", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                               &unmatched, nullptr, nullptr, nullptr);
}
