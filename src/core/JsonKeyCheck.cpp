#include "core/JsonKeyCheck.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

struct Level
{
    bool isObject = false;
    std::unordered_set<std::string_view> keys;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the 4 hex digits at `p`; -1 when they are not there.
long readHex4(const char* p, const char* end)
{
    if (end - p < 4)
        return -1;
    long value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

void appendUtf8(std::string& out, unsigned long cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes the escapes of the string body [begin, end) into UTF-8. Raw bytes
// are kept: Qt refuses text that is not valid UTF-8, so raw bytes and decoded
// escapes only meet where Qt sees the same characters. A surrogate pair becomes
// its character, a lone surrogate its own 3 bytes.
std::string decodeKey(const char* p, const char* end)
{
    std::string out;
    out.reserve(size_t(end - p));
    while (p < end) {
        if (*p != '\\' || end - p < 2) {
            out += *p++;
            continue;
        }
        const char kind = p[1];
        p += 2;
        switch (kind) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            long unit = readHex4(p, end);
            if (unit < 0) {
                out += "\\u"; // invalid: Qt refuses the text anyway
                break;
            }
            p += 4;
            if (unit >= 0xD800 && unit <= 0xDBFF && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                const long low = readHex4(p + 2, end);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    p += 6;
                }
            }
            appendUtf8(out, static_cast<unsigned long>(unit));
            break;
        }
        default: out += kind; break; // \" \\ \/ and invalid escapes
        }
    }
    return out;
}

// The closing quote of the string whose body starts at `p` (or `end`);
// `escaped` is set when the body holds a backslash.
const char* stringEnd(const char* p, const char* end, bool& escaped)
{
    while (p < end && *p != '"') {
        if (*p == '\\') {
            escaped = true;
            ++p;
        }
        ++p;
    }
    return p < end ? p : end;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads `: "text"` from `p` on (after a key) into `result`; any other value
// leaves it unset.
void readTextValue(const char* p, const char* end, JsonKeyCheck::Scan& result)
{
    result.found = false;
    result.value.clear();
    while (p < end && isBlank(*p))
        ++p;
    if (p >= end || *p != ':')
        return;
    ++p;
    while (p < end && isBlank(*p))
        ++p;
    if (p >= end || *p != '"')
        return;
    const char* const begin = ++p;
    bool escaped = false;
    p = stringEnd(p, end, escaped);
    if (p >= end)
        return;
    result.value = escaped ? decodeKey(begin, p) : std::string(begin, size_t(p - begin));
    result.found = true;
}

} // namespace

char JsonKeyCheck::tokenOf(char c)
{
    switch (c) {
    case '{':
    case '[':
    case '}':
    case ']':
    case ',':
    case ':':
        return c;
    case ' ':
    case '\t':
    case '\n':
    case '\r':
        return 0;
    default:
        return 'v'; // a number, a literal or junk
    }
}

std::string JsonKeyCheck::decodeText(const char* begin, const char* end)
{
    return decodeKey(begin, end);
}

bool JsonKeyCheck::hasRepeatedKey(const QByteArray& json)
{
    return scan(json, std::string_view()).repeatedKey;
}

JsonKeyCheck::Scan JsonKeyCheck::scan(const QByteArray& json, std::string_view wanted)
{
    Scan result;
    const char* p = json.constData();
    const char* const end = p + json.size();

    // Levels are kept when closed so their hash sets are reused.
    std::vector<Level> levels;
    int depth = 0;
    std::deque<std::string> decodedKeys; // owns keys that held escapes
    char lastToken = 0;                  // last structural character outside strings

    while (p < end) {
        const char c = *p;
        if (c == '"') {
            const char* const begin = ++p;
            bool escaped = false;
            p = stringEnd(p, end, escaped);
            if (p >= end)
                return result; // unterminated string: nothing more to compare
            const bool isKey = depth > 0 && levels[size_t(depth - 1)].isObject
                               && (lastToken == '{' || lastToken == ',');
            if (isKey) {
                std::string_view key(begin, size_t(p - begin));
                if (escaped) {
                    decodedKeys.push_back(decodeKey(begin, p));
                    key = decodedKeys.back();
                }
                if (!levels[size_t(depth - 1)].keys.insert(key).second) {
                    result.repeatedKey = true;
                    return result;
                }
                if (depth == 1 && !wanted.empty() && key == wanted)
                    readTextValue(p + 1, end, result);
            }
            lastToken = '"';
            ++p;
            continue;
        }
        const char token = tokenOf(c);
        if (token == '{' || token == '[') {
            if (depth >= kMaxDepth) {
                result.repeatedKey = true;
                return result;
            }
            if (size_t(depth) == levels.size())
                levels.emplace_back();
            levels[size_t(depth)].isObject = c == '{';
            // clear() walks every bucket: a set grown by a large object is
            // dropped instead, so many small objects after it stay cheap.
            auto& keys = levels[size_t(depth)].keys;
            if (keys.bucket_count() > 64)
                keys = std::unordered_set<std::string_view>();
            else
                keys.clear();
            ++depth;
        } else if ((token == '}' || token == ']') && depth > 0) {
            --depth;
        }
        if (token)
            lastToken = token;
        ++p;
    }
    return result;
}
