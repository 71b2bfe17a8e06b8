#pragma once
// libxml2, reached through a table of the functions the SAX parser and the sprite sheets use. On the desktop the
// library is opened only when the first document is parsed: with ICU and lzma behind it, it
// cost every start about 1.5 ms and nearly 1 MiB resident before the first frame, which needs
// no XML at all (the level files are read when a level starts). In a browser, where libxml2 is
// linked in, the table holds the linked functions.

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace engine {

struct LibXml {
    decltype(&::xmlInitParser) initParser;
    decltype(&::xmlSetExternalEntityLoader) setExternalEntityLoader;
    decltype(&::xmlSetGenericErrorFunc) setGenericErrorFunc;
    decltype(&::xmlSetStructuredErrorFunc) setStructuredErrorFunc;
    decltype(&::xmlStopParser) stopParser;
    decltype(&::xmlSAX2IsStandalone) isStandalone;
    decltype(&::xmlSAX2HasInternalSubset) hasInternalSubset;
    decltype(&::xmlSAX2HasExternalSubset) hasExternalSubset;
    decltype(&::xmlSAX2GetEntity) getEntity;
    decltype(&::xmlSAX2EntityDecl) entityDecl;
    decltype(&::xmlSAX2GetParameterEntity) getParameterEntity;
    decltype(&::xmlSAX2StartDocument) startDocument;
    decltype(&::xmlSAX2EndDocument) endDocument;
    decltype(&::xmlFindCharEncodingHandler) findCharEncodingHandler;
    decltype(&::xmlCharEncCloseFunc) charEncCloseFunc;
    decltype(&::xmlNewParserCtxt) newParserCtxt;
    decltype(&::xmlFreeParserCtxt) freeParserCtxt;
    decltype(&::xmlCtxtReadMemory) ctxtReadMemory;
    decltype(&::xmlFreeDoc) freeDoc;
    decltype(&::xmlReadMemory) readMemory;
    decltype(&::xmlDocGetRootElement) docGetRootElement;
};

// The table, the library opened on the first call; null when it cannot be opened (said once:
// every document then fails to parse, and a level file reads as unreadable).
const LibXml* libXml();

}  // namespace engine
