/*
 * Forwards ad requests to the platform bridge; only the counted interstitial keeps state here,
 * showing one ad per `everyN` requests.
 */
#include "common/ZelmoraAd.h"

#include "common/BridgePlatform.h"

using zelmora::common::bridgePlatform;

void ZelmoraAd::showBanner(int position) {
    bridgePlatform().showBanner(position);
}

void ZelmoraAd::hideBanner() {
    bridgePlatform().hideBanner();
}

void ZelmoraAd::showInterstitialExc() {
    bridgePlatform().showInterstitial();
}

void ZelmoraAd::closeInterstitial() {
    bridgePlatform().closeInterstitial();
}

bool ZelmoraAd::isSupportAdsWall() {
    return bridgePlatform().isSupportAdsWall();
}

void ZelmoraAd::showAdsWall() {
    bridgePlatform().showAdsWall();
}

void ZelmoraAd::showInterstitial(int everyN) {
    // A count that has run very long starts again rather than overflow.
    if (m_InterstitialReqTimes > 9999) {
        m_InterstitialReqTimes = 0;
    }
    ++m_InterstitialReqTimes;
    // With everyN 3, two calls only count and the third shows and restarts at 0; 1 or less shows
    // on every call.
    if (m_InterstitialReqTimes >= everyN) {
        showInterstitialExc();
        m_InterstitialReqTimes = 0;
    }
}
