package kx;

/** Kx.PayAndroid: the exit dialog and the more-games page. */
public final class PayAndroid {
    private PayAndroid() {}

    public static String invoke(String method, String[] args, long callbackId) {
        Sdk sdk = KxBridge.sdk();
        switch (method) {
            case "init":
                if (sdk != null) sdk.init("Pay");
                return "";
            case "isSupportExit":
                return KxBridge.bool(sdk != null && sdk.isSupportExit());
            case "openExitGame":
                if (sdk != null) sdk.openExitGame();
                return "";
            case "openMoreGame":
                if (sdk != null) sdk.openMoreGame();
                return "";
            default:
                return "";
        }
    }
}
