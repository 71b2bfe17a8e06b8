#pragma once
// A thin SAX front end, used to read the level files: start tags with their attributes, end tags
// and character data go to a delegate as the document is read, and no tree is built. On the
// desktop it is expat, which the platform's libraries load anyway; in a browser, libxml2. Input is
// always decoded with the encoding given to init, whatever the document declares. A document type
// declaration is refused (parse returns false at once, before any element): no data file needs
// one, and without it no entity can be declared, so none can be expanded or loaded from
// elsewhere. Nothing is ever read from the network or another file, and nothing is printed: a
// document that is not well-formed just makes parse return false. Every reference reaches the
// delegate decoded, "&amp;" in an attribute as "&" too.
//
// The delegate interface is declared here too: it exists only to be handed to this parser.

#include <cstddef>
#include <string>

namespace engine {

// Receives a document's events. ctx is the SaxParser delivering them.
class SaxDelegator {
public:
    virtual ~SaxDelegator() = default;
    // atts alternates attribute names and values in document order and ends with a null entry;
    // it is null when the tag has no attributes. Valid only during the call.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // A run of character data, not NUL-terminated; one text may come in several runs.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class SaxParser {
public:
    // False for an encoding the parser does not know; parse then fails too.
    bool init(const char* encoding);
    // Not owned. Without one, parse only checks that the document is well-formed.
    void setDelegator(SaxDelegator* delegator);

    // Reads the file through FileUtils and parses it from memory; false when the file cannot be
    // read, or as below.
    [[nodiscard]] bool parse(const std::string& fullPath);
    // False when the document is not well-formed (after delivering the events before the fault),
    // when it has a document type declaration, when init did not succeed, or when it is larger
    // than the parser can take in one piece (2 GiB).
    [[nodiscard]] bool parse(const char* data, std::size_t size);

    // The parser's C callbacks call these; they are public only so that those can reach them.
    void deliverStart(const char* name, const char** atts);
    void deliverEnd(const char* name);
    void deliverText(const char* s, int len);
    void refuseDocument();

private:
    std::string mEncoding;
    SaxDelegator* mDelegator = nullptr;  // not retained: owned by the caller for the parse
    bool mRefused = false;
};

}  // namespace engine
