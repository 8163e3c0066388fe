// The play scene's and the shop's advertising through the platform (ZelmoraAd).
#pragma once

#include "play/PlayServices.h"

class BridgeAdvertising : public Advertising {
public:
    void hideBanner() override;
    void showBanner(int position) override;
    // Shows an interstitial on every everyN-th request.
    void showInterstitial(int everyN) override;
    bool isSupportAdsWall() override;
    void showAdsWall() override;
};
