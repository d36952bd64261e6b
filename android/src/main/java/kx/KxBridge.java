package kx;

/** The link between the game's native library and the publisher's SDK. */
public final class KxBridge {
    private static volatile Sdk sdk;

    private KxBridge() {}

    public static void setSdk(Sdk s) {
        sdk = s;
    }

    static Sdk sdk() {
        return sdk;
    }

    /** Registered by the native library: the answer of a rewarded video, from any thread. */
    static native void onAdResult(long callbackId, boolean watched);

    /** Answers a rewarded video once; id 0 means the game asked for no answer. */
    public static void answer(long callbackId, boolean watched) {
        if (callbackId != 0) onAdResult(callbackId, watched);
    }

    static String bool(boolean b) {
        return b ? "true" : "false";
    }

    static String arg(String[] args, int i) {
        return args != null && i < args.length && args[i] != null ? args[i] : "";
    }

    static float number(String[] args, int i) {
        try {
            return Float.parseFloat(arg(args, i));
        } catch (NumberFormatException e) {
            return 0f;
        }
    }
}
