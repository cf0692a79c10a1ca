/*
 * Walks an XML document held in memory and hands out the starts and ends of its elements on
 * demand. The constructor checks the whole buffer as UTF-8 first, so the later steps go by single
 * bytes and need not test sequences again. Next, ReadElementText and SkipElement advance one
 * shared cursor, at_, and keep the stack of open elements, the prefix bindings and the pending end
 * of a self-closing tag in step. Names and raw attribute values are views into the caller's bytes,
 * which must outlive the scanner. Whatever cannot be judged sets unsure_, and nothing here clears
 * it again.
 */
#include "xls/XmlScanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace xls {

namespace {

// ReadStartTag compares each attribute name with those before it, so this bounds the work for one
// tag at 1000 * 999 / 2 = 499500 comparisons.
constexpr std::size_t kMaxAttributes = 1000;
// Counts the prefixes in force at one time over all open elements, not those of one tag. A plain
// xmlns declaration is not stored and does not count.
constexpr std::size_t kMaxBindings = 1000;
// Neither of these two may be the value of a declaration; ReadStartTag gives up on both.
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// The characters that end a run of plain text.
constexpr auto kMarkup = [] {
    // Indexed by the unsigned byte. '>' is in it for the "]]>" check and '\r' for the line ends;
    // bytes from 0x80 up stay false, so text beyond ASCII is copied in long runs.
    std::array<bool, 256> table{};
    for (const unsigned char c : {'<', '&', '>', '\r'})
        table[c] = true;
    return table;
}();

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameStart(char c)
{
    return IsLetter(c) || c == '_';
}

bool IsNameChar(char c)
{
    // The colon is left out because ReadName handles it as the border between prefix and local
    // name.
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsXmlCharacter(std::uint32_t code)
{
    // The gaps are the surrogates 0xD800 to 0xDFFF, then 0xFFFE and 0xFFFF. DecodeReference relies
    // on this, so a reference such as &#0; is refused.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// UTF-8 as XML 1.0 takes it: no overlong forms, surrogates or values past U+10FFFF, no
// control characters but tab, line feed and carriage return, no U+FFFE or U+FFFF.
bool IsXmlUtf8(const char* begin, const char* end)
{
    const auto* s = reinterpret_cast<const unsigned char*>(begin);
    const auto* e = reinterpret_cast<const unsigned char*>(end);
    // One bit pattern per byte of the word: kOnes * 0x20 puts 0x20 into each of the eight bytes,
    // and kHighs picks out their top bits.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    while (s < e) {
        // Subtracting 0x20 turns on the top bit of a byte below 0x20: 0x1F gives 0xFF, while 0x41
        // gives 0x21. A tab or line end also fails this test, but that only sends the byte to the
        // slower path below, which accepts it; the next round tries eight bytes again.
        if (e - s >= 8) {
            std::uint64_t word = 0;
            // Copied because s may stand at any address. The byte order does not matter, as the
            // test asks the same of all eight bytes.
            std::memcpy(&word, s, sizeof word);
            // Eight bytes of ASCII at once, none of them below 0x20.
            if ((word & kHighs) == 0 && ((word - kOnes * 0x20) & ~word & kHighs) == 0) {
                s += 8;
                continue;
            }
        }
        const unsigned c = *s;
        if (c < 0x80) {
            if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
                return false;
            ++s;
            continue;
        }
        int follow = 0;
        // The range allowed for the second byte; some first bytes narrow it. The bytes after it
        // may be anything from 0x80 to 0xBF.
        unsigned low = 0x80;
        unsigned high = 0xBF;
        std::uint32_t code = 0;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII. They end in the last branch, as
        // do stray continuation bytes and values from 0xF5 up.
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            code = c & 0x0F;
            // E0 9F BF would be 0x7FF, which fits in two bytes, so the second byte starts at 0xA0
            // here.
            low = c == 0xE0 ? 0xA0 : 0x80;
            // ED 9F BF is 0xD7FF, the last value before the surrogates.
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            code = c & 0x07;
            // F0 90 80 80 is 0x10000, the first value that needs four bytes, and F4 8F BF BF is
            // 0x10FFFF, the last one there is.
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A sequence cut off by the end of the buffer: with follow at 2, three bytes must be left.
        if (e - s <= follow)
            return false;
        for (int i = 1; i <= follow; ++i) {
            const unsigned b = s[i];
            if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF))
                return false;
            // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = code << 6 | (b & 0x3F);
        }
        if (code == 0xFFFE || code == 0xFFFF)
            return false;
        s += follow + 1;
    }
    return true;
}

