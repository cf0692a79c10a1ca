#pragma once

// A fast, strict pull reader for the large XML parts of an .xlsx workbook (worksheets,
// shared strings), about ten times quicker than QXmlStreamReader on them. It takes only
// plain UTF-8 documents it can judge with certainty: well-formed XML without a document type,
// names in ASCII, namespace prefixes declared. Anything else - damage, truncation, another
// encoding, a rarer construct - ends in Unsure, and the caller reads the part again with
// QXmlStreamReader, which then decides. So it never refuses what QXmlStreamReader reads,
// and it reads nothing QXmlStreamReader refuses.

#include <QByteArrayView>

#include <string>
#include <string_view>
#include <vector>

namespace xls {

class XmlScanner final {
public:
    enum class Token : quint8 { StartElement, EndElement, Done, Unsure };

    explicit XmlScanner(QByteArrayView bytes);

    // The next start or end of an element (a self-closing element gives both); text,
    // comments and processing instructions between them are checked and passed over. Done
    // when the document ended whole; Unsure, and from then on always, otherwise.
    Token Next();
    // The local name of the element just started or ended, without its prefix.
    std::string_view Name() const { return name_; }
    // The value of the just started element's first attribute with this local name,
    // whatever its prefix, decoded as XML reads attribute values; empty when it has none.
    std::u16string_view Attribute(std::string_view localName, std::u16string& buffer) const;
    // Right after a StartElement: appends the text inside the element, its children's
    // included, in UTF-8 (entities decoded, line ends as XML reads them) and stands on its
    // end. False, and Unsure from then on, when the rest of the document cannot be judged.
    bool ReadElementText(std::string& text);
    // Right after a StartElement: passes over the element and stands on its end.
    bool SkipElement();

private:
public:
    struct QualifiedName {
        std::string_view qualified;
        std::string_view prefix; // empty without one
        std::string_view local;
    };

private:
    struct RawAttribute {
        QualifiedName name;
        std::string_view value;
        bool declaration = false; // xmlns or xmlns:prefix
    };
    struct Binding {
        std::string_view prefix;
        std::size_t depth;
    };

    bool Fail();
    bool ReadDeclaration();
    bool SkipItem();
    bool SkipMisc();
    bool ReadStartTag();
    bool ReadEndTag();
    bool ReadElementContent(std::string* text);
    bool ReadCharacters(std::string* text);
    bool Declared(std::string_view prefix) const;
    void PopElement();

    const char* at_;
    const char* end_;
    bool unsure_ = false;
    bool inRoot_ = false;
    bool rootSeen_ = false;
    bool pendingEnd_ = false; // a self-closing element still to be reported as ended
    bool done_ = false;
    std::string_view name_;
    std::vector<QualifiedName> open_; // the open elements
    std::vector<RawAttribute> attributes_;
    std::vector<Binding> bindings_;
};

} // namespace xls
