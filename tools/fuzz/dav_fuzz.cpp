// libFuzzer entry for the CardDAV client's reading of a server's multistatus answer: any
// bytes, as a hostile or broken server may send them, are read and every response is walked
// as the client walks it. A plain second reading of the same bytes must agree on whether the
// answer is well-formed and on how many responses it holds, so a reader that loses its place
// inside a response (and skips or invents the next ones) shows. Every href in it also goes
// through the client's check that it stays inside the book: one it lets in must, read by
// Qt's own resolution with encoded dots taken as dots, name a card under the book's folder
// on the book's origin.

#include "sync/DavClient.h"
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

// Qt's reading of an href against the book, for comparison with the client's own check.
bool UnderBook(const QUrl& book, const QString& href)
{
    const QUrl url = book.resolved(QUrl(href));
    if (url.scheme() != book.scheme() || url.host() != book.host() || url.port() != book.port())
        return false;
    QString path = url.path(QUrl::FullyEncoded);
    path.replace(u"%2e"_s, u"."_s, Qt::CaseInsensitive);
    const QString normal =
        QUrl::fromPercentEncoding(book.resolved(QUrl(path)).path(QUrl::FullyEncoded).toUtf8());
    const QString folder = book.path();
    return normal.startsWith(folder) && normal.size() > folder.size() && !normal.contains(u'\\');
}

void CheckHref(const QUrl& book, const QString& href)
{
    if (dav::Client::InBook(book, href) && !UnderBook(book, href))
        __builtin_trap(); // the client would write outside the book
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
        CheckHref(book, response.href);
        for (const dav::PropValue& value : response.props) {
            (void)value.text.toUtf8();
            for (const QString& href : value.hrefs) {
                (void)book.resolved(QUrl(href));
                CheckHref(book, href);
            }
        }
        (void)response.Prop(dav::DavNs, u"getetag");
        (void)response.Prop(dav::CardDavNs, u"address-data");
    }
    return 0;
}
