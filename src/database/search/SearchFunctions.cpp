#include "database/search/SearchFunctions.h"

#include "database/search/SearchTokenizer.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <string>
#include <vector>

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

// A value's text as LIKE reads it, folded as kelm_fold() folds it; false
// for NULL, and for a blob where LIKE matches no blob (no user data). A
// number's text is CAST's.
bool foldedValue(sqlite3_context* context, sqlite3_value* value, std::string* out)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL || (type == SQLITE_BLOB && !sqlite3_user_data(context)))
        return false;
    const unsigned char* text = sqlite3_value_text(value);
    *out = folded(text, sqlite3_value_bytes(value));
    return true;
}

// kelm_fold_text(value): foldedValue() in one call, else NULL.
void foldText(sqlite3_context* context, int, sqlite3_value** argv)
{
    std::string out;
    if (!foldedValue(context, argv[0], &out)) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// kelm_fold_texts(value, ...): each value's foldedValue() (nothing where
// there is none), the trigram index's separator between them.
void foldTexts(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    std::string out;
    std::string one;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            out += SearchTokenizer::kSeparator;
        if (foldedValue(context, argv[i], &one))
            out += one;
    }
    sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// kelm_start(text, variant): the text with each ASCII letter's case set by
// a bit of `variant`, the first letter's the highest (0 upper case, 1
// lower); a variant past the last is the last. An upper case letter sorts
// before its lower case, so the texts that start with the variants come in
// the variants' order. NULL stays NULL.
void start(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string out(text ? text : "", text ? size_t(sqlite3_value_bytes(argv[0])) : 0);
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const int letters = int(std::count_if(out.begin(), out.end(), isLetter));
    constexpr int kBits = 62;
    const sqlite3_int64 last = letters >= kBits ? (sqlite3_int64(1) << kBits) - 1 : (sqlite3_int64(1) << letters) - 1;
    const sqlite3_int64 variant = std::min(std::max<sqlite3_int64>(0, sqlite3_value_int64(argv[1])), last);
    int bit = letters;
    for (char& c : out) {
        if (!isLetter(c))
            continue;
        --bit;
        if (bit < kBits && ((variant >> bit) & 1))
            c = char(lower(static_cast<unsigned char>(c)));
        else if (c >= 'a' && c <= 'z')
            c = char(c - ('a' - 'A'));
    }
    sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// One character as LIKE reads it: a lead byte takes every continuation
// byte after it; overlong forms, surrogates and U+FFFE/U+FFFF read as
// U+FFFD; a stray continuation byte is itself.
unsigned readChar(const unsigned char*& z, const unsigned char* end)
{
    static const unsigned char kLead[] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
    };
    unsigned c = *z++;
    if (c < 0xc0)
        return c;
    c = kLead[c - 0xc0];
    while (z < end && (*z & 0xc0) == 0x80)
        c = (c << 6) + (0x3f & *z++);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
        c = 0xFFFD;
    return c;
}

unsigned lowerChar(unsigned c)
{
    return c < 0x80 ? lower(static_cast<unsigned char>(c)) : c;
}

// The typed text of a "%text%" pattern: its bytes in lower case when all are ASCII, else its
// characters.
struct Literal
{
    bool ascii = true;
    // The text of a number can hold it (digits, signs, the point, the
    // exponent, "Inf", "NaN"); else numbers are not read as texts.
    bool inNumbers = true;
    // Whether the text of a number holds it, by the number's bits: a
    // column's numbers are often few, and making their texts costs more
    // than the search.
    std::unordered_map<std::uint64_t, bool> integers;
    std::unordered_map<std::uint64_t, bool> reals;
    std::string bytes;
    std::vector<unsigned> chars;
};

Literal literalOf(sqlite3_value* value)
{
    Literal literal;
    const auto* text = sqlite3_value_text(value);
    if (!text)
        return literal;
    const int bytes = sqlite3_value_bytes(value);
    const void* nul = std::memchr(text, 0, size_t(bytes));
    const unsigned char* end = nul ? static_cast<const unsigned char*>(nul) : text + bytes;
    for (const unsigned char* z = text; z < end; ++z) {
        literal.ascii = literal.ascii && *z < 0x80;
        literal.inNumbers = literal.inNumbers && *z && std::strchr("0123456789+-.eEiInNfFaA", *z);
    }
    for (const unsigned char* z = text; z < end;) {
        const unsigned c = lowerChar(readChar(z, end));
        literal.chars.push_back(c);
        literal.bytes.push_back(char(c));
    }
    return literal;
}

bool holds(const Literal& literal, const unsigned char* text, int bytes)
{
    if (literal.ascii) {
        // An ASCII byte is always a character of its own, and no other
        // byte reads as an ASCII character. The literal holds no NUL, so
        // no match runs over the text's first NUL, and the text ends there.
        const size_t n = literal.bytes.size();
        const auto* p = reinterpret_cast<const unsigned char*>(literal.bytes.data());
        if (n == 0)
            return true;
        const void* nul = std::memchr(text, 0, size_t(bytes));
        const unsigned char* end = nul ? static_cast<const unsigned char*>(nul) : text + bytes;
        if (size_t(end - text) < n)
            return false;
        // The last byte a match can start at.
        const unsigned char* last = end - n;
        const unsigned char first = p[0];
        // A letter (lower case in the literal) in either case: the two
        // differ in one bit. Any other byte only as itself.
        const bool letter = first >= 'a' && first <= 'z';
        for (const unsigned char* z = text; z <= last; ++z) {
            if (letter) {
                while (z <= last && (*z | 0x20) != first)
                    ++z;
                if (z > last)
                    return false;
            } else {
                z = static_cast<const unsigned char*>(std::memchr(z, first, size_t(last - z) + 1));
                if (!z)
                    return false;
            }
            size_t i = 1;
            while (i < n && lower(z[i]) == p[i])
                ++i;
            if (i == n)
                return true;
        }
        return false;
    }
    const void* nul = std::memchr(text, 0, size_t(bytes));
    const unsigned char* end = nul ? static_cast<const unsigned char*>(nul) : text + bytes;
    std::vector<unsigned> chars;
    for (const unsigned char* z = text; z < end;)
        chars.push_back(lowerChar(readChar(z, end)));
    const size_t n = literal.chars.size();
    for (size_t at = 0; at + n <= chars.size(); ++at)
        if (std::equal(literal.chars.begin(), literal.chars.end(), chars.begin() + long(at)))
            return true;
    return false;
}

// Whether `value` is LIKE '%literal%'; `blobsMatch` as LIKE reads blobs.
bool valueHolds(Literal& literal, sqlite3_value* value, bool blobsMatch)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL || (!literal.inNumbers && (type == SQLITE_INTEGER || type == SQLITE_FLOAT))
        || (type == SQLITE_BLOB && !blobsMatch))
        return false;
    std::unordered_map<std::uint64_t, bool>* seen = nullptr;
    std::uint64_t bits = 0;
    if (type == SQLITE_INTEGER) {
        seen = &literal.integers;
        bits = std::uint64_t(sqlite3_value_int64(value));
    } else if (type == SQLITE_FLOAT) {
        seen = &literal.reals;
        const double d = sqlite3_value_double(value);
        std::memcpy(&bits, &d, sizeof bits);
    }
    if (seen) {
        const auto it = seen->find(bits);
        if (it != seen->end())
            return it->second;
    }
    const unsigned char* text = sqlite3_value_text(value);
    const bool found = text && holds(literal, text, sqlite3_value_bytes(value));
    constexpr size_t kNumbersKept = 4096;
    if (seen && seen->size() < kNumbersKept)
        seen->emplace(bits, found);
    return found;
}

