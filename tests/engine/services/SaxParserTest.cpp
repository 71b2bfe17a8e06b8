// The SAX front end: what reaches the delegate, when parse fails, and the defences against
// documents that try to read other files or expand without end.

#include "engine/services/SaxParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::SaxParser;

namespace {

// Writes every event as one line: "<name a=1 b=2>", "</name>", "text:...".
class RecordingDelegator : public engine::SaxDelegator {
public:
    // The attributes come as one flat array of alternating names and values, ended by a null
    // pointer: {"a", "1", "b", "2", null} gives " a=1 b=2". Hence the step of two, and the check
    // of the name slot only.
    void startElement(void* /*ctx*/, const char* name, const char** atts) override {
        std::string line = std::string("<") + name;
        for (const char** at = atts; at != nullptr && *at != nullptr; at += 2) {
            line += std::string(" ") + at[0] + "=" + at[1];
        }
        // An element without attributes gets a null pointer instead of an empty array. Marking it
        // in the line lets a test pin that down, since a delegate must check before it reads the
        // first slot.
        if (atts == nullptr) {
            line += " (no list)";
        }
        events.push_back(line + ">");
    }
    void endElement(void* /*ctx*/, const char* name) override { events.push_back(std::string("</") + name + ">"); }
    void textHandler(void* /*ctx*/, const char* s, int len) override {
        // Runs of one text may arrive separately; join neighbours so tests see whole texts.
        std::string text(s, static_cast<std::size_t>(len));
        // The rfind call with position 0 tests only for the prefix. Pieces "hel" and "lo" arriving
        // in a row become one "text:hello", while any tag between two texts keeps them apart.
        if (!events.empty() && events.back().rfind("text:", 0) == 0) {
            events.back() += text;
        } else {
            events.push_back("text:" + text);
        }
    }
    // Leaves out the text lines, so that an index into the result counts tags only, whatever white
    // space the document has between them.
    std::vector<std::string> elements() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e.rfind("text:", 0) != 0) {
                out.push_back(e);
            }
        }
        return out;
    }
    std::vector<std::string> events;
};

// GoogleTest builds a new fixture for each test, so the delegator starts empty. Within one test
// its events pile up over several parses, which is why the loops below clear it first.
class SaxParserTest : public testing::Test {
protected:
    // Every call uses a new parser, so a document that failed cannot affect the next one. The
    // encoding has to be set with init before parse can succeed.
    bool parse(const std::string& xml) {
        SaxParser parser;
        EXPECT_TRUE(parser.init("UTF-8"));
        parser.setDelegator(&delegator);
        return parser.parse(xml.data(), xml.size());
    }
    // XDG_DATA_HOME must be set, because getenv returns null otherwise and a path cannot be built
    // from null. The stream is a temporary that closes at the end of its statement, so the file is
    // complete when the path is returned.
    static fs::path writeTemp(const std::string& name, const std::string& bytes) {
        const fs::path path = fs::path(std::getenv("XDG_DATA_HOME")) / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    RecordingDelegator delegator;
};

}  // namespace

TEST_F(SaxParserTest, DeliversElementsAttributesInOrderTextAndEndTags) {
    // An empty element such as <empty/> still sends both a start and an end event. The white space
    // between </line> and <group> is delivered as text, so a delegate has to expect runs that hold
    // nothing else.
    ASSERT_TRUE(parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<level time="60" timeup="3" cols="4" rows="5" size="40" back="back.png" difficulty="3"><line face="a.png"/>
  <group><line face="b.png">hello</line></group><empty/></level>)"));
    EXPECT_EQ(
        delegator.events,
        (std::vector<std::string>{"<level time=60 timeup=3 cols=4 rows=5 size=40 back=back.png difficulty=3>",
                                  "<line face=a.png>", "</line>", "text:\n  ", "<group (no list)>", "<line face=b.png>",
                                  "text:hello", "</line>", "</group>", "<empty (no list)>", "</empty>", "</level>"}));
}

TEST_F(SaxParserTest, AttributeValuesAndTextAreDecoded) {
    // References are decoded exactly once: in &amp;#38; the &amp; becomes & and the rest stays,
    // which leaves &#38; and not a second &. The CDATA section arrives as plain text, so it joins
    // "1 & 2" to form "1 & 2<raw>".
    ASSERT_TRUE(parse("<a v=\"x&amp;y &lt; &#65;&#x42; &amp;#38;\" w='&quot;'>1 &amp; 2<![CDATA[<raw>]]></a>"));
    EXPECT_EQ(delegator.events, (std::vector<std::string>{"<a v=x&y < AB &#38; w=\">", "text:1 & 2<raw>", "</a>"}));
}

