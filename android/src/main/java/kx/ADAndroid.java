package kx;

/** Kx.ADAndroid: advertising. */
public final class ADAndroid {
    private ADAndroid() {}

    public static String invoke(String method, String[] args, long callbackId) {
        Sdk sdk = KxBridge.sdk();
        switch (method) {
            case "init":
                if (sdk != null) sdk.init("AD");
                return "";
            case "isAdReady":
                return KxBridge.bool(sdk != null && sdk.isAdReady(KxBridge.arg(args, 0)));
            case "openAd":
                if (sdk == null) KxBridge.answer(callbackId, false);
                else sdk.openAd(KxBridge.arg(args, 0), callbackId);
                return "";
            case "openYsAd":
                if (sdk != null)
                    sdk.openYsAd(KxBridge.number(args, 0), KxBridge.number(args, 1), KxBridge.number(args, 2),
                            KxBridge.number(args, 3), KxBridge.arg(args, 4));
                return "";
            case "closeAd":
                if (sdk != null) sdk.closeAd(KxBridge.arg(args, 0));
                return "";
            default:
                KxBridge.answer(callbackId, false);
                return "";
        }
    }
}
