/*
 * Fills one table of libxml2 function pointers and hands the same table to every caller. Two
 * builds of openLibXml exist: under Emscripten it takes the addresses of linked functions,
 * elsewhere it opens the shared library and looks each function up by name. The first call to
 * libXml runs whichever was compiled and keeps its result, so later calls cost only a pointer
 * read. Callers test for null before going through the table.
 */
#include "engine/services/LibXml.h"

#include "engine/core/Log.h"

#if !defined(__EMSCRIPTEN__)
#include "engine/core/LoadedLibrary.h"
#endif

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__)
const LibXml* openLibXml() {
    // The initialisers are positional, so their order must match the fields of LibXml. The
    // compiler catches a swap only where the types differ: the three xmlSAX2 queries from
    // IsStandalone to HasExternalSubset share one type and could be exchanged unnoticed.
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

const LibXml* openLibXml() {
    // libxml2 keeps its global state for the life of the process.
    void* library = openLibraryForGood(kLibrary, "the level files cannot be read");
    if (library == nullptr) {
        return nullptr;
    }
    // Static because its address is returned and used long after this call ends.
    static LibXml table{};
    // The chain stops at the first lookup that fails, leaving the later fields null: if
    // xmlStopParser were missing, four fields would be filled and nothing after them tried. A new
    // field needs its own lookup here as well as an entry in the linked table.
    const bool all = findFunction(library, "xmlInitParser", table.initParser) &&
                     findFunction(library, "xmlSetExternalEntityLoader", table.setExternalEntityLoader) &&
                     findFunction(library, "xmlSetGenericErrorFunc", table.setGenericErrorFunc) &&
                     findFunction(library, "xmlSetStructuredErrorFunc", table.setStructuredErrorFunc) &&
                     findFunction(library, "xmlStopParser", table.stopParser) &&
                     findFunction(library, "xmlSAX2IsStandalone", table.isStandalone) &&
                     findFunction(library, "xmlSAX2HasInternalSubset", table.hasInternalSubset) &&
                     findFunction(library, "xmlSAX2HasExternalSubset", table.hasExternalSubset) &&
                     findFunction(library, "xmlSAX2GetEntity", table.getEntity) &&
                     findFunction(library, "xmlSAX2EntityDecl", table.entityDecl) &&
                     findFunction(library, "xmlSAX2GetParameterEntity", table.getParameterEntity) &&
                     findFunction(library, "xmlSAX2StartDocument", table.startDocument) &&
                     findFunction(library, "xmlSAX2EndDocument", table.endDocument) &&
                     findFunction(library, "xmlFindCharEncodingHandler", table.findCharEncodingHandler) &&
                     findFunction(library, "xmlCharEncCloseFunc", table.charEncCloseFunc) &&
                     findFunction(library, "xmlNewParserCtxt", table.newParserCtxt) &&
                     findFunction(library, "xmlFreeParserCtxt", table.freeParserCtxt) &&
                     findFunction(library, "xmlCtxtReadMemory", table.ctxtReadMemory) &&
                     findFunction(library, "xmlFreeDoc", table.freeDoc) &&
                     findFunction(library, "xmlReadMemory", table.readMemory) &&
                     findFunction(library, "xmlDocGetRootElement", table.docGetRootElement);
    // A partly filled table is never handed out, since callers check only the table pointer and
    // not each function.
    if (!all) {
        engine::logf("%s lacks a function the game uses, the level files cannot be read", kLibrary);
        return nullptr;
    }
    return &table;
}
#endif

}  // namespace

const LibXml* libXml() {
    // Initialised once even when threads race to make the first call. A null result is kept too,
    // so a failed opening is not tried again in this process.
    static const LibXml* const opened = openLibXml();
    return opened;
}

}  // namespace engine
