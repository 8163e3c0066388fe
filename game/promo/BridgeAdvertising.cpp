/*
 * Passes each advertising call unchanged to the static ZelmoraAd functions, so callers work
 * through the Advertising interface; no state is kept here.
 */
#include "promo/BridgeAdvertising.h"

#include "common/ZelmoraAd.h"

void BridgeAdvertising::hideBanner() {
    ZelmoraAd::hideBanner();
}

void BridgeAdvertising::showBanner(int position) {
    ZelmoraAd::showBanner(position);
}

void BridgeAdvertising::showInterstitial(int everyN) {
    ZelmoraAd::showInterstitial(everyN);
}

bool BridgeAdvertising::isSupportAdsWall() {
    return ZelmoraAd::isSupportAdsWall();
}

void BridgeAdvertising::showAdsWall() {
    ZelmoraAd::showAdsWall();
}
