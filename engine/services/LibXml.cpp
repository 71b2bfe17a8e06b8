#include "engine/services/LibXml.h"

#include "engine/core/Log.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__)
const LibXml* openLibXml() {
    static const LibXml linked{&xmlInitParser,
                               &xmlSetExternalEntityLoader,
                               &xmlSetGenericErrorFunc,
                               &xmlSetStructuredErrorFunc,
                               &xmlStopParser,
                               &xmlSAX2IsStandalone,
                               &xmlSAX2HasInternalSubset,
                               &xmlSAX2HasExternalSubset,
                               &xmlSAX2GetEntity,
                               &xmlSAX2EntityDecl,
                               &xmlSAX2GetParameterEntity,
                               &xmlSAX2StartDocument,
                               &xmlSAX2EndDocument,
                               &xmlFindCharEncodingHandler,
                               &xmlCharEncCloseFunc,
                               &xmlNewParserCtxt,
                               &xmlFreeParserCtxt,
                               &xmlCtxtReadMemory,
                               &xmlFreeDoc,
                               &xmlReadMemory,
                               &xmlDocGetRootElement};
    return &linked;
}
#else
// The library's name as the dynamic linker knows it: the one major version libxml2 has had.
constexpr const char* kLibrary = "libxml2.so.2";

template <class Function>
bool find(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
}

const LibXml* openLibXml() {
    // Never closed: libxml2 keeps its global state for the life of the process.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        engine::logf("no %s, the level files cannot be read: %s", kLibrary, why != nullptr ? why : "not found");
        return nullptr;
    }
    static LibXml table{};
    const bool all = find(library, "xmlInitParser", table.initParser) &&
                     find(library, "xmlSetExternalEntityLoader", table.setExternalEntityLoader) &&
                     find(library, "xmlSetGenericErrorFunc", table.setGenericErrorFunc) &&
                     find(library, "xmlSetStructuredErrorFunc", table.setStructuredErrorFunc) &&
                     find(library, "xmlStopParser", table.stopParser) &&
                     find(library, "xmlSAX2IsStandalone", table.isStandalone) &&
                     find(library, "xmlSAX2HasInternalSubset", table.hasInternalSubset) &&
                     find(library, "xmlSAX2HasExternalSubset", table.hasExternalSubset) &&
                     find(library, "xmlSAX2GetEntity", table.getEntity) &&
                     find(library, "xmlSAX2EntityDecl", table.entityDecl) &&
                     find(library, "xmlSAX2GetParameterEntity", table.getParameterEntity) &&
                     find(library, "xmlSAX2StartDocument", table.startDocument) &&
                     find(library, "xmlSAX2EndDocument", table.endDocument) &&
                     find(library, "xmlFindCharEncodingHandler", table.findCharEncodingHandler) &&
                     find(library, "xmlCharEncCloseFunc", table.charEncCloseFunc) &&
                     find(library, "xmlNewParserCtxt", table.newParserCtxt) &&
                     find(library, "xmlFreeParserCtxt", table.freeParserCtxt) &&
                     find(library, "xmlCtxtReadMemory", table.ctxtReadMemory) &&
                     find(library, "xmlFreeDoc", table.freeDoc) &&
                     find(library, "xmlReadMemory", table.readMemory) &&
                     find(library, "xmlDocGetRootElement", table.docGetRootElement);
    if (!all) {
        engine::logf("%s lacks a function the game uses, the level files cannot be read", kLibrary);
        return nullptr;
    }
    return &table;
}
#endif

}  // namespace

const LibXml* libXml() {
    static const LibXml* const opened = openLibXml();
    return opened;
}

}  // namespace engine
