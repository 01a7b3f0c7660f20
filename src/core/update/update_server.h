#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace lexora {

// The update server named by "UpdateServer": "host[:port]" and "https://host[:port]" are
// reached over TLS, "http://host[:port]" over plain HTTP. Nothing for an empty value or one that
// names anything else (another scheme, a path, a user).
std::optional<QUrl> updateServerUrl(const QString &setting);

// Whether the server is reached without TLS, where anyone on the way can read and change what
// it sends.
bool isPlainHttp(const QUrl &server);

// The description file at the server's root: "/Updates.ini".
QUrl descriptionUrl(const QUrl &server);

// The archive "/Updates/" + file; file is one name, its characters percent-encoded as needed.
QUrl archiveUrl(const QUrl &server, const QString &file);

} // namespace lexora
