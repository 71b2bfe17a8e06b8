/*
 * Keeps two process-wide tables of callbacks, one for static methods and one for native methods,
 * both keyed by class path, method name and signature. A static method is used in two steps:
 * getStaticMethodInfo() copies the callback into a MethodInfo, and a callStatic method runs it
 * later without going back to the table. callNativeIntMethod() does lookup and call in one. A
 * single mutex guards both tables and is never held while a callback runs.
 */
#include "engine/services/HostBridge.h"

#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace engine {
namespace {

using Key = std::tuple<std::string, std::string, std::string>;

struct Registry {
    std::mutex mutex;
    std::map<Key, std::function<HostBridge::HostValue()>> staticMethods;
    std::map<Key, std::function<std::int32_t()>> nativeMethods;
};

Registry& registry() {
    // Never destroyed: a host thread may still ask for a native while the process exits.
    static Registry* instance = new Registry();
    return *instance;
}

// The return type is read from the signature's last character: "()V" passes for 'V' and fails for
// 'Z'.
bool returns(const std::string& signature, char type) { return !signature.empty() && signature.back() == type; }

bool callable(const HostBridge::MethodInfo& info, char type) {
    return static_cast<bool>(info.method) && returns(info.signature, type);
}

}  // namespace

void HostBridge::registerStaticMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature, std::function<HostValue()> fn) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    Key key{classPath, method, signature};
    // Registering the same three strings again replaces the callback; an empty function removes
    // the entry.
    if (fn) {
        r.staticMethods[std::move(key)] = std::move(fn);
    } else {
        r.staticMethods.erase(key);
    }
}

void HostBridge::clearStaticMethods() {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.staticMethods.clear();
}

bool HostBridge::getStaticMethodInfo(MethodInfo& info, const char* classPath, const char* method,
                                     const char* signature) {
    if (classPath == nullptr || method == nullptr || signature == nullptr) {
        return false;
    }
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    const auto found = r.staticMethods.find(Key{classPath, method, signature});
    if (found == r.staticMethods.end()) {
        return false;
    }
    // Holds its own copy of the callback, so it still works after the entry is replaced or
    // cleared. When the lookup fails, info is left unchanged.
    info = MethodInfo{classPath, method, signature, found->second};
    return true;
}

void HostBridge::callStaticVoidMethod(const MethodInfo& info) {
    if (callable(info, 'V')) {
        info.method();
    }
}

bool HostBridge::callStaticBooleanMethod(const MethodInfo& info) {
    if (!callable(info, 'Z')) {
        return false;
    }
    const HostValue result = info.method();
    // Numbers count as true unless zero: an integer 2 gives true, 0.0f gives false. A result of
    // another kind gives false.
    if (const bool* value = std::get_if<bool>(&result)) {
        return *value;
    }
    if (const std::int32_t* value = std::get_if<std::int32_t>(&result)) {
        return *value != 0;
    }
    if (const float* value = std::get_if<float>(&result)) {
        return *value != 0.0f;
    }
    return false;
}

float HostBridge::callStaticFloatMethod(const MethodInfo& info) {
    if (!callable(info, 'F')) {
        return 0.0f;
    }
    const HostValue result = info.method();
    if (const float* value = std::get_if<float>(&result)) {
        return *value;
    }
    // An integer 3 becomes 3.0f; beyond 24 bits precision is lost, so 16777217 becomes 16777216. A
    // bool is not converted and gives 0.
    if (const std::int32_t* value = std::get_if<std::int32_t>(&result)) {
        return static_cast<float>(*value);
    }
    return 0.0f;
}

void HostBridge::registerNativeMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature, std::function<std::int32_t()> fn) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    Key key{classPath, method, signature};
    if (fn) {
        r.nativeMethods[std::move(key)] = std::move(fn);
    } else {
        r.nativeMethods.erase(key);
    }
}

void HostBridge::clearNativeMethods() {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.nativeMethods.clear();
}

std::optional<std::int32_t> HostBridge::callNativeIntMethod(const char* classPath, const char* method,
                                                            const char* signature) {
    // Empty means nothing was called, which keeps it apart from a callback that returned 0.
    if (classPath == nullptr || method == nullptr || signature == nullptr || !returns(signature, 'I')) {
        return std::nullopt;
    }
    std::function<std::int32_t()> fn;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        const auto found = r.nativeMethods.find(Key{classPath, method, signature});
        if (found == r.nativeMethods.end()) {
            return std::nullopt;
        }
        // Copied under the lock and run after its release: the mutex is not recursive, so a
        // callback that used the registry would otherwise lock up, and the copy survives removal
        // of the entry by another thread.
        fn = found->second;
    }
    return fn();
}

}  // namespace engine
