package com.zelmora.game;

/** The game's native methods, called the way the Java layer calls them. */
public final class UserGameHelper {
    private UserGameHelper() {}

    public static native int nativeChangeUserGold(int delta);

    public static native int nativeGetTotalUserGold();

    public static native void nativeShareApp();

    public static native void nativeAfterComment();

    /** A reward granted on the calling thread: change the gold, then read the total back. */
    public static int rewardHere(int delta) {
        if (nativeChangeUserGold(delta) != 0) {
            return Integer.MIN_VALUE;
        }
        return nativeGetTotalUserGold();
    }

    /** The same from a Java thread of its own, as an ads callback would. */
    public static int rewardOnJavaThread(int delta) throws InterruptedException {
        int[] total = new int[1];
        Thread thread = new Thread(() -> total[0] = rewardHere(delta), "java-reward");
        thread.start();
        thread.join();
        return total[0];
    }

    public static void shareAndCommentOnJavaThread() throws InterruptedException {
        Thread thread = new Thread(() -> {
            nativeShareApp();
            nativeAfterComment();
        }, "java-share");
        thread.start();
        thread.join();
    }
}
