package com.zelmora.ad;

import com.zelmora.test.Calls;

/** Stand-in: the publisher logo's page. */
public final class AdsManager {
    private AdsManager() {}

    public static void openPubLogoUrl() {
        Calls.record("AdsManager.openPubLogoUrl");
    }
}
