#include "game/publisher/android/KxJniBridge.h"

#include <cctype>

#include "engine/core/Log.h"

namespace vorlin::Kx {

namespace {

// The one bridge the Java side answers to.
KxJniBridge* g_bridge = nullptr;
std::mutex g_bridgeMutex;

void JNICALL OnAdResult(JNIEnv*, jclass, jlong callbackId, jboolean watched) {
    KxJniBridge::Answer(callbackId, watched == JNI_TRUE);
}

std::string ToString(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

}  // namespace

KxJniBridge::KxJniBridge(JavaVM* vm) : vm_(vm) {
    std::lock_guard<std::mutex> lock(g_bridgeMutex);
    g_bridge = this;
}

KxJniBridge::~KxJniBridge() {
    {
        std::lock_guard<std::mutex> lock(g_bridgeMutex);
        if (g_bridge == this) g_bridge = nullptr;
    }
    if (JNIEnv* env = Env())
        for (auto& [path, cls] : classes_) env->DeleteGlobalRef(cls);
}

JNIEnv* KxJniBridge::Env() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
    // The game's thread is attached once and stays attached.
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

bool KxJniBridge::ClearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    Log::Warning("Publisher SDK: Java exception in {}", what);
    return true;
}

std::string KxJniBridge::JavaClassPath(const std::string& name) {
    constexpr std::string_view prefix = "Kx.";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return {};
    const std::string rest = name.substr(prefix.size());
    for (char c : rest)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return {};
    return "kx/" + rest;
}

jclass KxJniBridge::ClassFor(JNIEnv* env, const std::string& path) {
    if (auto it = classes_.find(path); it != classes_.end()) return it->second;
    jclass local = env->FindClass(path.c_str());
    if (ClearException(env, path.c_str()) || !local) {
        classes_.emplace(path, nullptr);  // asked once
        Log::Warning("Publisher SDK: no Java class {}", path);
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    classes_.emplace(path, global);
    return global;
}

bool KxJniBridge::Init() {
    JNIEnv* env = Env();
    if (!env) {
        Log::Warning("Publisher SDK: no Java environment");
        return false;
    }
    jclass bridge = ClassFor(env, "kx/KxBridge");
    if (!bridge) return false;
    static const JNINativeMethod natives[] = {
        {const_cast<char*>("onAdResult"), const_cast<char*>("(JZ)V"), reinterpret_cast<void*>(&OnAdResult)},
    };
    if (env->RegisterNatives(bridge, natives, 1) != JNI_OK || ClearException(env, "RegisterNatives")) {
        Log::Warning("Publisher SDK: cannot register kx.KxBridge.onAdResult");
        return false;
    }
    return true;
}

std::string KxJniBridge::Call(const std::string& javaClass, const std::string& method,
                              const std::vector<std::string>& args, AdCallback callback) {
    const std::string path = JavaClassPath(javaClass);
    JNIEnv* env = Env();
    if (path.empty() || !env) return {};
    jclass cls = ClassFor(env, path);
    if (!cls) return {};
    jmethodID invoke =
        env->GetStaticMethodID(cls, "invoke", "(Ljava/lang/String;[Ljava/lang/String;J)Ljava/lang/String;");
    if (ClearException(env, "GetStaticMethodID") || !invoke) return {};

    jlong id = 0;
    if (callback) {
        std::lock_guard<std::mutex> lock(mutex_);
        id = nextId_++;
        waiting_.emplace(id, std::move(callback));
    }
    env->PushLocalFrame(int(args.size()) + 4);
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray jargs = env->NewObjectArray(jsize(args.size()), stringClass, nullptr);
    for (size_t i = 0; i < args.size(); ++i)
        env->SetObjectArrayElement(jargs, jsize(i), env->NewStringUTF(args[i].c_str()));
    jstring jmethod = env->NewStringUTF(method.c_str());
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(cls, invoke, jmethod, jargs, id));
    std::string out;
    if (ClearException(env, method.c_str())) {
        if (id != 0) Answer(id, false);  // a call that failed never answers: count it as not watched
    } else {
        out = ToString(env, result);
    }
    env->PopLocalFrame(nullptr);
    return out;
}

void KxJniBridge::Answer(jlong callbackId, bool watched) {
    std::lock_guard<std::mutex> bridgeLock(g_bridgeMutex);
    if (!g_bridge) return;
    std::lock_guard<std::mutex> lock(g_bridge->mutex_);
    g_bridge->answers_.emplace_back(callbackId, watched);
}

void KxJniBridge::Pump() {
    std::vector<std::pair<AdCallback, bool>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (answers_.empty()) return;
        for (const auto& [id, watched] : answers_) {
            auto it = waiting_.find(id);
            if (it == waiting_.end()) continue;  // unknown or answered already
            ready.emplace_back(std::move(it->second), watched);
            waiting_.erase(it);
        }
        answers_.clear();
    }
    for (auto& [cb, watched] : ready) cb(watched);
}

size_t KxJniBridge::PendingCallbacks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_.size();
}

std::unique_ptr<KxPlatform> MakeAndroidPlatform(JavaVM* vm, std::string buildChannel) {
    auto bridge = std::make_shared<KxJniBridge>(vm);
    bridge->Init();
    return std::make_unique<AndroidKxPlatform>(
        [bridge](const std::string& cls, const std::string& method, const std::vector<std::string>& args,
                 AdCallback cb) { return bridge->Call(cls, method, args, std::move(cb)); },
        [bridge] { bridge->Pump(); }, std::move(buildChannel));
}

}  // namespace vorlin::Kx

#if defined(__ANDROID__)
#ifndef VORLIN_CHANNEL
#define VORLIN_CHANNEL "normal"
#endif
// The game's library is loaded by the activity: the publisher's SDK becomes the platform.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    vorlin::Kx::SetPlatform(vorlin::Kx::MakeAndroidPlatform(vm, VORLIN_CHANNEL));
    return JNI_VERSION_1_6;
}
#endif
