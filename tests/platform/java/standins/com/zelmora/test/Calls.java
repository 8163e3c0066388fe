package com.zelmora.test;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** What the stand-ins of the Java layer were asked, and what they answer. */
public final class Calls {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static String throwFrom;
    private static String lastThread = "";
    private static WeakReference<Object> lastText = new WeakReference<>(null);

    private Calls() {}

    /** One line per call: "Class.method(types) arg|arg|...". A scripted method throws once. */
    public static synchronized void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method);
        for (int i = 0; i < args.length; ++i) {
            line.append(i == 0 ? " " : "|").append(args[i]);
            if (args[i] instanceof String) {
                lastText = new WeakReference<>(args[i]);
            }
        }
        calls.add(line.toString());
        lastThread = Thread.currentThread().getName();
        if (method.equals(throwFrom)) {
            throwFrom = null;
            throw new IllegalStateException("scripted failure in " + method);
        }
    }

    public static synchronized String answer(String method) {
        return answers.get(method);
    }

    // ---- the test's side ----

    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static synchronized void script(String method, String answer) {
        if (answer == null) {
            answers.remove(method);
        } else {
            answers.put(method, answer);
        }
    }

    public static synchronized void throwOnce(String method) {
        throwFrom = method;
    }

    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        throwFrom = null;
    }

    public static synchronized String lastThread() {
        return lastThread;
    }

    /** True once nothing holds the last text argument any more (a leaked local reference would). */
    public static boolean lastTextCollected() {
        for (int i = 0; i < 10; ++i) {
            System.gc();
            synchronized (Calls.class) {
                if (lastText.get() == null) {
                    return true;
                }
            }
        }
        return false;
    }

    public static int liveThreadsNamed(String name) {
        int count = 0;
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            if (thread.getName().equals(name)) {
                ++count;
            }
        }
        return count;
    }
}
