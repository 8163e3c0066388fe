package com.zelmora.game;

import com.zelmora.test.Calls;

/** Stand-in of the main activity: start, toasts, dialogs and screens. */
public final class AppActivity {
    private AppActivity() {}

    public static void initGame() {
        Calls.record("AppActivity.initGame");
    }

    public static void showHintStatic(String text) {
        Calls.record("AppActivity.showHintStatic", text);
    }

    public static void showDialogStatic(String title, String text) {
        Calls.record("AppActivity.showDialogStatic", title, text);
    }

    public static void showFeedback() {
        Calls.record("AppActivity.showFeedback");
    }

    public static void showCommentForResult() {
        Calls.record("AppActivity.showCommentForResult");
    }

    public static void showExitGameStatic() {
        Calls.record("AppActivity.showExitGameStatic");
    }
}
