package zelmora.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Loads the stand-ins of the Java layer through a class loader of their own, as an app's classes are
 * loaded: the system class loader (and so a plain JNI lookup from a native thread) does not see them.
 */
public final class StandIns {
    private static URLClassLoader loader;

    private StandIns() {}

    public static synchronized Class<?> load(String directory, String name) throws Exception {
        if (loader == null) {
            loader = new URLClassLoader(new URL[] {new File(directory).toURI().toURL()}, StandIns.class.getClassLoader());
        }
        return Class.forName(name, true, loader);
    }
}
