package android.content;

/** Only its name matters: the app-information methods take a context the native side passes as null. */
public abstract class Context {}
