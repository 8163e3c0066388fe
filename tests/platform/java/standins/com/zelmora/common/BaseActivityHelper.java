package com.zelmora.common;

import android.content.Context;
import com.zelmora.test.Calls;

/** Stand-in: analytics, online configuration and URL opening. */
public final class BaseActivityHelper {
    private BaseActivityHelper() {}

    public static void onEvent(String id) {
        Calls.record("BaseActivityHelper.onEvent(String)", id);
    }

    public static void onEvent(String id, String label) {
        Calls.record("BaseActivityHelper.onEvent(String,String)", id, label);
    }

    public static void onEvent(String id, int n) {
        Calls.record("BaseActivityHelper.onEvent(String,int)", id, n);
    }

    public static void onEvent(String id, String label, int n) {
        Calls.record("BaseActivityHelper.onEvent(String,String,int)", id, label, n);
    }

    public static void onEventDuration(String id, int ms) {
        Calls.record("BaseActivityHelper.onEventDuration(String,int)", id, ms);
    }

    public static void onEventDuration(String id, String label, int ms) {
        Calls.record("BaseActivityHelper.onEventDuration(String,String,int)", id, label, ms);
    }

    public static void onPageStart(String page) {
        Calls.record("BaseActivityHelper.onPageStart", page);
    }

    public static void onPageEnd(String page) {
        Calls.record("BaseActivityHelper.onPageEnd", page);
    }

    public static void onLevelStart(String level) {
        Calls.record("BaseActivityHelper.onLevelStart", level);
    }

    public static void onLevelFail(String level) {
        Calls.record("BaseActivityHelper.onLevelFail", level);
    }

    public static void onLevelFinish(String level) {
        Calls.record("BaseActivityHelper.onLevelFinish", level);
    }

    public static void onBuyItem(String item, int number, double price) {
        Calls.record("BaseActivityHelper.onBuyItem", item, number, price);
    }

    public static String getOnlineConfigParams(String key) {
        Calls.record("BaseActivityHelper.getOnlineConfigParams", key);
        return Calls.answer("getOnlineConfigParams:" + key);
    }

    public static void gotoUrl(Context context, String url) {
        Calls.record("BaseActivityHelper.gotoUrl", context, url);
    }
}
