/*
 * Holds the shared counters' values before any load: zero counts, both switches on.
 */
#include "persistence/GlobalCounters.h"

int g_nGoldNum = 0;
int g_nPropNum[4] = {0, 0, 0, 0};
int g_nMaxScore = 0;
bool g_bMuisc = true;
bool g_bEffect = true;
