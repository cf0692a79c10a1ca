// libFuzzer entry for the CardDAV client's reading of a server's multistatus answer: any
// bytes, as a hostile or broken server may send them, are read and every response is walked
// as the client walks it. A plain second reading of the same bytes must agree on whether the
// answer is well-formed and on how many responses it holds, so a reader that loses its place
// inside a response (and skips or invents the next ones) shows.

#include "sync/DavXml.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// The responses directly inside a DAV:multistatus root, read up to the root's end; -1 when
// the document is no multistatus, has a document type or is not well-formed up to there.
qsizetype CountResponses(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    qsizetype depth = 0;
    qsizetype count = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return -1;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const bool dav = xml.namespaceUri() == u"DAV:"_s;
            if (depth == 1 && !(dav && xml.name() == u"multistatus"_s))
                return -1;
            if (depth == 2 && dav && xml.name() == u"response"_s)
                ++count;
        } else if (token == QXmlStreamReader::EndElement && --depth == 0) {
            return count;
        }
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto parsed = dav::ParseMultistatus(bytes);
    const qsizetype expected = CountResponses(bytes);
    if (parsed.has_value() != (expected >= 0) || (parsed && parsed->responses.size() != expected))
        __builtin_trap(); // the parser lost its place, or took a broken answer

    if (!parsed)
        return 0;
    const QUrl book(u"https://dav.example.org/alice/book/"_s);
    for (const dav::DavResponse& response : parsed->responses) {
        (void)book.resolved(QUrl(response.href)).path(QUrl::FullyEncoded);
        for (const dav::PropValue& value : response.props) {
            (void)value.text.toUtf8();
            for (const QString& href : value.hrefs)
                (void)book.resolved(QUrl(href));
        }
        (void)response.Prop(dav::DavNs, u"getetag");
        (void)response.Prop(dav::CardDavNs, u"address-data");
    }
    return 0;
}
