/*
 * Turns a multistatus body into plain values in one forward pass of a single QXmlStreamReader.
 * ParseMultistatus finds the root and passes the reader down through ReadResponse, ReadPropstat
 * and ReadProp. Each helper starts on a start element and has to leave the reader on the matching
 * end element, because the caller's readNextStartElement loop goes on from there. On malformed XML
 * the helpers simply stop, and ParseMultistatus then drops the whole result.
 */
#include "sync/DavXml.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace dav {

namespace {

QString Key(QStringView ns, QStringView name)
{
    return ns.toString() + u'|' + name.toString();
}

bool Is(const QXmlStreamReader& xml, const char16_t* ns, const char16_t* name)
{
    return xml.namespaceUri() == QStringView(ns) && xml.name() == QStringView(name);
}

// Reads the element the reader stands on up to its end; gives its character data.
QString ReadText(QXmlStreamReader& xml)
{
    // Text of nested elements is added too. The depth starts at 1 for the element the reader
    // already stands on, so its own end tag brings it to 0.
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        default:
            break;
        }
    }
    return text.trimmed();
}

// Walks the property with a list of open elements instead of recursion. A property holding only a
// DAV:href of /a/ gives children "DAV:|href", hrefs "/a/" and an empty text, since ReadText takes
// the href's characters.
PropValue ReadProp(QXmlStreamReader& xml)
{
    PropValue value;
    QStringList open; // the elements inside the property, outermost first
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // With nothing open, this end tag is the property's own.
            if (open.isEmpty())
                break;
            open.removeLast();
        } else if (token == QXmlStreamReader::Characters) {
            value.text += xml.text();
        } else if (token == QXmlStreamReader::StartElement) {
            const QString key = Key(xml.namespaceUri(), xml.name());
            if (open.isEmpty())
                value.children << key;
            // supported-report-set > supported-report > report > <the report>; xandikos
            // leaves out the report element.
            if (!open.isEmpty() && key != u"DAV:|report" &&
                (open.last() == u"DAV:|report" || open.last() == u"DAV:|supported-report"))
                value.reports << key;
            if (key == u"DAV:|href") {
                // ReadText has already consumed the href's end tag, so the key must not go onto
                // the open list. Otherwise the property's own end would be taken for the href's
                // and the loop would run on into the next property.
                value.hrefs << ReadText(xml);
                continue;
            }
            open << key;
        }
    }
    value.text = value.text.trimmed();
    return value;
}

void ReadPropstat(QXmlStreamReader& xml, DavResponse& response)
{
    // Held back until the whole propstat is read, as the status may follow the properties it
    // applies to.
    QHash<QString, PropValue> props;
    int status = 0;
    while (xml.readNextStartElement()) {
        if (Is(xml, DavNs, u"prop")) {
            while (xml.readNextStartElement()) {
                const QString key = Key(xml.namespaceUri(), xml.name());
                props.insert(key, ReadProp(xml));
            }
        } else if (Is(xml, DavNs, u"status")) {
            status = StatusCode(ReadText(xml));
        } else {
            xml.skipCurrentElement();
        }
    }
    // Any 2xx counts. Properties under a 404, or under a propstat without a status (0), are
    // dropped.
    if (status / 100 == 2)
        response.props.insert(props);
}

DavResponse ReadResponse(QXmlStreamReader& xml)
{
    DavResponse response;
    while (xml.readNextStartElement()) {
        if (Is(xml, DavNs, u"href"))
            response.href = ReadText(xml);
        else if (Is(xml, DavNs, u"status"))
            response.status = StatusCode(ReadText(xml));
        else if (Is(xml, DavNs, u"propstat"))
            ReadPropstat(xml, response);
        else
            xml.skipCurrentElement();
    }
    return response;
}

} // namespace

// Null when the property was absent or came without a 2xx status. The pointer refers into props,
// so it holds only while the response lives and props is unchanged.
const PropValue* DavResponse::Prop(const char16_t* ns, const char16_t* name) const
{
    const auto found = props.constFind(Key(QStringView(ns), QStringView(name)));
    return found == props.cend() ? nullptr : &*found;
}

int StatusCode(const QString& line)
{
    // "HTTP/1.1 404 Not Found" gives 404 from its second word; a second word that is no number
    // gives 0.
    const QStringList words = line.simplified().split(u' ');
    return words.size() >= 2 ? words[1].toInt() : 0;
}

std::optional<Multistatus> ParseMultistatus(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    // No server sends a document type; its internal entities would let an answer of a few
    // hundred kilobytes expand into gigabytes of text (RFC 4918, section 20.6).
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement)
        if (xml.tokenType() == QXmlStreamReader::DTD)
            return std::nullopt;
    // An empty body ends here too, as the loop above then stops without a start element.
    if (xml.tokenType() != QXmlStreamReader::StartElement || !Is(xml, DavNs, u"multistatus"))
        return std::nullopt;
    Multistatus result;
    while (xml.readNextStartElement()) {
        if (Is(xml, DavNs, u"response"))
            result.responses << ReadResponse(xml);
        else if (Is(xml, DavNs, u"sync-token"))
            result.syncToken = ReadText(xml).toUtf8();
        else
            xml.skipCurrentElement();
    }
    // A parse error ends the loops just as a closing tag does, so without this check a truncated
    // answer would pass for a shorter list.
    if (xml.hasError())
        return std::nullopt;
    return result;
}

QByteArray XmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace dav
