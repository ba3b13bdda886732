#pragma once

// The ways a listing's search statement reads the rows, which the planner
// chooses and the statements (SearchStatements) and their pieces
// (SearchStatementParts) are written for.
namespace SearchStatementWays {

// How the rows' texts are read against the search besides LIKE
// ${SEARCH_STR} alone: Literal, kelm_has(${SEARCH_LITERAL}, columns) in
// its place (a "%text%" pattern without wildcards); Piece, kelm_like,
// the LIKE only on the texts that hold ${SEARCH_PIECE} (a run of the
// pattern's characters every match holds).
enum class Text { Pattern, Literal, Piece };
// How a page reads its order's index of (value, key): Plain, as SQLite
// reads it for ${ASC_DESC} (backwards for a descending order, each
// value's rows sorted by key again); Values, a descending order a value
// at a time, each value's rows by key ascending; Backwards, a
// descending order read backwards, each value's rows sorted again, the
// rows without a value after them in the index's order; Ranks, the
// first order descending (the ranks' order), the rows walked as they
// are kept, each match read by its rank (a page of a text the index cannot find).
enum class Read { Plain, Values, Backwards, Ranks };

} // namespace SearchStatementWays
