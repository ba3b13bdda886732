#pragma once

class u_DatabaseTable;

// The items page's meters listing as the page sets it up, in its default
// order, `rows` to a page; updates stay paused.
void configureMetersTable(u_DatabaseTable& table, int rows);
