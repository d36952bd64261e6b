package kx;

/** Kx.XyxAndroid: the cross-promotion item. */
public final class XyxAndroid {
    private XyxAndroid() {}

    public static String invoke(String method, String[] args, long callbackId) {
        Sdk sdk = KxBridge.sdk();
        switch (method) {
            case "init":
                if (sdk != null) sdk.init("Xyx");
                return "";
            case "isHaveHotPushItem":
                return KxBridge.bool(sdk != null && sdk.isHaveHotPushItem());
            default:
                return "";
        }
    }
}
