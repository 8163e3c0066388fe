package com.zelmora.common;

import android.content.Context;
import com.zelmora.test.Calls;

/** Stand-in: app information and the device id. */
public final class UserApp {
    private UserApp() {}

    public static String getAppPkgName(Context context) {
        Calls.record("UserApp.getAppPkgName", context);
        return Calls.answer("getAppPkgName");
    }

    public static String getVersionName(Context context) {
        Calls.record("UserApp.getVersionName", context);
        return Calls.answer("getVersionName");
    }

    public static String getAppChannelStatic() {
        Calls.record("UserApp.getAppChannelStatic");
        return Calls.answer("getAppChannelStatic");
    }

    public static String getDeviceId(boolean fresh) {
        Calls.record("UserApp.getDeviceId", fresh);
        return Calls.answer("getDeviceId");
    }

    public static String getAppVerType() {
        Calls.record("UserApp.getAppVerType");
        return Calls.answer("getAppVerType");
    }
}
