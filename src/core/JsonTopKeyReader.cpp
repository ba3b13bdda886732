#include "core/JsonTopKeyReader.h"

#include "core/JsonKeyCheck.h"

#include <utility>

JsonTopKeyReader::JsonTopKeyReader(std::string key)
    : wanted(std::move(key))
{
}

void JsonTopKeyReader::reset()
{
    current = State::Reading;
    expect = Expect::Token;
    depth = 0;
    topIsObject = false;
    lastToken = 0;
    escapeNext = false;
    keyString = false;
    escaped = false;
    tooLong = false;
    text.clear();
}

void JsonTopKeyReader::gaveUp()
{
    current = State::GaveUp;
    text.clear();
}

void JsonTopKeyReader::keep(char c)
{
    if (text.size() < maxTextBytes)
        text += c;
    else
        tooLong = true;
}

JsonTopKeyReader::State JsonTopKeyReader::read(const char* p, std::size_t size)
{
    const char* const end = p + size;
    while (current == State::Reading && p < end) {
        switch (expect) {
        case Expect::String:
        case Expect::ValueString: {
            const bool keeping = keyString || expect == Expect::ValueString;
            for (; p < end; ++p) {
                const char c = *p;
                if (escapeNext) {
                    escapeNext = false;
                } else if (c == '\\') {
                    escapeNext = true;
                    escaped = true;
                } else if (c == '"') {
                    break;
                }
                if (keeping)
                    keep(c);
            }
            if (p == end)
                break;
            ++p; // the closing quote
            if (expect == Expect::ValueString) {
                if (tooLong) {
                    gaveUp();
                    break;
                }
                if (escaped)
                    text = JsonKeyCheck::decodeText(text.data(), text.data() + text.size());
                current = State::Found;
                break;
            }
            lastToken = '"';
            expect = Expect::Token;
            if (keyString && !tooLong) {
                const std::string key = escaped ? JsonKeyCheck::decodeText(text.data(), text.data() + text.size())
                                                : text;
                if (key == wanted)
                    expect = Expect::Colon;
            }
            text.clear();
            keyString = false;
            break;
        }
        case Expect::Colon:
        case Expect::Value: {
            const char c = *p++;
            if (JsonKeyCheck::tokenOf(c) == 0) // a blank
                break;
            if (expect == Expect::Colon && c == ':') {
                expect = Expect::Value;
                break;
            }
            if (expect == Expect::Value && c == '"') {
                expect = Expect::ValueString;
                escaped = tooLong = false;
                text.clear();
                break;
            }
            current = State::NoText;
            break;
        }
        case Expect::Token: {
            const char c = *p++;
            if (c == '"') {
                keyString = depth == 1 && topIsObject && (lastToken == '{' || lastToken == ',');
                escaped = tooLong = false;
                text.clear();
                expect = Expect::String;
                break;
            }
            const char token = JsonKeyCheck::tokenOf(c);
            if (token == '{' || token == '[') {
                if (depth >= JsonKeyCheck::kMaxDepth) {
                    gaveUp();
                    break;
                }
                if (depth == 0)
                    topIsObject = c == '{';
                ++depth;
            } else if ((token == '}' || token == ']') && depth > 0) {
                --depth;
            }
            if (token)
                lastToken = token;
            break;
        }
        }
    }
    return current;
}
