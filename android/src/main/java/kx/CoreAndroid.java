package kx;

/** Kx.CoreAndroid: the channel and the privacy policy. */
public final class CoreAndroid {
    private CoreAndroid() {}

    public static String invoke(String method, String[] args, long callbackId) {
        Sdk sdk = KxBridge.sdk();
        switch (method) {
            case "init":
                if (sdk != null) sdk.init("Core");
                return "";
            case "getChannel": {
                String channel = sdk != null ? sdk.getChannel() : null;
                return channel != null ? channel : "";
            }
            case "openPrivacyPolicy":
                if (sdk != null) sdk.openPrivacyPolicy();
                return "";
            default:
                return "";
        }
    }
}
