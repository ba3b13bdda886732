#pragma once

#include <QString>

// The text after a paged table's page box: the pages found ("of 12"), or
// that they are still being counted ("of …").
struct PageCountText
{
    static QString of(int maxPage, bool counting);
};