TEST_F(SaxParserTest, DocumentTypeDeclarationsAreRefusedBeforeAnyElement) {
    // One internal entity referenced over and over: libxml2 re-reads it at every reference.
    std::string manyReferences = "<!DOCTYPE a [<!ENTITY e \"" + std::string(64, 'x') + "\">]><a v=\"";
    // Expanded, the attribute would be 20000 times 64 characters, or 1,280,000, from a document of
    // less than a tenth of that size.
    for (int i = 0; i < 20000; ++i) {
        manyReferences += "&e;";
    }
    manyReferences += "\"/>";
    const std::string documents[] = {
        "<!DOCTYPE a><a/>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE level [<!ENTITY who \"world\">]><level>hello &who;</level>",
        "<!DOCTYPE a PUBLIC \"-//x//y\" \"a.dtd\"><a/>",
        "<!-- a comment first --><!DOCTYPE a [<!ATTLIST a v CDATA \"default\">]><a/>",
        manyReferences,
    };
    for (const std::string& xml : documents) {
        delegator.events.clear();
        EXPECT_FALSE(parse(xml)) << xml.substr(0, 60);
        EXPECT_TRUE(delegator.events.empty()) << xml.substr(0, 60);
    }
    EXPECT_TRUE(parse("<!-- <!DOCTYPE a> --><a v=\"&lt;!DOCTYPE\"><![CDATA[<!DOCTYPE a>]]></a>"))
        << "the words alone, in a comment, a value or a CDATA section, are no declaration";
}

// Events are sent while the document is still being read, so a delegate has seen elements by the
// time an error turns up. The false result is the only sign that what it received is not a
// complete document.
TEST_F(SaxParserTest, DocumentThatIsNotWellFormedFailsAfterDeliveringWhatCameBefore) {
    // All five share the same beginning, which yields four tag events: level, line, its end, and
    // the second line. Each goes wrong only after that point.
    const std::string broken[] = {
        "<level cols=\"4\"><line face=\"a.png\"/><line face=\"b.png\"></level>",  // mismatched end tag
        "<level cols=\"4\"><line face=\"a.png\"/><line face=\"b.png\"/>",         // never closed
        "<level cols=\"4\"><line face=\"a.png\"/><line face=\"b.png\"/></level><second/>",
        "<level cols=\"4\"><line face=\"a.png\"/><line face=\"b.png\"/><oops a=1/></level>",
        "<level cols=\"4\"><line face=\"a.png\"/><line face=\"b.png\"/>&undeclared;</level>",
    };
    for (const std::string& xml : broken) {
        delegator.events.clear();
        EXPECT_FALSE(parse(xml)) << xml;
        const auto elements = delegator.elements();
        // Stops the test here if there are fewer than four tags, because the checks below index up
        // to 3.
        ASSERT_GE(elements.size(), 4u) << xml;
        EXPECT_EQ(elements[0], "<level cols=4>") << xml;
        EXPECT_EQ(elements[3], "<line face=b.png>") << xml;
    }
    delegator.events.clear();
    EXPECT_FALSE(parse("")) << "an empty document has no root element";
    EXPECT_TRUE(delegator.events.empty());
}

