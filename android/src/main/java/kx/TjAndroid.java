package kx;

/** Kx.TjAndroid: level reports and custom events. */
public final class TjAndroid {
    private TjAndroid() {}

    public static String invoke(String method, String[] args, long callbackId) {
        Sdk sdk = KxBridge.sdk();
        if (sdk == null) return "";
        switch (method) {
            case "init":
                sdk.init("Tj");
                return "";
            case "startLevel":
                sdk.startLevel(KxBridge.arg(args, 0));
                return "";
            case "finishLevel":
                sdk.finishLevel(KxBridge.arg(args, 0), KxBridge.arg(args, 1));
                return "";
            case "failLevel":
                sdk.failLevel(KxBridge.arg(args, 0), KxBridge.arg(args, 1));
                return "";
            case "TJCustomEvent":
                sdk.customEvent(KxBridge.arg(args, 0), KxBridge.arg(args, 1));
                return "";
            default:
                return "";
        }
    }
}