// The character of the reference at p ('&'); what follows it, or nothing when it is none
// of XML's five entities or a character reference to a character XML allows.
const char* DecodeReference(const char* p, const char* end, std::uint32_t& code)
{
    // The caller has seen '&' at p, so this step stays within the buffer. The value in code counts
    // only when the result is not null.
    ++p;
    if (p < end && *p == '#') {
        ++p;
        int base = 10;
        if (p < end && *p == 'x') {
            base = 16;
            ++p;
        }
        // Kept to notice a reference without digits, "&#;" or "&#x;".
        const char* digits = p;
        code = 0;
        for (; p < end && *p != ';'; ++p) {
            int digit = -1;
            if (*p >= '0' && *p <= '9')
                digit = *p - '0';
            else if (base == 16 && *p >= 'a' && *p <= 'f')
                digit = *p - 'a' + 10;
            else if (base == 16 && *p >= 'A' && *p <= 'F')
                digit = *p - 'A' + 10;
            if (digit < 0)
                return nullptr;
            // Testing the limit after each digit keeps the product from overflowing: the largest
            // value reached is 0x10FFFF * 16 + 15, well within 32 bits. However many leading zeros
            // there are, they do no more than keep code at 0.
            code = code * std::uint32_t(base) + std::uint32_t(digit);
            if (code > 0x10FFFF)
                return nullptr;
        }
        if (p == end || p == digits || !IsXmlCharacter(code))
            return nullptr;
        return p + 1;
    }
    const char* name = p;
    // The longest names, quot and apos, have four letters. Stopping after five characters keeps a
    // stray '&' from starting a search through the rest of the document.
    while (p < end && *p != ';' && p - name < 5)
        ++p;
    if (p == end || *p != ';')
        return nullptr;
    const std::string_view entity(name, std::size_t(p - name));
    if (entity == "lt")
        code = '<';
    else if (entity == "gt")
        code = '>';
    else if (entity == "amp")
        code = '&';
    else if (entity == "quot")
        code = '"';
    else if (entity == "apos")
        code = '\'';
    else
        return nullptr;
    return p + 1;
}

