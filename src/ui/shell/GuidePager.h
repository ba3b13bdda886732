#pragma once

// The page turning of the picture guides: which page is shown, whether the
// Back button shows and whether the Next button reads "CLOSE".
class GuidePager
{
public:
    enum class Step {
        None,  // nothing to do
        Close, // Next on the last page: close the guide, the page stays
        Show,  // show the (new) current page
    };

    explicit GuidePager(int pageCount);

    // Next and Back as the buttons do them; the current page and the button
    // looks below follow.
    Step next();
    Step back();
    // Back to page 0 with the buttons of the first page.
    void reset();

    int page() const { return current; }
    int pageCount() const { return count; }
    bool backVisible() const { return backShown; }
    // Next reads "CLOSE" (with the "clearButton" look) instead of "NEXT".
    bool nextCloses() const { return closeLook; }

private:
    int count;
    int current = 0;
    bool backShown = false;
    bool closeLook = false;
};
