#include "database/search/SearchFunctions.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace {

// LIKE compares a text up to its first NUL, ASCII letters in either case.
std::string folded(const unsigned char* text, int bytes)
{
    std::string out;
    if (!text || bytes <= 0)
        return out;
    const void* nul = std::memchr(text, 0, size_t(bytes));
    const size_t n = nul ? size_t(static_cast<const unsigned char*>(nul) - text) : size_t(bytes);
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = text[i];
        out[i] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return out;
}

// kelm_fold(text): the text as LIKE compares it (cut at its first NUL,
// ASCII letters in lower case); NULL stays NULL.
void fold(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const std::string out = folded(text, sqlite3_value_bytes(argv[0]));
    sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

void SearchFunctions::registerFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "kelm_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                               &fold, nullptr, nullptr, nullptr);
}
