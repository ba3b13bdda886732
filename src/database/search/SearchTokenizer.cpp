/*
 * Wraps FTS5's own trigram tokenizer under another name. tokenize() cuts a value at its separators
 * and runs the inner tokenizer on each text; relay() stands between that and FTS5, shifting
 * offsets back to the whole value and adding a separator token where two texts would otherwise run
 * together. The last token is carried from text to text and starts empty for each value.
 */
#include "database/search/SearchTokenizer.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

// FTS5 holds this as its opaque Fts5Tokenizer pointer. It owns inner, which destroy() gives back
// through the same trigram methods.
struct Texts
{
    fts5_tokenizer trigram{};
    Fts5Tokenizer* inner = nullptr;
};

// A trigram's bytes but its first (or last) character: the tokens are
// UTF-8 written by FTS5 itself.
std::string withoutFirst(const std::string& token)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they go with the lead byte before
    // them.
    size_t i = token.empty() ? 0 : 1;
    while (i < token.size() && (static_cast<unsigned char>(token[i]) & 0xC0) == 0x80)
        ++i;
    return token.substr(i);
}

std::string withoutLast(const std::string& token)
{
    size_t i = token.size();
    while (i > 0 && (static_cast<unsigned char>(token[i - 1]) & 0xC0) == 0x80)
        --i;
    return token.substr(0, i > 0 ? i - 1 : 0);
}

// One text's tokens, passed on with their offsets in the whole value.
struct Relay
{
    void* context;
    int (*token)(void*, int, const char*, int, int, int);
    int offset;
    // The last token of the texts before, empty before the first token.
    std::string* last;
    bool first;
};

int relay(void* p, int flags, const char* token, int bytes, int start, int end)
{
    auto* r = static_cast<Relay*>(p);
    std::string t(token, size_t(bytes > 0 ? bytes : 0));
    if (r->first) {
        r->first = false;
        // After a text ending in abc, a text starting with bcd leaves bc on both sides, so the
        // separator goes first; one starting with xyz adds nothing.
        if (!r->last->empty() && withoutFirst(*r->last) == withoutLast(t)) {
            const char separator = SearchTokenizer::kSeparator;
            const int rc = r->token(r->context, 0, &separator, 1, start + r->offset, start + r->offset);
            if (rc != SQLITE_OK)
                return rc;
        }
    }
    *r->last = std::move(t);
    return r->token(r->context, flags, token, bytes, start + r->offset, end + r->offset);
}

int tokenize(Fts5Tokenizer* tokenizer, void* context, int flags, const char* text, int bytes,
             int (*token)(void*, int, const char*, int, int, int))
{
    auto* self = reinterpret_cast<Texts*>(tokenizer);
    std::string last;
    int start = 0;
    // Runs one step past the last byte, so that the final text, which no separator closes, is
    // passed on too.
    for (int i = 0; i <= bytes; ++i) {
        if (i < bytes && text[i] != SearchTokenizer::kSeparator)
            continue;
        // Fewer than 3 bytes hold no trigram.
        if (i - start >= 3) {
            Relay r{context, token, start, &last, true};
            const int rc = self->trigram.xTokenize(self->inner, &r, flags, text + start, i - start, &relay);
            if (rc != SQLITE_OK)
                return rc;
        }
        start = i + 1;
    }
    return SQLITE_OK;
}

int create(void* api, const char**, int argc, Fts5Tokenizer** out)
{
    *out = nullptr;
    if (argc != 0)
        return SQLITE_ERROR;
    auto* fts5 = static_cast<fts5_api*>(api);
    auto self = std::make_unique<Texts>();
    void* data = nullptr;
    int rc = fts5->xFindTokenizer(fts5, "trigram", &data, &self->trigram);
    if (rc != SQLITE_OK)
        return rc;
    const char* trigramArgs[] = {"case_sensitive", "1"};
    rc = self->trigram.xCreate(data, trigramArgs, 2, &self->inner);
    if (rc != SQLITE_OK)
        return rc;
    *out = reinterpret_cast<Fts5Tokenizer*>(self.release());
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer* tokenizer)
{
    auto* self = reinterpret_cast<Texts*>(tokenizer);
    if (self->inner)
        self->trigram.xDelete(self->inner);
    delete self;
}

} // namespace

bool SearchTokenizer::registerOn(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    // The fts5() function writes its API through this pointer while the statement is stepped; api
    // stays null if it does not.
    sqlite3_bind_pointer(stmt, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (!api || api->iVersion < 2)
        return false;
    fts5_tokenizer tokenizer{&create, &destroy, &tokenize};
    // The api is also the context, which create() gets as its first argument.
    return api->xCreateTokenizer(api, kName, api, &tokenizer, nullptr) == SQLITE_OK;
}
