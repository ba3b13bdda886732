#pragma once

// The two users of the result rows and title lists: the test results page
// and the sequence result popup. They differ in a few columns and lists.
enum class ResultCsvVariant { Page, Popup };
