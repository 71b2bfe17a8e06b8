#include "engine/services/SaxParser.h"

#include "engine/services/FileUtils.h"

#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <mutex>

#include "engine/services/LibXml.h"
#else
#include <expat.h>

#include <type_traits>
#endif

#if defined(__EMSCRIPTEN__)
namespace engine {
namespace {

// Nothing outside the document is ever read, whatever it refers to.
xmlParserInputPtr denyExternalEntity(const char* /*url*/, const char* /*id*/, xmlParserCtxtPtr /*ctxt*/) {
    return nullptr;
}

void ignoreMessage(void* /*ctx*/, const char* /*message*/, ...) {}
void ignoreStructuredError(void* /*ctx*/, xmlErrorPtr /*error*/) {}

// The library, set up for this parser; null when it cannot be had.
const LibXml* setUpLibxml() {
    const LibXml* xml = libXml();
    if (xml == nullptr) {
        return nullptr;
    }
    static std::once_flag once;
    std::call_once(once, [xml] {
        xml->initParser();
        xml->setExternalEntityLoader(denyExternalEntity);
    });
    // libxml2 keeps these per thread, so they are set on every parse.
    xml->setGenericErrorFunc(nullptr, ignoreMessage);
    xml->setStructuredErrorFunc(nullptr, ignoreStructuredError);
    return xml;
}

// Events reach the parser through the libxml2 context's _private field; userData stays the
// context itself so that libxml2's own entity bookkeeping (xmlSAX2*) can work with it.
SaxParser* parserOf(void* ctx) {
    auto* context = static_cast<xmlParserCtxtPtr>(ctx);
    return context == nullptr ? nullptr : static_cast<SaxParser*>(context->_private);
}

void onStartElement(void* ctx, const xmlChar* tag, const xmlChar** attributes);  // below, with the decoding

void onEndElement(void* ctx, const xmlChar* name) {
    if (SaxParser* parser = parserOf(ctx)) {
        parser->deliverEnd(reinterpret_cast<const char*>(name));
    }
}

void onCharacters(void* ctx, const xmlChar* text, int len) {
    if (SaxParser* parser = parserOf(ctx)) {
        parser->deliverText(reinterpret_cast<const char*>(text), len);
    }
}

// libxml2 calls this on "<!DOCTYPE name ...", before it reads any declaration inside: the parse
// stops there, so no entity is ever declared and none can be expanded (re-reading one internal
// entity at every reference made a 775 KB document take seconds).
void onDocumentType(void* ctx, const xmlChar* /*name*/, const xmlChar* /*externalId*/, const xmlChar* /*systemId*/) {
    if (SaxParser* parser = parserOf(ctx)) {
        parser->refuseDocument();
    }
    libXml()->stopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

// A SAX1 handler (initialized is not XML_SAX2_MAGIC), which gives attributes as NUL-terminated
// name / value pairs. The document callbacks are libxml2's own; a document type declaration
// ends the parse, and no external subset is ever loaded.
xmlSAXHandler makeHandler(const LibXml& xml) {
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.internalSubset = onDocumentType;
    handler.isStandalone = xml.isStandalone;
    handler.hasInternalSubset = xml.hasInternalSubset;
    handler.hasExternalSubset = xml.hasExternalSubset;
    handler.getEntity = xml.getEntity;
    handler.entityDecl = xml.entityDecl;
    handler.getParameterEntity = xml.getParameterEntity;
    handler.startDocument = xml.startDocument;
    handler.endDocument = xml.endDocument;
    handler.startElement = onStartElement;
    handler.endElement = onEndElement;
    handler.characters = onCharacters;
    handler.cdataBlock = onCharacters;
    handler.warning = ignoreMessage;
    handler.error = ignoreMessage;
    handler.fatalError = ignoreMessage;
    handler.initialized = 1;
    return handler;
}

// Contexts are only ever made once the library is there.
struct ContextDeleter {
    void operator()(xmlParserCtxtPtr context) const {
        const LibXml* xml = libXml();
        if (context->myDoc != nullptr) {
            xml->freeDoc(context->myDoc);
            context->myDoc = nullptr;
        }
        xml->freeParserCtxt(context);
    }
};

// Without XML_PARSE_NOENT libxml2 hands attribute values over with every '&' they contain
// written as "&#38;", leaving the reference for a tree builder to decode. Nobody builds a tree
// here, so the value is given back as the document means it.
constexpr std::string_view kEscapedAmpersand = "&#38;";

std::string decodeAmpersands(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t at = 0; at < value.size();) {
        if (value.substr(at, kEscapedAmpersand.size()) == kEscapedAmpersand) {
            out += '&';
            at += kEscapedAmpersand.size();
        } else {
            out += value[at++];
        }
    }
    return out;
}

// Attribute values with their ampersands given back, then the element.
void onStartElement(void* ctx, const xmlChar* tag, const xmlChar** attributes) {
    SaxParser* parser = parserOf(ctx);
    if (parser == nullptr) {
        return;
    }
    const char* name = reinterpret_cast<const char*>(tag);
    const auto** atts = reinterpret_cast<const char**>(attributes);
    bool escaped = false;
    for (const char** at = atts; at != nullptr && at[0] != nullptr; at += 2) {
        if (at[1] != nullptr && std::strstr(at[1], kEscapedAmpersand.data()) != nullptr) {
            escaped = true;
            break;
        }
    }
    if (!escaped) {
        parser->deliverStart(name, atts);
        return;
    }
    std::vector<std::string> values;
    std::vector<const char*> list;
    for (const char** at = atts; at[0] != nullptr; at += 2) {
        values.push_back(decodeAmpersands(at[1] == nullptr ? "" : at[1]));
    }
    std::size_t index = 0;
    for (const char** at = atts; at[0] != nullptr; at += 2) {
        list.push_back(at[0]);
        list.push_back(values[index++].c_str());
    }
    list.push_back(nullptr);
    parser->deliverStart(name, list.data());
}

}  // namespace

bool SaxParser::init(const char* encoding) {
    mEncoding.clear();
    if (encoding == nullptr || *encoding == '\0') {
        return false;
    }
    const LibXml* xml = setUpLibxml();
    if (xml == nullptr) {
        return false;
    }
    xmlCharEncodingHandlerPtr handler = xml->findCharEncodingHandler(encoding);
    if (handler == nullptr) {
        return false;
    }
    xml->charEncCloseFunc(handler);  // iconv-backed handlers are allocated for each lookup
    mEncoding = encoding;
    return true;
}

bool SaxParser::parse(const char* data, std::size_t size) {
    if (mEncoding.empty() || size > static_cast<std::size_t>(INT_MAX) || (data == nullptr && size != 0)) {
        return false;
    }
    const LibXml* xml = setUpLibxml();
    if (xml == nullptr) {
        return false;
    }
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xml->newParserCtxt());
    if (!context) {
        return false;
    }
    // The context owns a handler block of exactly this size; it is overwritten, not replaced.
    const xmlSAXHandler handler = makeHandler(*xml);
    std::memcpy(context->sax, &handler, sizeof handler);
    context->_private = this;
    mRefused = false;

