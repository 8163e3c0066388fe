#pragma once

// Process-wide counters shared by every screen. They are loaded at start-up, changed in memory while the
// game runs, and written back to the local database when a pause or game-over dialog opens and at exit.

// Gold the player owns.
extern int g_nGoldNum;
// Props owned, indexed by prop kind: 0 hammer, 1 bomb, 2 cross bomb, 3 reshuffle.
extern int g_nPropNum[4];
// Best score of the mode being played; set when a play scene enters the stage, raised while scoring.
extern int g_nMaxScore;
// Working copies of the music and effect switches for the sound settings dialog; the sound manager keeps
// its own switches and does not read these.
extern bool g_bMuisc;
extern bool g_bEffect;