void AppendUtf8(std::string& text, std::uint32_t code)
{
    // The code comes from DecodeReference, so it is neither a surrogate nor above 0x10FFFF, and
    // the four branches cover it. For example 0xE9 becomes C3 A9.
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xC0 | code >> 6);
        text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += char(0xE0 | code >> 12);
        text += char(0x80 | (code >> 6 & 0x3F));
        text += char(0x80 | (code & 0x3F));
    } else {
        text += char(0xF0 | code >> 18);
        text += char(0x80 | (code >> 12 & 0x3F));
        text += char(0x80 | (code >> 6 & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
}

void AppendUtf16(std::u16string& text, std::uint32_t code)
{
    if (code < 0x10000) {
        text += char16_t(code);
    } else {
        // Above 0xFFFF a pair of surrogates is needed: for 0x1F600 the rest is 0xF600, whose upper
        // ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        text += char16_t(0xD800 + ((code - 0x10000) >> 10));
        text += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
}

bool StartsWith(const char* p, const char* end, std::string_view prefix)
{
    // The length is tested first so that memcmp stays within the buffer. p must not lie beyond
    // end, or the difference would wrap to a huge size.
    return std::size_t(end - p) >= prefix.size() &&
           std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

// A name with at most one prefix, in ASCII; a name in another script is left to the full
// XML reader.
bool ReadName(const char*& p, const char* end, XmlScanner::QualifiedName& name)
{
    // On success p stands behind the name. On failure it may have moved; the callers pass a local
    // cursor and then fail, so at_ is not affected.
    const char* start = p;
    if (p == end || !IsNameStart(*p))
        return false;
    while (++p < end && IsNameChar(*p)) {
    }
    const char* local = start;
    if (p < end && *p == ':') {
        local = p + 1;
        if (++p == end || !IsNameStart(*p))
            return false;
        while (++p < end && IsNameChar(*p)) {
        }
    }
    // A second colon or a byte beyond ASCII makes the whole name fail instead of cutting it short
    // at that place.
    if (p < end && (*p == ':' || static_cast<unsigned char>(*p) >= 0x80))
        return false;
    // All three parts are views into the document: "x:row" gives qualified "x:row", prefix "x" and
    // local "row".
    name.qualified = std::string_view(start, std::size_t(p - start));
    name.prefix = local == start ? std::string_view()
                                 : std::string_view(start, std::size_t(local - 1 - start));
    name.local = std::string_view(local, std::size_t(p - local));
    return true;
}

bool SkipSpaces(const char*& p, const char* end)
{
    const char* start = p;
    while (p < end && IsSpace(*p))
        ++p;
    // Tells whether there was any white space, which attributes and the parts of the XML
    // declaration need before them.
    return p != start;
}

} // namespace

XmlScanner::XmlScanner(QByteArrayView bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size())
{
    // Comes before all other reading, because Attribute later decodes sequences without testing
    // them.
    if (!IsXmlUtf8(at_, end_)) {
        unsure_ = true;
        return;
    }
    // The byte order mark is skipped here, at the very start, so that the declaration may follow
    // it.
    if (StartsWith(at_, end_, "\xEF\xBB\xBF"))
        at_ += 3;
    // The white space matters: "<?xml-stylesheet" is an ordinary processing instruction and is
    // left to SkipItem. The result can be dropped, since a failure has already set unsure_.
    if (StartsWith(at_, end_, "<?xml") && end_ - at_ > 5 && IsSpace(at_[5]))
        ReadDeclaration();
}

bool XmlScanner::Fail()
{
    // Returns false so that a bool method can end with it directly. at_ stays where it is, because
    // nothing is read after this.
    unsure_ = true;
    return false;
}

// <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, in this order, each but the
// version optional; any other encoding is the full reader's.
bool XmlScanner::ReadDeclaration()
{
    // A local cursor; at_ moves only when the whole declaration has been accepted.
    const char* p = at_ + 5;
    // Reads name, '=' and a quoted value. The value may hold name characters only, which is enough
    // for "1.0", "UTF-8" and "yes". After a false result p may have moved, but the callers then
    // give up anyway.
    const auto pseudoAttribute = [&](std::string_view name, std::string_view& value) {
        if (!StartsWith(p, end_, name))
            return false;
        p += name.size();
        SkipSpaces(p, end_);
        if (p == end_ || *p != '=')
            return false;
        ++p;
        SkipSpaces(p, end_);
        if (p == end_ || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        const char* start = p;
        while (p < end_ && *p != quote && IsNameChar(*p))
            ++p;
        if (p == end_ || *p != quote)
            return false;
        value = std::string_view(start, std::size_t(p - start));
        ++p;
        return true;
    };
    // Setting bit 0x20 folds ASCII letters: 'U' 0x55 becomes 'u' 0x75. It would also make a
    // carriage return equal to '-', but a value of name characters cannot hold one.
    const auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if ((a[i] | 0x20) != (b[i] | 0x20))
                return false;
        return true;
    };
    std::string_view value;
    if (!SkipSpaces(p, end_) || !pseudoAttribute("version", value) || value != "1.0")
        return Fail();
    // Without white space the two optional parts are passed by, and the test for "?>" then refuses
    // whatever stands there.
    bool space = SkipSpaces(p, end_);
    if (space && StartsWith(p, end_, "encoding")) {
        if (!pseudoAttribute("encoding", value) || !equalsIgnoringCase(value, "utf-8"))
            return Fail();
        space = SkipSpaces(p, end_);
    }
    if (space && StartsWith(p, end_, "standalone")) {
        if (!pseudoAttribute("standalone", value) || (value != "yes" && value != "no"))
            return Fail();
        SkipSpaces(p, end_);
    }
    if (!StartsWith(p, end_, "?>"))
        return Fail();
    at_ = p + 2;
    return true;
}

// The one comment or processing instruction at at_.
bool XmlScanner::SkipItem()
{
    // The callers have already seen "<!--" or "<?" at at_, which is why the steps of 4 and 2 bytes
    // need no test.
    if (StartsWith(at_, end_, "<!--")) {
        // The first "--" must be the one that closes the comment. In "<!--a-->" dashes is 1, the
        // '>' is at index 7 and at_ moves on by 8.
        const std::size_t dashes =
            std::string_view(at_ + 4, std::size_t(end_ - at_ - 4)).find("--");
        if (dashes == std::string_view::npos || end_ - (at_ + 4 + dashes) < 3 ||
            at_[4 + dashes + 2] != '>')
            return Fail(); // "--" inside a comment, or one without its end
        at_ += 4 + dashes + 3;
        return true;
    }
    const char* p = at_ + 2;
    const char* target = p;
    if (p == end_ || !IsLetter(*p))
        return Fail();
    while (++p < end_ && IsNameChar(*p)) {
    }
    // The target "xml" in any letter case. A proper declaration was consumed by the constructor,
    // so one met here stands elsewhere.
    if (p - target == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l')
        return Fail(); // a declaration out of place
    if (StartsWith(p, end_, "?>")) {
        at_ = p + 2;
        return true;
    }
    // Data must be set off from the target by white space; a target cut off by the end of the
    // document fails as well.
    if (p == end_ || !IsSpace(*p))
        return Fail();
    const std::size_t close = std::string_view(p, std::size_t(end_ - p)).find("?>");
    if (close == std::string_view::npos)
        return Fail();
    at_ = p + close + 2;
    return true;
}

// Before and after the root element: white space, comments and processing instructions.
bool XmlScanner::SkipMisc()
{
    for (;;) {
        SkipSpaces(at_, end_);
        if (at_ == end_)
            return true;
        if (*at_ != '<')
            return Fail();
        // True leaves at_ at the end or on a '<' that opens something else; Next tells these cases
        // apart.
        if (!StartsWith(at_, end_, "<!--") && !StartsWith(at_, end_, "<?"))
            return true;
        if (!SkipItem())
            return false;
    }
}

bool XmlScanner::Declared(std::string_view prefix) const
{
    // Names without a prefix and the built-in prefix xml need no declaration. For others this
    // finds out whether the prefix is bound, not to which namespace, so ReadStartTag has to be
    // careful with two prefixes.
    if (prefix.empty() || prefix == "xml")
        return true;
    return std::any_of(bindings_.begin(), bindings_.end(),
                       [prefix](const auto& binding) { return binding.prefix == prefix; });
}

bool XmlScanner::ReadStartTag()
{
    // at_ moves only after the whole tag is accepted. A failure may leave attributes_ and
    // bindings_ half filled, but Next and the element readers stop once unsure_ is set.
    const char* p = at_ + 1;
    QualifiedName name;
    if (!ReadName(p, end_, name))
        return Fail();
    // The attributes of the previous start tag end here, so Attribute must be asked before reading
    // on.
    attributes_.clear();
    bool selfClosing = false;
    for (;;) {
        // Optional before '>' and "/>", but required before an attribute: a="1"b="2" is refused.
        const bool space = SkipSpaces(p, end_);
        if (p == end_)
            return Fail();
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (end_ - p < 2 || p[1] != '>')
                return Fail();
            selfClosing = true;
            p += 2;
            break;
        }
        RawAttribute attribute;
        if (!space || !ReadName(p, end_, attribute.name))
            return Fail();
        SkipSpaces(p, end_);
        if (p == end_ || *p != '=')
            return Fail();
        ++p;
        SkipSpaces(p, end_);
        if (p == end_ || (*p != '"' && *p != '\''))
            return Fail();
        const char quote = *p++;
        const char* value = p;
        while (p < end_ && *p != quote) {
            if (*p == '<')
                return Fail();
            if (*p == '&') {
                std::uint32_t code = 0;
                // Decoded only to check it; the value is kept raw. Attribute relies on this check
                // when it decodes the same reference later.
                p = DecodeReference(p, end_, code);
                if (p == nullptr)
                    return Fail();
                continue;
            }
            ++p;
        }
        if (p == end_)
            return Fail();
        attribute.value = std::string_view(value, std::size_t(p - value));
        attribute.declaration =
            attribute.name.prefix == "xmlns" || attribute.name.qualified == "xmlns";
        ++p;
        // Names are compared with each other: the full reader refuses crowded tags.
        if (attributes_.size() == kMaxAttributes)
            return Fail();
        attributes_.push_back(attribute);
    }

    // Namespaces: the declarations of this tag count for its own names. What XML forbids of
    // them, and declarations written with references, are the full reader's to judge.
    const std::size_t depth = open_.size();
    for (const RawAttribute& a : attributes_) {
        if (!a.declaration)
            continue;
        if (a.value.find('&') != std::string_view::npos || a.value == kXmlNamespace ||
            a.value == kXmlnsNamespace)
            return Fail();
        // A plain xmlns needs no binding, because Declared accepts an empty prefix anyway.
        if (!a.name.prefix.empty()) {
            if (a.name.local == "xml" || a.name.local == "xmlns" || a.value.empty())
                return Fail();
            if (bindings_.size() == kMaxBindings)
                return Fail(); // each prefix is looked up among them
            // depth is the index this element is about to get in open_, 0 for the root. PopElement
            // uses it to drop the binding together with the element.
            bindings_.push_back({a.name.local, depth});
        }
    }
    if (!Declared(name.prefix))
        return Fail();
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        const QualifiedName& a = attributes_[i].name;
        if (!attributes_[i].declaration && !Declared(a.prefix))
            return Fail();
        // As the namespaces behind prefixes are not compared, r:id beside x:id is refused even if
        // they differ; id beside r:id passes.
        for (std::size_t j = 0; j < i; ++j) {
            const QualifiedName& b = attributes_[j].name;
            // The same name twice, or perhaps through two prefixes of one namespace.
            if (a.local == b.local &&
                (a.qualified == b.qualified || (!a.prefix.empty() && !b.prefix.empty())))
                return Fail();
        }
    }
    at_ = p;
    // A self-closing element is pushed too, so that its bindings go the same way as others.
    // Whoever sees pendingEnd_ must clear it and call PopElement.
    open_.push_back(name);
    name_ = name.local;
    inRoot_ = true;
    pendingEnd_ = selfClosing;
    return true;
}

bool XmlScanner::ReadEndTag()
{
    const char* p = at_ + 2;
    QualifiedName name;
    if (!ReadName(p, end_, name))
        return Fail();
    SkipSpaces(p, end_);
    // The end tag must repeat the qualified name of the innermost open element, prefix included.
    if (p == end_ || *p != '>' || open_.empty() || open_.back().qualified != name.qualified)
        return Fail();
    at_ = p + 1;
    name_ = name.local;
    PopElement();
    return true;
}

void XmlScanner::PopElement()
{
    // Needs an open element. The element goes first, so that open_.size() equals its index: after
    // popping the third, the size is 2 and bindings of depth 2 go while those of depth 1 stay.
    // Bindings lie in order of depth, so looking at the last is enough.
    open_.pop_back();
    while (!bindings_.empty() && bindings_.back().depth >= open_.size())
        bindings_.pop_back();
    // With the root closed, Next goes back to SkipMisc for the rest of the document.
    if (open_.empty())
        inRoot_ = false;
}

// Character data up to the next markup, into text when there is one: references decoded,
// CR LF and a lone CR read as LF; "]]>" is not allowed in it.
bool XmlScanner::ReadCharacters(std::string* text)
{
    // Stays at the start of this run through all rounds of the loop, for the look back at "]]"
    // below.
    const char* start = at_;
    for (;;) {
        const char* p = at_;
        while (p < end_ && !kMarkup[static_cast<unsigned char>(*p)])
            ++p;
        if (text != nullptr)
            text->append(at_, std::size_t(p - at_));
        at_ = p;
        // True at the end of the document too; the callers must test for that, since inside an
        // element it means truncation.
        if (p == end_ || *p == '<')
            return true;
        if (*p == '&') {
            std::uint32_t code = 0;
            const char* next = DecodeReference(p, end_, code);
            if (next == nullptr)
                return Fail();
            if (text != nullptr)
                AppendUtf8(*text, code);
            at_ = next;
        } else if (*p == '>') {
            // Looks back at the raw bytes of this run, so "]]" from a CDATA section before it does
            // not count.
            if (p - start >= 2 && p[-1] == ']' && p[-2] == ']')
                return Fail();
            if (text != nullptr)
                *text += '>';
            ++at_;
        } else { // '\r'
            if (text != nullptr)
                *text += '\n';
            ++at_;
            // The LF of a CR LF is swallowed, so "a\r\nb\rc" becomes "a\nb\nc". A carriage return
            // written as a reference is kept as it is.
            if (at_ < end_ && *at_ == '\n')
                ++at_;
        }
    }
}

// Inside an element: markup other than its own start and end tags. False when unsure.
bool XmlScanner::ReadElementContent(std::string* text)
{
    if (unsure_)
        return false;
    // A self-closing element has no content: its end is consumed here and Next will not report it
    // again.
    if (pendingEnd_) {
        pendingEnd_ = false;
        name_ = open_.back().local;
        PopElement();
        return true;
    }
    // Counts the element itself. Children bring the size back to this value, and the element's own
    // end tag takes it one below, which ends the loop. Called after an end instead of a start,
    // this would read on to the end of the parent.
    const std::size_t depth = open_.size();
    for (;;) {
        if (!ReadCharacters(text))
            return false;
        if (at_ == end_)
            return Fail();
        if (StartsWith(at_, end_, "</")) {
            if (!ReadEndTag())
                return false;
            if (open_.size() < depth)
                return true;
        } else if (StartsWith(at_, end_, "<![CDATA[")) {
            const char* p = at_ + 9;
            const std::size_t close = std::string_view(p, std::size_t(end_ - p)).find("]]>");
            if (close == std::string_view::npos)
                return Fail();
            const char* stop = p + close;
            if (text != nullptr) {
                // Only line ends change in a CDATA section; '&' and '<' stay literal. The CR of a
                // CR LF is dropped and its LF copied in the next round, while a lone CR becomes
                // LF.
                for (; p < stop; ++p) {
                    if (*p != '\r')
                        *text += *p;
                    else if (p + 1 == stop || p[1] != '\n')
                        *text += '\n';
                }
            }
            at_ = stop + 3;
        } else if (StartsWith(at_, end_, "<!--") || StartsWith(at_, end_, "<?")) {
            if (!SkipItem())
                return false;
        } else if (StartsWith(at_, end_, "<!")) {
            // Comes after the tests for CDATA and comments, which begin with the same two
            // characters.
            return Fail();
        } else {
            // Reading a child replaces attributes_, so the outer element's attributes must be
            // fetched before its content is read.
            if (!ReadStartTag())
                return false;
            // No token reports this child's end, so it is closed at once. Otherwise open_ would
            // stay one too deep and the next end tag would not match.
            if (pendingEnd_) {
                pendingEnd_ = false;
                PopElement();
            }
        }
    }
}

XmlScanner::Token XmlScanner::Next()
{
    if (unsure_)
        return Token::Unsure;
    if (done_)
        return Token::Done;
    // Comes before the inRoot_ test, since a self-closing root must still be reported as ended
    // before the rest of the document is looked at.
    if (pendingEnd_) {
        pendingEnd_ = false;
        name_ = open_.back().local;
        PopElement();
        return Token::EndElement;
    }
    if (!inRoot_) {
        if (!SkipMisc())
            return Token::Unsure;
        if (at_ == end_) {
            // A document with nothing but white space, comments or instructions has no root and is
            // not accepted as done.
            if (!rootSeen_) {
                Fail();
                return Token::Unsure;
            }
            done_ = true;
            return Token::Done;
        }
        // Only one root element, and no document type: the full reader knows those.
        if (rootSeen_ || end_ - at_ < 2 || !IsNameStart(at_[1]) || !ReadStartTag())
            return Fail(), Token::Unsure;
        // Once this is set, another '<' that opens an element after the root ends in Unsure.
        rootSeen_ = true;
        return Token::StartElement;
    }
    for (;;) {
        // Text between tags is checked for references and "]]>" but not stored.
        if (!ReadCharacters(nullptr))
            return Token::Unsure;
        if (at_ == end_)
            return Fail(), Token::Unsure;
        if (StartsWith(at_, end_, "</"))
            return ReadEndTag() ? Token::EndElement : Token::Unsure;
        if (StartsWith(at_, end_, "<![CDATA[")) {
            const std::size_t close =
                std::string_view(at_ + 9, std::size_t(end_ - at_ - 9)).find("]]>");
            if (close == std::string_view::npos)
                return Fail(), Token::Unsure;
            at_ += 9 + close + 3;
        } else if (StartsWith(at_, end_, "<!--") || StartsWith(at_, end_, "<?")) {
            if (!SkipItem())
                return Token::Unsure;
        } else if (StartsWith(at_, end_, "<!")) {
            return Fail(), Token::Unsure;
        } else {
            return ReadStartTag() ? Token::StartElement : Token::Unsure;
        }
    }
}

std::u16string_view XmlScanner::Attribute(std::string_view localName, std::u16string& buffer) const
{
    // The result is a view of buffer and lasts until that is changed. A missing attribute and one
    // with an empty value both come out empty.
    for (const RawAttribute& a : attributes_) {
        if (a.declaration || a.name.local != localName)
            continue;
        // References decoded; a literal tab, line end (CR LF as one) or space is a space.
        buffer.clear();
        const char* p = a.value.data();
        const char* end = p + a.value.size();
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '&') {
                std::uint32_t code = 0;
                // Cannot be null here, as ReadStartTag has decoded the same reference. A line feed
                // written as &#10; stays one; only literal line ends turn into spaces.
                p = DecodeReference(p, end, code);
                AppendUtf16(buffer, code);
            } else if (c == '\r') {
                buffer += u' ';
                p += p + 1 < end && p[1] == '\n' ? 2 : 1;
            } else if (c == '\n' || c == '\t') {
                buffer += u' ';
                ++p;
            } else if (c < 0x80) {
                buffer += char16_t(c);
                ++p;
            } else {
                // Checked UTF-8.
                const int follow = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
                // The mask keeps the payload of the first byte: 0x1F, 0x0F or 0x07 for one, two or
                // three bytes to follow.
                std::uint32_t code = c & (0x3F >> follow);
                for (int i = 1; i <= follow; ++i)
                    code = code << 6 | (static_cast<unsigned char>(p[i]) & 0x3F);
                AppendUtf16(buffer, code);
                p += follow + 1;
            }
        }
        return buffer;
    }
    return {};
}

bool XmlScanner::ReadElementText(std::string& text)
{
    // On a false result text may already hold part of the content.
    return ReadElementContent(&text);
}

bool XmlScanner::SkipElement()
{
    // Takes the same path as reading, so skipped content is checked just as strictly.
    return ReadElementContent(nullptr);
}

} // namespace xls