TEST_F(SaxParserTest, LibxmlPrintsNothing) {
    // libxml2 reports errors on stderr by default, so both streams are captured around two
    // documents that are bound to fail. Fetching the captured text also ends the capture.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(parse("<a><b></a>\xff"));
    EXPECT_FALSE(parse("<!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\"><a>&x;</a>"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SaxParserTest, ParsesFilesAndFailsForMissingOnes) {
    const fs::path path = writeTemp("level.xml", "<level cols=\"2\"/>");
    SaxParser parser;
    ASSERT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&delegator);
    // This overload takes a path, whereas the one with a pointer and a size takes the document
    // itself. The empty string further down is therefore an empty path, not an empty document.
    EXPECT_TRUE(parser.parse(path.string()));
    EXPECT_EQ(delegator.elements(), (std::vector<std::string>{"<level cols=2>", "</level>"}));
    delegator.events.clear();
    EXPECT_FALSE(parser.parse((path.parent_path() / "missing.xml").string()));
    EXPECT_FALSE(parser.parse(std::string()));
    EXPECT_TRUE(delegator.events.empty());
}

TEST_F(SaxParserTest, ExternalEntitiesAreNeverLoaded) {
    const fs::path secret = writeTemp("secret.txt", "TOP-SECRET");
    const std::string uri = "file://" + secret.string();
    // The file is named in each place where XML can refer to another resource: a general entity by
    // URI and by plain path, a parameter entity, the external subset, and an XInclude element.
    const std::string documents[] = {
        "<!DOCTYPE a [<!ENTITY s SYSTEM \"" + uri + "\">]><a v=\"1\">&s;</a>",
        "<!DOCTYPE a [<!ENTITY s SYSTEM \"" + secret.string() + "\">]><a>&s;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + uri + "\"> %p;]><a/>",
        "<!DOCTYPE a SYSTEM \"" + uri + "\"><a>&s;</a>",
        "<a xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + uri + "\" parse=\"text\"/></a>",
    };
    for (const std::string& xml : documents) {
        delegator.events.clear();
        // The result is not looked at, since only what reached the delegate matters here. The
        // include element may well be delivered with its href, but the path in it does not contain
        // the searched words.
        parse(xml);
        for (const std::string& event : delegator.events) {
            EXPECT_EQ(event.find("TOP-SECRET"), std::string::npos) << xml;
        }
    }
}

TEST_F(SaxParserTest, BillionLaughsStopsWithFalse) {
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    std::string previous = "lol";
    // Each level refers ten times to the one before, so lol1 stands for 10 copies of "lol" and
    // lol9 for 10 to the 9th, about 3 GB of text. The root element asks for lol9 twice, once in an
    // attribute and once as text.
    for (int level = 1; level <= 9; ++level) {
        const std::string name = "lol" + std::to_string(level);
        xml += "<!ENTITY " + name + " \"";
        for (int i = 0; i < 10; ++i) {
            xml += "&" + previous + ";";
        }
        xml += "\">";
        previous = name;
    }
    xml += "]><lolz a=\"&" + previous + ";\">&" + previous + ";</lolz>";
    // No timing here: a parse that did expand would need gigabytes and never finish.
    EXPECT_FALSE(parse(xml));
    std::size_t delivered = 0;
    for (const auto& event : delegator.events) {
        delivered += event.size();
    }
    // The bound only has to lie far below the billions of bytes of a full expansion. It is not an
    // exact limit of the parser.
    EXPECT_LT(delivered, 10'000'000u);
}

TEST_F(SaxParserTest, DeclaredEncodingOverridesTheDocumentsAndRejectsBadBytes) {
    // The document claims Latin-1 but is read as UTF-8: "é" stays one character.
    ASSERT_TRUE(parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xc3\xa9\"/>"));
    // The two bytes C3 A9 come out unchanged. Had the document's own declaration won, each byte
    // would have been a character of its own, and four bytes of UTF-8 would have come out.
    EXPECT_EQ(delegator.elements().front(), "<a v=\xc3\xa9>");

    // FF never occurs in UTF-8, and C3 alone lacks the byte that must follow it. E9 is a valid é
    // in Latin-1, which the third document declares, yet it fails because the encoding given to
    // init is the one used.
    const std::string undecodable[] = {
        "<a v=\"\xff\"/>", "<a>\xc3</a>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xe9\"/>",
        "<a>\xed\xa0\x80</a>",  // an encoded surrogate
    };
    for (const std::string& xml : undecodable) {
        EXPECT_FALSE(parse(xml)) << testing::PrintToString(xml);
    }
}

TEST_F(SaxParserTest, InitRefusesUnknownEncodings) {
    SaxParser parser;
    EXPECT_FALSE(parser.init("NO-SUCH-ENCODING"));
    EXPECT_FALSE(parser.init(""));
    EXPECT_FALSE(parser.init(nullptr));
    const std::string xml = "<a/>";
    EXPECT_FALSE(parser.parse(xml.data(), xml.size())) << "a parser without an encoding parses nothing";
    // The same object accepts a known encoding after three refusals, so a failed init is not
    // final.
    EXPECT_TRUE(parser.init("ISO-8859-1"));
}

TEST_F(SaxParserTest, ParsersOneAfterAnotherAndWithoutDelegate) {
    for (int i = 0; i < 50; ++i) {
        SaxParser parser;
        ASSERT_TRUE(parser.init("UTF-8"));
        const std::string xml = "<level n=\"" + std::to_string(i) + "\"/>";
        if (i % 2 == 0) {
            RecordingDelegator own;
            // The delegate lives only in this block and is gone before the parser is. That works
            // because no parse follows it.
            parser.setDelegator(&own);
            ASSERT_TRUE(parser.parse(xml.data(), xml.size()));
            ASSERT_EQ(own.elements().front(), "<level n=" + std::to_string(i) + ">");
        } else {
            ASSERT_TRUE(parser.parse(xml.data(), xml.size())) << "no delegate: a well-formedness check";
            // The 3 is the length of the text in bytes. The element is never closed, so the parse
            // fails, on a parser that has just succeeded with another document.
            ASSERT_FALSE(parser.parse("<a>", 3));
        }
    }
}
