#pragma once

// Where the columns the delegate and the model treat specially sit in the loops table. The
// content pane sets them whenever it fills a view; both views show the same table, so one set
// serves both. -1 until the first view is filled.
extern int iRatingColumn;
extern int iGenreColumn;
extern int iNameColumn;
extern int iLoopIdColumn;
extern int iLengthColumn;
