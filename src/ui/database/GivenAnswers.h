#pragma once

#include <QString>

#include <any>
#include <map>
#include <type_traits>
#include <utility>

// The answers the user gave in one action (a save, a board action). A step
// run again after a held read asks a question it asked before no more when
// it asks it about the same content: it takes the answer given. A content
// that differs (a stored record changed meanwhile, other typed values) is
// asked again; a new action clears them.
class GivenAnswers
{
public:
    void clear();

    // The answer to the question `kind` about `content`: the one given to it
    // about an equal content, else `ask()`'s.
    template <typename Content, typename Ask>
    auto ask(const QString& kind, const Content& content, Ask&& ask) -> std::decay_t<decltype(ask())>
    {
        using Answer = std::decay_t<decltype(ask())>;
        const auto found = given.find(kind);
        if (found != given.end()) {
            const auto* was = std::any_cast<Content>(&found->second.content);
            const auto* answer = std::any_cast<Answer>(&found->second.answer);
            if (was && answer && *was == content)
                return *answer;
        }
        Answer answer = std::forward<Ask>(ask)();
        given[kind] = Given{content, answer};
        return answer;
    }

private:
    struct Given
    {
        std::any content;
        std::any answer;
    };
    std::map<QString, Given> given;
};
