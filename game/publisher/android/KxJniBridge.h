#pragma once
// The JNI side of the publisher's SDK on Android: C++ calls the static method
// "String invoke(String method, String[] args, long callbackId)" of the Java class named by the
// platform ("Kx.ADAndroid" is the class kx.ADAndroid), and Java answers rewarded videos through
// the native method kx.KxBridge.onAdResult(long callbackId, boolean watched), from any thread.
// Answers are queued and run on the game's thread by Pump() (the platform's per-frame update).
#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "game/publisher/AndroidKxPlatform.h"

namespace vorlin::Kx {

class KxJniBridge {
public:
    explicit KxJniBridge(JavaVM* vm);
    ~KxJniBridge();
    KxJniBridge(const KxJniBridge&) = delete;
    KxJniBridge& operator=(const KxJniBridge&) = delete;

    // Finds kx.KxBridge and registers its native method; false (and a log line) when it is missing.
    bool Init();
    std::string Call(const std::string& javaClass, const std::string& method,
                     const std::vector<std::string>& args, AdCallback callback);
    // Runs the answers that arrived since the last call, in order, on the calling thread.
    void Pump();
    size_t PendingCallbacks();

    // "Kx.ADAndroid" -> "kx/ADAndroid"; empty for a name that is not a class of the package.
    static std::string JavaClassPath(const std::string& name);
    // Called by Java (any thread): queues the answer of a rewarded video.
    static void Answer(jlong callbackId, bool watched);

private:
    JNIEnv* Env();
    jclass ClassFor(JNIEnv* env, const std::string& path);
    bool ClearException(JNIEnv* env, const char* what);

    JavaVM* vm_;
    std::map<std::string, jclass> classes_;  // global references
    std::mutex mutex_;
    std::map<jlong, AdCallback> waiting_;
    std::vector<std::pair<jlong, bool>> answers_;
    jlong nextId_ = 1;
};

// The Android platform over a bridge to this VM; buildChannel answers when the SDK names none.
std::unique_ptr<KxPlatform> MakeAndroidPlatform(JavaVM* vm, std::string buildChannel);

}  // namespace vorlin::Kx
