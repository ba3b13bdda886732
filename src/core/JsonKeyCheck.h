#pragma once

#include <QByteArray>

#include <string>
#include <string_view>

// Finds objects that repeat a key in a JSON text before Qt parses it: Qt 5.15's
// parser leaks the first value of a repeated key when that value is an object
// or an array, so such text from outside must never reach QJsonDocument.
class JsonKeyCheck
{
public:
    // Deeper nesting than this is refused by Qt's parser as well.
    static constexpr int kMaxDepth = 1024;

    // True when an object in `json` repeats a key, or when the text nests deeper
    // than kMaxDepth. Keys are compared as decoded text, as Qt compares them:
    // "a" and "\u0061" are the same key. One pass over the bytes; text that is
    // not valid JSON is only checked as far as it goes.
    static bool hasRepeatedKey(const QByteArray& json);

    struct Scan
    {
        bool repeatedKey = false;
        bool found = false; // the top-level object holds `key` with a text value
        std::string value;  // that text, decoded to UTF-8
    };
    // The same pass, which also reads the text value of one key of the
    // top-level object without parsing the rest.
    static Scan scan(const QByteArray& json, std::string_view key);

    // What a byte outside strings stands for: itself for a bracket, comma or
    // colon, 'v' for any byte of another value, 0 for a blank.
    static char tokenOf(char c);

    // The body of a JSON string (between its quotes) with its escapes
    // decoded to UTF-8, as keys are compared.
    static std::string decodeText(const char* begin, const char* end);
};
