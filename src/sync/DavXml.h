#pragma once

// The WebDAV multistatus answer (RFC 4918) as the CardDAV client reads it: per response its
// href, its own status (a removed member of a sync-collection answer) and the properties
// that came back with status 200.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dav {

inline constexpr char16_t DavNs[] = u"DAV:";
inline constexpr char16_t CardDavNs[] = u"urn:ietf:params:xml:ns:carddav";
inline constexpr char16_t CalendarServerNs[] = u"http://calendarserver.org/ns/";

struct PropValue final {
    QString text;         // all character data inside, trimmed
    QStringList hrefs;    // DAV:href elements inside
    QStringList children; // "namespace|name" of the direct children
    QStringList reports;  // "namespace|name" of supported-report-set's reports
};

struct DavResponse final {
    QString href;
    int status = 0;                  // the response's own status, 0 when it has none
    QHash<QString, PropValue> props; // by "namespace|name"

    const PropValue* Prop(const char16_t* ns, const char16_t* name) const;
};

struct Multistatus final {
    QList<DavResponse> responses;
    QByteArray syncToken;
};

// The status code of an "HTTP/1.1 200 OK" line; 0 when there is none.
int StatusCode(const QString& line);
// Nothing when the text is no well-formed multistatus document, or has a document type.
std::optional<Multistatus> ParseMultistatus(const QByteArray& xml);

// XML text with &, < and > escaped, for request bodies.
QByteArray XmlEscaped(const QString& text);

} // namespace dav
