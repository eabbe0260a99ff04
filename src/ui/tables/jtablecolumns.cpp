/*
 * Defines the shared column positions, each -1 until first set.
 */
#include "ui/tables/jtablecolumns.h"

int iRatingColumn = -1;
int iGenreColumn = -1;
int iNameColumn = -1;
int iLoopIdColumn = -1;
int iLengthColumn = -1;