// kelm_has(literal, text, ...): 1 when one of the texts is LIKE
// '%literal%' (a literal without wildcards or escapes), else 0; NULL for
// a NULL literal, 0 for NULL texts. One call for a row's columns costs
// less than a call a column.
void has(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Kept between the rows of one statement.
    auto* literal = static_cast<Literal*>(sqlite3_get_auxdata(context, 0));
    Literal made;
    if (!literal) {
        sqlite3_set_auxdata(context, 0, new Literal(literalOf(argv[0])), [](void* p) { delete static_cast<Literal*>(p); });
        literal = static_cast<Literal*>(sqlite3_get_auxdata(context, 0));
        // Not kept (out of memory): made for this call alone.
        if (!literal) {
            made = literalOf(argv[0]);
            literal = &made;
        }
    }
    // As LIKE does in this build of SQLite.
    const bool blobsMatch = sqlite3_user_data(context) != nullptr;
    bool found = false;
    for (int i = 1; i < argc && !found; ++i)
        found = valueHolds(*literal, argv[i], blobsMatch);
    sqlite3_result_int(context, found ? 1 : 0);
}

// kelm_like(pattern, escape, piece, text, ...): 1 when one of the texts is
// LIKE the pattern (with ESCAPE `escape` when that is not ''), else 0; the
// piece is a run of the pattern's plain characters, which every text it
// matches holds, so only texts that hold it are compared. NULL for a NULL
// pattern or piece, 0 for NULL texts.
void like(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 4 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    auto* piece = static_cast<Literal*>(sqlite3_get_auxdata(context, 2));
    if (!piece) {
        sqlite3_set_auxdata(context, 2, new Literal(literalOf(argv[2])), [](void* p) { delete static_cast<Literal*>(p); });
        piece = static_cast<Literal*>(sqlite3_get_auxdata(context, 2));
        if (!piece) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    const unsigned char* escape = sqlite3_value_text(argv[1]);
    if (!pattern || !escape) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // LIKE's ESCAPE is one character; this is the program's own ''.
    const unsigned esc = escape[0] == '\\' ? '\\' : 0;
    const bool blobsMatch = sqlite3_user_data(context) != nullptr;
    bool found = false;
    for (int i = 3; i < argc && !found; ++i) {
        if (!valueHolds(*piece, argv[i], blobsMatch))
            continue;
        const unsigned char* text = sqlite3_value_text(argv[i]);
        found = text
                && sqlite3_strlike(reinterpret_cast<const char*>(pattern), reinterpret_cast<const char*>(text), esc) == 0;
    }
    sqlite3_result_int(context, found ? 1 : 0);
}

} // namespace

bool SearchFunctions::likeReadsBlobs()
{
    return !sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS");
}

void SearchFunctions::registerFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "kelm_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                               &fold, nullptr, nullptr, nullptr);
    // Any non-null pointer: LIKE reads blobs as texts.
    static int blobsMatch = 0;
    sqlite3_create_function_v2(db, "kelm_fold_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                               likeReadsBlobs() ? &blobsMatch : nullptr, &foldText, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "kelm_fold_texts", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                               likeReadsBlobs() ? &blobsMatch : nullptr, &foldTexts, nullptr, nullptr, nullptr);
    SearchTokenizer::registerOn(db);
    sqlite3_create_function_v2(db, "kelm_has", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                               likeReadsBlobs() ? &blobsMatch : nullptr, &has,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "kelm_like", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                               likeReadsBlobs() ? &blobsMatch : nullptr, &like,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "kelm_start", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                               &start, nullptr, nullptr, nullptr);
}
