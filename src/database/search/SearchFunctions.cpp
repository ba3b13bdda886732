#include "database/search/SearchFunctions.h"

#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Packs of dictionary texts: a few thousand texts in one blob, folded as
// LIKE folds them (ASCII letters only), so that a typed text is found in
// them with memmem instead of one LIKE per dictionary row.
//
// A pack: the number of texts (32 bits), their vids (64 bits each, in
// ascending order), then the texts, each ended by a NUL. All little-endian.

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

using Entries = std::vector<std::pair<sqlite3_int64, std::string>>;

void packStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto** slot = static_cast<Entries**>(sqlite3_aggregate_context(context, sizeof(Entries*)));
    if (!slot) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!*slot)
        *slot = new Entries;
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    const unsigned char* text = sqlite3_value_text(argv[1]);
    (*slot)->emplace_back(sqlite3_value_int64(argv[0]), folded(text, sqlite3_value_bytes(argv[1])));
}

void packFinal(sqlite3_context* context)
{
    auto** slot = static_cast<Entries**>(sqlite3_aggregate_context(context, 0));
    Entries entries;
    if (slot && *slot) {
        entries = std::move(**slot);
        delete *slot;
        *slot = nullptr;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t size = 4 + entries.size() * 8;
    for (const auto& e : entries)
        size += e.second.size() + 1;
    std::string blob(size, '\0');
    char* p = &blob[0];
    qToLittleEndian<quint32>(quint32(entries.size()), p);
    p += 4;
    for (const auto& e : entries) {
        qToLittleEndian<qint64>(e.first, p);
        p += 8;
    }
    for (const auto& e : entries) {
        std::memcpy(p, e.second.data(), e.second.size());
        p += e.second.size() + 1;
    }
    sqlite3_result_blob64(context, blob.data(), blob.size(), SQLITE_TRANSIENT);
}

// kelm_pack_hits(pack, text, most): the vids of the pack's texts that hold
// `text` (as LIKE '%text%' finds it), at most `most`, as a JSON array;
// none for a NULL text. NULL when the text is in more than one of
// kDenseShare of the pack's texts: reading them all in order then costs
// less than looking each one up.
constexpr quint64 kDenseShare = 8;

void packHits(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* data = static_cast<const char*>(sqlite3_value_blob(argv[0]));
    const sqlite3_int64 bytes = sqlite3_value_bytes(argv[0]);
    const std::string text = folded(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    const sqlite3_int64 most = sqlite3_value_int64(argv[2]);
    // No text: no hits (the way a search without one does not take).
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_text(context, "[]", 2, SQLITE_STATIC);
        return;
    }
    if (text.size() != size_t(sqlite3_value_bytes(argv[1]))) {
        sqlite3_result_error(context, "kelm_pack_hits: a text without NUL is needed", -1);
        return;
    }
    if (!data || bytes < 4) {
        sqlite3_result_error(context, "kelm_pack_hits: not a pack", -1);
        return;
    }
    const quint64 count = qFromLittleEndian<quint32>(data);
    if (quint64(bytes) < 4 + count * 8) {
        sqlite3_result_error(context, "kelm_pack_hits: not a pack", -1);
        return;
    }
    const char* vids = data + 4;
    const char* pos = vids + count * 8;
    const char* const end = data + bytes;
    std::string out = "[";
    sqlite3_int64 found = 0;
    quint64 index = 0;
    while (pos < end && index < count && found < most) {
        const char* hit = text.empty()
                              ? pos
                              : static_cast<const char*>(memmem(pos, size_t(end - pos), text.data(), text.size()));
        if (!hit)
            break;
        // The text the hit lies in (a hit never spans a NUL; the empty text
        // hits every text at its start, an empty one at its NUL).
        const char* stop = nullptr;
        for (;;) {
            stop = static_cast<const char*>(std::memchr(pos, 0, size_t(end - pos)));
            if (!stop || hit <= stop)
                break;
            pos = stop + 1;
            ++index;
        }
        if (!stop || index >= count) {
            sqlite3_result_error(context, "kelm_pack_hits: not a pack", -1);
            return;
        }
        if (quint64(++found) * kDenseShare > count) {
            sqlite3_result_null(context);
            return;
        }
        if (found > 1)
            out += ',';
        out += std::to_string(qFromLittleEndian<qint64>(vids + index * 8));
        pos = stop + 1;
        ++index;
    }
    out += ']';
    sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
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
    sqlite3_create_function_v2(db, "kelm_pack", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, &packStep,
                               &packFinal, nullptr);
    sqlite3_create_function_v2(db, "kelm_pack_hits", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                               nullptr, &packHits, nullptr, nullptr, nullptr);
}
