#pragma once

#include <cstddef>
#include <string>

// Reads the text value of one key of the top-level object from JSON text that
// arrives in pieces, and stops as soon as it has it: the rest of the text is
// never looked at. It reads the text as JsonKeyCheck::scan does (escaped keys
// are decoded, strings and nesting are followed, nothing else is checked), so
// both give the same value for the same text.
class JsonTopKeyReader
{
public:
    enum class State {
        Reading, // not there yet: give it more text
        Found,   // value() holds the text, decoded to UTF-8
        NoText,  // the key is there with a value that is not a text
        GaveUp,  // past what it follows (nesting, a text longer than kept)
    };

    // Texts longer than this, as sent, are not kept: the reader gives up.
    static constexpr std::size_t maxTextBytes = 4096;

    explicit JsonTopKeyReader(std::string key);

    // Reads the next piece of the text; once the state is not Reading the
    // pieces are ignored.
    State read(const char* data, std::size_t size);
    State state() const { return current; }
    // The text, once Found.
    const std::string& value() const { return text; }
    // For a new text.
    void reset();

private:
    enum class Expect {
        Token,       // outside strings
        String,      // inside a string
        Colon,       // after the wanted key
        Value,       // after its colon
        ValueString, // inside its text
    };

    void gaveUp();
    void keep(char c);

    std::string wanted;
    State current = State::Reading;
    Expect expect = Expect::Token;
    int depth = 0;
    bool topIsObject = false;  // the bracket opened at depth 0 is "{"
    char lastToken = 0;        // last structural character outside strings
    bool escapeNext = false;   // the string's last byte was a backslash
    bool keyString = false;    // the string read is a key of the top level
    bool escaped = false;      // it holds a backslash
    bool tooLong = false;      // it is longer than kept
    std::string text;          // the key or value read, as sent
};
