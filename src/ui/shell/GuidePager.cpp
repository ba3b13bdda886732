/*
 * Turns pages within a fixed count, moving the page index and both button flags together.
 */
#include "ui/shell/GuidePager.h"

GuidePager::GuidePager(int pageCount)
    : count(pageCount)
{
}

GuidePager::Step GuidePager::next()
{
    if (count == current + 1)
        return Step::Close;
    if (count <= current) // no pages at all
        return Step::None;
    // With 3 pages, turning from page 1 gives 3 == 1 + 2, so the last page gets the close look.
    if (count == current + 2)
        closeLook = true;
    ++current;
    backShown = true;
    return Step::Show;
}

GuidePager::Step GuidePager::back()
{
    if (current == 0)
        return Step::None;
    if (current == 1)
        backShown = false;
    --current;
    closeLook = false;
    return Step::Show;
}

void GuidePager::reset()
{
    backShown = false;
    current = 0;
    closeLook = false;
}
