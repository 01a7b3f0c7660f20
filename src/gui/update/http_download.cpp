/*
 * Fetches one HTTP body and writes it into a caller's QIODevice as it arrives, guarded by a byte
 * bound, a single-shot read time-out and a periodic pace check. start() builds the request and
 * starts both timers. On its first call, readBody() checks the status and the announced length;
 * after that it stores each chunk. replyFinished() drains what is left and compares the lengths.
 * Every outcome passes through end(), which stops the timers, detaches and disposes of the reply,
 * and clears m_reply before emitting finished.
 */
#include "update/http_download.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace lexora {

namespace {

constexpr int kMaxRedirects = 5;

// Errors not grouped here fall back on the status. For example, ContentNotFoundError with status
// 404 gives "Der Server meldet den Fehler 404." Status 0, which toInt() yields when no status
// arrived, gives the generic message.
QString failureText(QNetworkReply::NetworkError error, int status)
{
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Der Server hat die Verbindung vorzeitig beendet.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Die sichere Verbindung zum Server konnte nicht aufgebaut werden.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Der Server leitet die Anfrage an eine andere Adresse um.");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Der Server ist nicht erreichbar.");
    default:
        if (status != 0)
            return QStringLiteral("Der Server meldet den Fehler %1.").arg(status);
        return QStringLiteral("Die Übertragung ist fehlgeschlagen.");
    }
}

} // namespace

HttpDownload::HttpDownload(QNetworkAccessManager &network, int readTimeoutMsecs,
                           DownloadPace pace, QObject *parent)
    : QObject(parent), m_network(network), m_pace(pace)
{
    // Single-shot, and restarted by start() and by every stored chunk, so it fires only after
    // readTimeoutMsecs pass without data.
    m_readTimer.setSingleShot(true);
    m_readTimer.setInterval(readTimeoutMsecs);
    connect(&m_readTimer, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("Der Server antwortet nicht mehr.")); });
    // Checked a few times a second: the pace needs no finer measure.
    m_paceTimer.setInterval(std::clamp<qint64>(m_pace.graceMsecs / 4, 10, 250));
    connect(&m_paceTimer, &QTimer::timeout, this, [this] {
        if (downloadTooSlow(m_received, m_sinceStart.elapsed(), m_pace))
            fail(QStringLiteral("Der Server sendet zu langsam; die Übertragung wurde abgebrochen."));
    });
}

HttpDownload::~HttpDownload()
{
    // Disconnecting first keeps abort()'s finished signal from reaching replyFinished() on an
    // object being destroyed; this class emits no finished signal here.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

bool HttpDownload::networkMayBeUp()
{
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr;
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void HttpDownload::start(const QUrl &url, QIODevice *sink, qint64 maxBytes)
{
    // One transfer at a time: a new start needs the previous one ended. The sink is only written,
    // not owned, and must stay usable until finished.
    Q_ASSERT(!m_reply);
    m_sink = sink;
    m_maxBytes = maxBytes;
    m_received = 0;
    m_total = 0;
    m_headerSeen = false;
    m_errorText.clear();

    QNetworkRequest request(url);
    // No cookies are sent or stored, and the cache is neither read nor written, so each request
    // reaches the server.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownload::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownload::replyFinished);
    m_readTimer.start();
    m_sinceStart.start();
    m_paceTimer.start();
}

void HttpDownload::cancel()
{
    if (m_reply)
        end(Outcome::Cancelled);
}

void HttpDownload::readBody()
{
    if (!m_headerSeen) {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200)
            return fail(failureText(QNetworkReply::ProtocolFailure, status));
        // A missing Content-Length reads as 0 and a negative one is clamped to 0; an m_total of 0
        // means the size is unknown and is never checked against.
        m_total =
            std::max<qint64>(0, m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        if (m_total > m_maxBytes)
            return fail(QStringLiteral("Die Datei auf dem Server ist zu groß."));
        m_headerSeen = true;
        Q_EMIT started(m_total);
        // A slot on started() may have called cancel(), which cleared m_reply.
        if (!m_reply)
            return;
    }
    // One byte beyond the bound is enough to know it is exceeded.
    const QByteArray data =
        m_reply->read(std::min(m_reply->bytesAvailable(), m_maxBytes - m_received + 1));
    // Example with maxBytes 1000: after 990 bytes, with 50 available, min(50, 11) reads 11,
    // m_received becomes 1001 and the transfer fails. A body of exactly 1000 bytes passes.
    m_received += data.size();
    if (m_received > m_maxBytes)
        return fail(QStringLiteral("Die Datei auf dem Server ist zu groß."));
    if (m_sink->write(data) != data.size())
        return fail(QStringLiteral("Die heruntergeladene Datei konnte nicht gespeichert werden: %1")
                        .arg(m_sink->errorString()));
    m_readTimer.start();
    Q_EMIT progress(m_received, m_total);
}

void HttpDownload::replyFinished()
{
    if (m_reply->error() != QNetworkReply::NoError) {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return fail(failureText(m_reply->error(), status));
    }
    // finished can come without any readyRead, as for an empty body, or with bytes still unread.
    // readBody() then checks the status and may fail, which clears m_reply.
    if (!m_headerSeen || m_reply->bytesAvailable() > 0) {
        readBody();
        if (!m_reply)
            return;
    }
    // Only an announced length is checked; fewer bytes than announced count as an early close by
    // the server.
    if (m_total > 0 && m_received != m_total)
        return fail(failureText(QNetworkReply::RemoteHostClosedError, 0));
    end(Outcome::Complete);
}

void HttpDownload::fail(const QString &text)
{
    m_errorText = text;
    end(Outcome::Failed);
}

void HttpDownload::end(Outcome outcome)
{
    m_readTimer.stop();
    m_paceTimer.stop();
    QNetworkReply *reply = m_reply;
    // Cleared before the signal, so running() is false and a slot on finished may call start()
    // again.
    m_reply = nullptr;
    reply->disconnect(this);
    // A reply that has failed already must not be told to fail again.
    if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    reply->deleteLater();
    Q_EMIT finished(outcome);
}

} // namespace lexora
