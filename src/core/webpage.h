#pragma once
// The published page of a file: the server gives its address, and the desktop's browser opens
// it. Only web pages open, so that an address can never start a local program or open a file
// through the desktop's handlers.
#include <QString>

#include <optional>

namespace core {

// The address to hand to the browser, or nullopt ("打开失败！"). An http or https address with
// a host opens as it is; one that starts with a host name and has no scheme
// ("www.school.cn/news/1.html") opens as http, as a browser would take it. Spaces are
// percent-encoded. Every other scheme, a bare path, and anything starting with "-" is refused.
std::optional<QString> webPageAddress(const QString &address);

} // namespace core
