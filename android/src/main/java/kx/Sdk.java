package kx;

/**
 * What the game asks of the publisher's SDK. The app's activity hands the SDK's adapter to
 * {@link KxBridge#setSdk(Sdk)} before the game's library starts; until then every question is
 * answered "no" and every rewarded video fails.
 */
public interface Sdk {
    void init(String manager);
    boolean isAdReady(String adName);
    /** Shows the ad; for a rewarded placement, answer once through {@link KxBridge#answer}. */
    void openAd(String adName, long callbackId);
    void openYsAd(float x, float y, float width, float height, String adName);
    void closeAd(String adName);
    String getChannel();
    void openPrivacyPolicy();
    boolean isSupportExit();
    void openExitGame();
    void openMoreGame();
    void startLevel(String tag);
    void finishLevel(String tag, String detail);
    void failLevel(String tag, String detail);
    void customEvent(String name, String value);
    boolean isHaveHotPushItem();
}