    // Never XML_PARSE_NOENT (it would expand entities, external ones included), never
    // XML_PARSE_HUGE (it lifts the limits that stop entity bombs), no DTD loading.
    const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA;
    static const char kEmpty[] = "";
    xmlDocPtr document = xml->ctxtReadMemory(context.get(), size == 0 ? kEmpty : data, static_cast<int>(size),
                                             "memory.xml", mEncoding.c_str(), options);
    if (document != nullptr && document != context->myDoc) {
        xml->freeDoc(document);
    }
    const bool wellFormed = context->wellFormed != 0 && context->errNo == XML_ERR_OK;
    return wellFormed && !mRefused;
}

}  // namespace engine
#else
namespace engine {
namespace {

// Expat reads nothing outside the document unless asked to, and every reference comes decoded,
// '&' too. A document type declaration ends the parse as soon as it starts, before anything
// inside it is read: no entity is ever declared, so none can be expanded.
struct ExpatParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ExpatParser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ExpatParserFree>;

// Handlers are given the expat parser itself (so that one can stop it); its user data is ours.
SaxParser* parserOf(void* handlerArg) {
    return static_cast<SaxParser*>(XML_GetUserData(static_cast<XML_Parser>(handlerArg)));
}

void onStartElement(void* handlerArg, const XML_Char* name, const XML_Char** atts) {
    // No attributes is no list at all, as the delegate has always been told.
    parserOf(handlerArg)->deliverStart(name, atts != nullptr && atts[0] != nullptr ? atts : nullptr);
}

void onEndElement(void* handlerArg, const XML_Char* name) { parserOf(handlerArg)->deliverEnd(name); }

void onCharacters(void* handlerArg, const XML_Char* text, int len) { parserOf(handlerArg)->deliverText(text, len); }

void onDocumentType(void* handlerArg, const XML_Char* /*name*/, const XML_Char* /*systemId*/,
                    const XML_Char* /*publicId*/, int /*hasInternalSubset*/) {
    if (SaxParser* parser = parserOf(handlerArg)) {
        parser->refuseDocument();
    }
    XML_StopParser(static_cast<XML_Parser>(handlerArg), XML_FALSE);
}

// owner may be null: a parser that only checks.
ExpatParser makeParser(const std::string& encoding, SaxParser* owner) {
    ExpatParser parser(XML_ParserCreate(encoding.c_str()));
    if (parser == nullptr) {
        return nullptr;
    }
    XML_SetUserData(parser.get(), owner);
    XML_UseParserAsHandlerArg(parser.get());
    if (owner != nullptr) {
        XML_SetElementHandler(parser.get(), onStartElement, onEndElement);
        XML_SetCharacterDataHandler(parser.get(), onCharacters);
    }
    XML_SetStartDoctypeDeclHandler(parser.get(), onDocumentType);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    return parser;
}

}  // namespace

bool SaxParser::init(const char* encoding) {
    mEncoding.clear();
    if (encoding == nullptr || *encoding == '\0') {
        return false;
    }
    // Expat knows its encodings only once it reads with one: a document of one element tells.
    ExpatParser probe = makeParser(encoding, nullptr);
    static const char kProbe[] = "<a/>";
    if (probe == nullptr ||
        XML_Parse(probe.get(), kProbe, static_cast<int>(sizeof kProbe - 1), XML_TRUE) != XML_STATUS_OK) {
        return false;
    }
    mEncoding = encoding;
    return true;
}

bool SaxParser::parse(const char* data, std::size_t size) {
    if (mEncoding.empty() || size > static_cast<std::size_t>(INT_MAX) || (data == nullptr && size != 0)) {
        return false;
    }
    ExpatParser parser = makeParser(mEncoding, this);
    if (parser == nullptr) {
        return false;
    }
    mRefused = false;
    static const char kEmpty[] = "";
    const XML_Status status = XML_Parse(parser.get(), size == 0 ? kEmpty : data, static_cast<int>(size), XML_TRUE);
    return status == XML_STATUS_OK && !mRefused;
}

}  // namespace engine
#endif

namespace engine {

void SaxParser::setDelegator(SaxDelegator* delegator) { mDelegator = delegator; }

bool SaxParser::parse(const std::string& fullPath) {
    const std::optional<std::string> data = FileUtils::getInstance()->getFileData(fullPath);
    return data && parse(data->data(), data->size());
}

void SaxParser::refuseDocument() { mRefused = true; }

void SaxParser::deliverStart(const char* name, const char** atts) {
    if (mDelegator != nullptr && !mRefused) {
        mDelegator->startElement(this, name, atts);
    }
}

void SaxParser::deliverEnd(const char* name) {
    if (mDelegator != nullptr) {
        mDelegator->endElement(this, name);
    }
}

void SaxParser::deliverText(const char* s, int len) {
    if (mDelegator != nullptr) {
        mDelegator->textHandler(this, s, len);
    }
}

}  // namespace engine
