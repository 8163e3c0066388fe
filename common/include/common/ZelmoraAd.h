// When the game asks the platform for ads: a banner during play, a full-screen interstitial after a game
// over (every n-th request), and the ads wall offered in the shop where the platform has one. What is
// shown is the platform's decision. Main thread.
#pragma once

class ZelmoraAd {
public:
    virtual ~ZelmoraAd() = default;

    // The position is handed on as it is; the game passes 1.
    static void showBanner(int position);
    static void hideBanner();
    static void showInterstitialExc();
    static void closeInterstitial();
    static bool isSupportAdsWall();
    static void showAdsWall();
    // Counts the request and shows an interstitial on every everyN-th one.
    static void showInterstitial(int everyN);

    // Interstitial requests since the last one shown.
    static inline int m_InterstitialReqTimes = 0;
};
