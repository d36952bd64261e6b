// The publisher bridge's two directions through a real Java VM: the platform calls the Java
// classes by name, and Java answers rewarded videos from its own thread through the native method.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "game/publisher/android/KxJniBridge.h"

namespace vorlin::Kx {
namespace {

JavaVM* Vm() {
    // The static initialiser creates the VM once for the whole process, and it is never destroyed,
    // because JNI does not support creating another one afterwards. A failed attempt is remembered
    // as null, so tests assert on Vm() before using Env(), which does not check.
    static JavaVM* vm = [] {
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        std::string classPath = std::string("-Djava.class.path=") + VORLIN_JAVA_CLASSES;
        JavaVMOption options[2];
        // The option points into classPath, which therefore has to live until JNI_CreateJavaVM
        // returns.
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");  // the VM leaves the process's signals alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not recognise makes creation fail instead of being dropped
        // silently.
        args.ignoreUnrecognized = JNI_FALSE;
        // The cast gives both returns the same type, which the lambda's return type deduction
        // requires.
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

JNIEnv* Env() {
    JNIEnv* env = nullptr;
    // GetEnv yields an environment only for an attached thread. The thread that created the VM is
    // attached, so these helpers belong on the test's own thread.
    Vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

void InstallTestSdk() {
    JNIEnv* env = Env();
    jclass sdkClass = env->FindClass("kx/TestSdk");
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(sdkClass, nullptr);
    jobject sdk = env->NewObject(sdkClass, env->GetMethodID(sdkClass, "<init>", "()V"));
    jclass bridge = env->FindClass("kx/KxBridge");
    env->CallStaticVoidMethod(bridge, env->GetStaticMethodID(bridge, "setSdk", "(Lkx/Sdk;)V"), sdk);
    // A Java exception does not unwind C++ code; it stays pending until checked, so a throwing
    // setSdk would otherwise go unnoticed here.
    ASSERT_FALSE(env->ExceptionCheck());
}

std::string JavaCalls() {
    JNIEnv* env = Env();
    jclass sdkClass = env->FindClass("kx/TestSdk");
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(
        sdkClass, env->GetStaticMethodID(sdkClass, "calls", "()Ljava/lang/String;")));
    const char* chars = env->GetStringUTFChars(s, nullptr);
    // Copied before the release, after which chars is no longer valid.
    std::string out = chars;
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

TEST(JniBridge, ClassNamesMapToThePackageAndNothingElse) {
    EXPECT_EQ(KxJniBridge::JavaClassPath("Kx.ADAndroid"), "kx/ADAndroid");
    // Refused names give an empty string: no class after the prefix, no prefix, a slash or extra
    // dots in the class part, or another package.
    for (const char* bad : {"", "Kx.", "ADAndroid", "Kx.AD/Android", "Kx.../x", "java.lang.System"})
        EXPECT_EQ(KxJniBridge::JavaClassPath(bad), "") << bad;
}

TEST(JniBridge, ThePlatformReachesTheJavaSdkAndItsAnswersComeBackOnTheGameThread) {
    ASSERT_NE(Vm(), nullptr);
    InstallTestSdk();
    std::unique_ptr<KxPlatform> platform = MakeAndroidPlatform(Vm(), "oppo");
    EXPECT_STREQ(platform->Name(), "ANDROID");
    EXPECT_TRUE(platform->isAdReady("home_kvrn"));
    EXPECT_FALSE(platform->isAdReady("never"));
    EXPECT_TRUE(platform->isSupportExit());
    EXPECT_EQ(platform->getChannel(), "vivo");  // the SDK's answer wins over the build's
    EXPECT_FALSE(platform->isHaveHotPushItem());
    platform->startLevel("L_3");
    platform->finishLevel("L_3", "");
    platform->TJCustomEvent("Unlock", "role");
    platform->openYsAd({10, 20, 600, 336}, "load_msg");

    std::vector<bool> answers;
    // The two requests expect opposite answers, so a swapped callback or a changed order shows up
    // in the final comparison.
    platform->openAd("home_kvrn", [&](bool watched) { answers.push_back(watched); });
    platform->openAd("skip_kvrn", [&](bool watched) { answers.push_back(watched); });
    EXPECT_TRUE(answers.empty()) << "answers wait for the game's frame";
    platform->Update(0.016f);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    platform->Update(0.016f);
    EXPECT_EQ(answers.size(), 2u);  // each answer runs once

    const std::string calls = JavaCalls();
    // Each entry is searched for separately, so the order of calls is not checked. The trailing
    // space in the finishLevel entry comes before its empty second argument, and the integer
    // rectangle is expected as floating-point text.
    for (const char* expected :
         {"init AD", "init Core", "init Pay", "init Tj", "init Xyx", "startLevel L_3", "finishLevel L_3 ",
          "event Unlock role", "openYsAd load_msg 10.0 20.0 600.0 336.0", "openAd home_kvrn",
          "openAd skip_kvrn"})
        EXPECT_NE(calls.find(expected), std::string::npos) << expected << " in " << calls;
}

TEST(JniBridge, WithoutAnSdkEveryQuestionIsNoAndVideosFail) {
    ASSERT_NE(Vm(), nullptr);
    JNIEnv* env = Env();
    jclass bridge = env->FindClass("kx/KxBridge");
    // Clears the SDK explicitly, so the test does not depend on whether an earlier one installed
    // it.
    env->CallStaticVoidMethod(bridge, env->GetStaticMethodID(bridge, "setSdk", "(Lkx/Sdk;)V"), nullptr);
    std::unique_ptr<KxPlatform> platform = MakeAndroidPlatform(Vm(), "oppo");
    EXPECT_FALSE(platform->isAdReady("home_kvrn"));
    EXPECT_EQ(platform->getChannel(), "oppo");  // the build's channel
    std::vector<bool> answers;
    platform->openAd("home_kvrn", [&](bool watched) { answers.push_back(watched); });
    platform->Update(0.016f);
    // A video that cannot play still answers, with false and during Update, so the caller is not
    // left waiting.
    EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
}  // namespace vorlin::Kx
