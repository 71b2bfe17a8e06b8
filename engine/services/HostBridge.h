#pragma once
// The boundary between the game library and the application that hosts it, shaped like a JNI
// bridge: the host registers static methods under a class path, a method name and a signature
// ("()V", "()Z", "()F"), and the game looks them up before calling them; a lookup can fail, and
// the game then skips the call. The other way round, the library registers native methods that
// the host calls (the leaderboard's getScore).
//
// Registrations are expected at start-up, but the registries are locked, so a host may query a
// native method from a thread of its own. Methods are called outside the lock and may call back.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class HostBridge {
public:
    using HostValue = std::variant<std::monostate, bool, float, std::int32_t>;

    // What a successful lookup found. It keeps its own copy of the method, so it stays callable
    // even if the registry changes later. A default-constructed one calls nothing.
    struct MethodInfo {
        std::string classPath;
        std::string methodName;
        std::string signature;
        std::function<HostValue()> method;
    };

    // Registering the same class, name and signature again replaces the method.
    static void registerStaticMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, std::function<HostValue()> fn);
    static void clearStaticMethods();
    // False (and info left as it was) when no method of exactly that class, name and signature
    // is registered, or when any of them is null.
    static bool getStaticMethodInfo(MethodInfo& info, const char* classPath, const char* method, const char* signature);

    // Each call kind needs the matching result type, the last character of the signature
    // (V, Z, F); otherwise the method is treated as not found and not called.
    static void callStaticVoidMethod(const MethodInfo& info);
    // False when not callable. An integer or float result counts as true when non-zero.
    static bool callStaticBooleanMethod(const MethodInfo& info);
    // 0 when not callable. An integer result is converted.
    static float callStaticFloatMethod(const MethodInfo& info);

    // Natives offered to the host; their signatures end in I.
    static void registerNativeMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, std::function<std::int32_t()> fn);
    static void clearNativeMethods();
    // nullopt when no native of exactly that class, name and signature returning I is registered.
    static std::optional<std::int32_t> callNativeIntMethod(const char* classPath, const char* method,
                                                           const char* signature);
};

}  // namespace engine
