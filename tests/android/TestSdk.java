package kx;

import java.util.ArrayList;
import java.util.List;

/** A publisher SDK for the bridge's test: records every call; rewarded videos answer from another thread. */
public final class TestSdk implements Sdk {
    private static final List<String> calls = new ArrayList<>();

    private static synchronized void record(String call) {
        calls.add(call);
    }

    public static synchronized String calls() {
        return String.join("|", calls);
    }

    @Override public void init(String manager) { record("init " + manager); }
    @Override public boolean isAdReady(String adName) { return !adName.equals("never"); }
    @Override public void openAd(String adName, long callbackId) {
        record("openAd " + adName);
        Thread t = new Thread(() -> KxBridge.answer(callbackId, !adName.startsWith("skip")));
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
    @Override public void openYsAd(float x, float y, float width, float height, String adName) {
        record("openYsAd " + adName + " " + x + " " + y + " " + width + " " + height);
    }
    @Override public void closeAd(String adName) { record("closeAd " + adName); }
    @Override public String getChannel() { return "vivo"; }
    @Override public void openPrivacyPolicy() { record("openPrivacyPolicy"); }
    @Override public boolean isSupportExit() { return true; }
    @Override public void openExitGame() { record("openExitGame"); }
    @Override public void openMoreGame() { record("openMoreGame"); }
    @Override public void startLevel(String tag) { record("startLevel " + tag); }
    @Override public void finishLevel(String tag, String detail) { record("finishLevel " + tag + " " + detail); }
    @Override public void failLevel(String tag, String detail) { record("failLevel " + tag + " " + detail); }
    @Override public void customEvent(String name, String value) { record("event " + name + " " + value); }
    @Override public boolean isHaveHotPushItem() { return false; }
}
