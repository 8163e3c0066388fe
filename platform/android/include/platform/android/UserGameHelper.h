// The native methods of the Java class com.zelmora.game.UserGameHelper. They run on whatever thread the
// Java layer calls them from; the work they do for the game (common/BridgeNativeCalls.h) runs on the main
// thread: at once when called there, else at the start of the next frame through the director's queue.
#pragma once

#include <jni.h>

extern "C" {

// Adds `delta` to the in-memory gold counter; returns 0.
JNIEXPORT jint JNICALL Java_com_zelmora_game_UserGameHelper_nativeChangeUserGold(JNIEnv* env, jclass helper,
                                                                                 jint delta);
// The gold counter, changes that are still on their way to the main thread included.
JNIEXPORT jint JNICALL Java_com_zelmora_game_UserGameHelper_nativeGetTotalUserGold(JNIEnv* env,
                                                                                   jclass helper);
// Starts sharing the game.
JNIEXPORT void JNICALL Java_com_zelmora_game_UserGameHelper_nativeShareApp(JNIEnv* env, jclass helper);
// The player went to rate the app.
JNIEXPORT void JNICALL Java_com_zelmora_game_UserGameHelper_nativeAfterComment(JNIEnv* env, jclass helper);
}
