#pragma once

#include "database/search/SearchCosts.h"

#include <functional>

// The search's cost table in use, changed by `change`, while this lives;
// the table before it in use again after.
class ScopedSearchCosts
{
public:
    explicit ScopedSearchCosts(const std::function<void(SearchCosts::Table&)>& change)
    {
        SearchCosts::Table costs = SearchCosts::inUse();
        change(costs);
        before_ = SearchCosts::putInUse(costs);
    }
    ~ScopedSearchCosts() { SearchCosts::putInUse(before_); }
    ScopedSearchCosts(const ScopedSearchCosts&) = delete;
    ScopedSearchCosts& operator=(const ScopedSearchCosts&) = delete;

private:
    SearchCosts::Table before_;
};
