#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the ways of a listing's search cost against each other: the one
// table the planner (SearchPlanner) chooses by, and the statements
// (SearchStatements) read their samples and budgets by. The costs and
// limits read as the search runs (the planner's thresholds, the ranks'
// bound, the search file's cache) are kept in a Table, whose defaults are
// the constants here; the search reads the table in use (inUse()).
namespace SearchCosts {

// A row read by its rank (a seek, a posting's row) costs about this many
// rows of a scan, or of a walk on an index.
constexpr int kRowsPerSeek = 16;

// The rows up to which a count of a text the index cannot find reads every
// row: some 1 ms at 1,000 rows for the ways around the scan, against 0.2 ms
// (Table::rowsAlwaysScanned).
constexpr qint64 kRowsAlwaysScanned = 2048;

// The first ranks a page in the first order tests as a walk would before
// it reads the index's postings past them: a few hundred cost less than
// looking the postings up (about 0.14 ms at 10,000 rows), so that a page
// past a run of new rows that match nothing is found without them
// (Table::ranksBeforePostings).
constexpr qint64 kRanksBeforePostings = 256;

// The walks of a page, as the planner reckons them.

// The walk's budget: a share of the rows found. A walked row costs about
// twice a sorted one, so a walk that gives up costs about half the sort.
constexpr qint64 kFoundPerWalked = 4;

// A text the index cannot find: the share of the order's rows its page
// walks before it reads every row and sorts the matches; a walked row costs
// a few rows of a scan.
constexpr qint64 kRowsPerWalked = kRowsPerSeek;

// The same walk in the ranks' order reads every row
// until the page is found, as a LIKE scan of the rows in that order does: a
// walked row costs under twice a row of a scan, where a walk that gave up
// at a share of the rows would add the whole scan and its sort to it.
constexpr qint64 kRowsPerRankWalked = 1;

// A walk down a value at a time seeks each value: a walked row of nearly
// all different values costs about four of a walk up, so it walks a
// quarter of the rows.
constexpr qint64 kDownCost = 4;

// With the rows a value holds known, a seek costs about three rows' steps,
// shared by the value's rows.
constexpr double kSeekRows = 3;

// Matches at least one in this many of the listing's rows: reading each by
// its rank through the postings (a seek each) costs more than reading every
// row's texts in the ranks' order in turn.
constexpr qint64 kRowsPerManyMatches = 5;

// Past the walk, those texts cost a sixth to a tenth of a walked row each:
// a walk of many matches reads at most this share of the rows, so that one
// that gives up adds about a tenth to the read of the texts, and still
// passes a run of new rows that match nothing at the order's top. It fills
// the page long before when the matches are spread (a fifth of the rows or
// more); when they stand together far in, no share of a walk finds them.
constexpr qint64 kRowsPerManyWalked = 64;

// A walk of many matches spread evenly fills the page within this many
// times the rows it needs on average.
constexpr qint64 kManyWalkSpread = 4;

// Rows a value at most, at the top of a descending order, for its index to
// be read backwards and each value's ties sorted rather than walked a value
// at a time: a seek a value costs about a sort of two rows.
constexpr double kFewTies = 2;

// The samples and budgets of the statements.

// The share of the rows whose first text may miss for a count over every
// column to read those rows one by one: a row read by its rank costs
// about ten times a row of a scan.
constexpr int kOddShare = kRowsPerSeek;

// The rows at the top of a descending order whose values tell how many
// rows a value holds there.
constexpr int kTiesProbed = 64;

// The values a column may hold at most for a count to test each value once
// in place of each row's.
constexpr int kFewValues = 64;

// The rows spread over the ranks a count looks at before it reads
// the rows whose text in one column misses, and how many of those rows it
// stops at: those it reads are worth it only when they are few (a share
// kOddShare of the rows); the sample finds the columns that miss in many.
constexpr int kSampled = 64;

constexpr int kSampleShare = kOddShare / 2;

// A count that tests the first column apart reads no other column of a row
// whose first text matches, and calls twice for one that misses: it costs
// less than one call for every column while at most a quarter of the
// sampled rows' first texts miss (a sixth: about half the time; half: about
// 1.6 times).
constexpr int kFirstFirstShare = 4;

// The read of every row's texts for a page's best values tests the first
// column apart while at least one in this many sampled rows' first texts
// match; below, one call for every column costs less (about a tenth where
// none matches, against a seventh more where half do).
constexpr int kFirstOftenShare = 8;

// A page of a text the index cannot find counts its matches as few when
// at most one in this many sampled rows match: its walk is short, and once
// it gave up only the rows that pass are read again (a row read by its rank costs a few rows of a scan).
constexpr int kFewMatchesShare = 32;

// The share of the order's rows a walk reads then.
constexpr int kRowsPerFewWalked = 256;

// An order's column may hold few values when the sample's rows (kSampled)
// hold at most one of its values in this many of them.
constexpr int kSampledPerValue = 8;

// The other values' matches of a page in such an order are read by their
// numbers and sorted while at most one sampled row in this many is one;
// more are met on the order's index in the page's order, where the first
// up to the page's end are read (an entry passed there costs about an
// eighth of a row read and sorted).
constexpr int kRowsPerOtherRead = 8;

// The values a column may hold at most for kelm_unmatched to test each.
constexpr int kUnmatchedValues = 128;

// The rows a piece's postings may stand for at most, one a posting: a
// posting read costs a seek, a few rows of a walk.
constexpr int kRowsPerPosting = kRowsPerSeek;

// The postings of a piece a count or a page reads at once into a table, in
// place of a look at them first: some 0.9 ms at 4,096, where a look that
// counts up to a share kRowsPerPosting of 1,000,000 rows costs some 4 ms
// and reading them all into the table three times that. Where they are
// more, the look follows (Table::postingsReadAtOnce).
constexpr qint64 kPostingsReadAtOnce = 4096;

// The rows of the ranks' order a walk reads as they are before it asks
// which columns may match: a page found among them costs no more.
constexpr int kRanksBeforeSearched = 512;

// A rank below 2^31 takes four bytes in each of the row table's indexes,
// above it six: the makings keep their ranks below this bound
// (SearchRanks, Table::narrowBound).
constexpr qint64 kNarrowBound = (qint64(1) << 31) - 1;

// The leaves of a level of a trigram index up to which the saves merge it
// (Table::savesMergeLeaves): a step of a merge goes on to the end of a
// text's postings, which in a larger level (the making's) run to
// thousands of leaves, tens of milliseconds of a single save. A larger one
// is merged by the builder once the saves pause.
constexpr qint64 kSavesMergeLeaves = 512;

// The search file's page cache on each connection, in KiB
// (Table::fileCacheKiB).
constexpr int kFileCacheKiB = 65536;

// The costs and limits the search reads as it runs.
struct Table
{
    // Rows found up to which a page in another order than the first sorts
    // them without a walk; above, it walks first.
    qint64 sortUpTo = 0;
    // The rows a page walks before it sorts, whatever the counts; negative:
    // as the planner reckons them (SearchPlanner::walkRowsOf).
    qint64 walkRows = -1;
    // kRowsAlwaysScanned; 0: never.
    qint64 rowsAlwaysScanned = kRowsAlwaysScanned;
    // kRanksBeforePostings (taken as at least 1).
    qint64 ranksBeforePostings = kRanksBeforePostings;
    // kPostingsReadAtOnce (taken as at least 1).
    qint64 postingsReadAtOnce = kPostingsReadAtOnce;
    // The bound the next makings keep their ranks below (taken as at most
    // kNarrowBound, and at least the ranks' least gap).
    qint64 narrowBound = kNarrowBound;
    // kSavesMergeLeaves.
    qint64 savesMergeLeaves = kSavesMergeLeaves;
    // The search file's page cache, in KiB, from each connection's next
    // attach on (0 or less: kFileCacheKiB).
    int fileCacheKiB = kFileCacheKiB;
    // The boot id the search file's pair takes in place of the machine's
    // (a system without one); empty: the machine's.
    QByteArray bootId;
};

// The table the search reads now: the defaults, unless another was put in
// use.
Table inUse();
// Puts `costs` in use from now on; returns the table it replaces.
Table putInUse(const Table& costs);

} // namespace SearchCosts
