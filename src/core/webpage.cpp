#include "core/webpage.h"

#include <QRegularExpression>
#include <QUrl>

namespace core {

namespace {
bool isWebScheme(const QString &scheme)
{
    const QString s = scheme.toLower();
    return s == QStringLiteral("http") || s == QStringLiteral("https");
}

// A host name (dotted labels of letters, digits and hyphens, at least two labels, no label
// starting or ending with a hyphen) or a dotted IPv4 address, an optional port, then the end or
// the start of the path, query or fragment.
bool startsWithHostName(const QString &address)
{
    static const QRegularExpression host(QStringLiteral(
        "^(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?::[0-9]{1,5})?(?:[/?#]|$)"));
    return host.match(address).hasMatch();
}
} // namespace

std::optional<QString> webPageAddress(const QString &address)
{
    QString text = address.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char('-')))
        return std::nullopt;
    text.replace(QLatin1Char(' '), QStringLiteral("%20"));
    QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && isWebScheme(url.scheme()) && !url.host().isEmpty())
        return text;
    // "school.cn:8080/p" parses with "school.cn" as its scheme: a host is looked for first.
    if (!startsWithHostName(text))
        return std::nullopt;
    text.prepend(QStringLiteral("http://"));
    url = QUrl(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace core
