/*
 * Keeps one process-wide identity, built empty on first use; setting it also passes its prefix to
 * the log.
 */
#include "engine/core/Identity.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
Identity& current() {
    static Identity value;
    return value;
}
}  // namespace

void setIdentity(const Identity& value) {
    current() = value;
    setLogPrefix(value.logPrefix);
}

const Identity& identity() { return current(); }

}  // namespace engine
