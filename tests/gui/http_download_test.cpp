/*
 * Runs HttpDownload against local TestHttpServer instances that serve scripted responses, and
 * checks the outcome, the error text and the bytes written to the sink. The helper fetch builds a
 * new network manager, download and in-memory buffer for each request. It then waits for the
 * finished signal and collects what came of it. The tests cover status codes, missing or broken
 * lengths, the size limit, redirects, the read time-out, a minimum pace, an unreachable port and
 * cancelling.
 */
#include "update/http_download.h"

#include "support/gui_http_server.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace lexora;
using lexora::test::TestHttpServer;

namespace {

using Outcome = HttpDownload::Outcome;

// outcome stays empty until finished fires, which is what fetch waits for. received holds the
// buffer's contents afterwards.
struct Result {
    std::optional<Outcome> outcome;
    QString errorText;
    QByteArray received;
};

// The time-out defaults to the class's own read time-out and the pace to a default DownloadPace.
// fetch waits at most 15 seconds, so a download that never reports fails the expectation instead
// of blocking the test.
Result fetch(const QUrl &url, qint64 maxBytes, int timeoutMsecs = HttpDownload::kReadTimeoutMsecs,
             DownloadPace pace = {})
{
    QNetworkAccessManager network;
    HttpDownload download(network, timeoutMsecs, pace);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    Result result;
    // Connected before start, so an outcome reported at any point after starting is caught.
    QObject::connect(&download, &HttpDownload::finished, [&](Outcome o) { result.outcome = o; });
    download.start(url, &sink, maxBytes);
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.outcome.has_value(); }, 15000)) << url.toString().toStdString();
    // The error text and the buffer are read only after the outcome has arrived, or after the wait
    // has given up.
    result.errorText = download.errorText();
    result.received = sink.data();
    return result;
}

QUrl at(const TestHttpServer &server, const char *path)
{
    return QUrl(QStringLiteral("http://") + server.address() + QString::fromUtf8(path));
}

TEST(HttpDownload, AnswersOfTheServer)
{
    const QByteArray body(5000, 'z');
    TestHttpServer server;
    // noLength sends the body without announcing its length. cut stops after 1000 of its 5000
    // bytes. cutSlowly sends 1000-byte pieces 20 ms apart and stops after 3000 bytes.
    TestHttpServer::Response noLength{body};
    noLength.announceLength = false;
    TestHttpServer::Response cut{body};
    cut.cutAfter = 1000;
    TestHttpServer::Response cutSlowly{body};
    cutSlowly.cutAfter = 3000;
    cutSlowly.chunkBytes = 1000;
    cutSlowly.chunkDelayMsecs = 20;
    TestHttpServer::Response bigNoLength{QByteArray(300, 'b')};
    bigNoLength.announceLength = false;
    TestHttpServer::Response sameServer{{}, 302};
    sameServer.extraHeaders = "Location: /ok\r\n";
    TestHttpServer other;
    TestHttpServer::Response otherServer{{}, 302};
    otherServer.extraHeaders = "Location: http://" + other.address().toUtf8() + "/ok\r\n";
    other.serve(QStringLiteral("/ok"), {"elsewhere"});
    server.serve(QStringLiteral("/ok"), {body});
    server.serve(QStringLiteral("/empty"), {{}});
    server.serve(QStringLiteral("/no-length"), noLength);
    server.serve(QStringLiteral("/cut"), cut);
    server.serve(QStringLiteral("/cut-slowly"), cutSlowly);
    server.serve(QStringLiteral("/error"), {"kaputt", 500});
    server.serve(QStringLiteral("/big"), {QByteArray(300, 'b')});
    server.serve(QStringLiteral("/big-no-length"), bigNoLength);
    server.serve(QStringLiteral("/redirect-here"), sameServer);
    server.serve(QStringLiteral("/redirect-away"), otherServer);

    // Each case gives a path, the byte limit passed to start, the expected outcome, part of the
    // expected error and the bytes expected in the sink.
    const struct {
        const char *path;
        qint64 maxBytes;
        Outcome outcome;
        const char *error; // part of the error text
        qint64 bytes;      // written into the sink; -1: not checked
    } cases[] = {
        {"/ok", 5000, Outcome::Complete, "", 5000},
        {"/empty", 10, Outcome::Complete, "", 0},
        {"/no-length", 5000, Outcome::Complete, "", 5000},
        {"/missing", 5000, Outcome::Failed, "Der Server meldet den Fehler 404.", 0},
        {"/error", 5000, Outcome::Failed, "Der Server meldet den Fehler 500.", 0},
        {"/cut", 5000, Outcome::Failed, "vorzeitig beendet", -1},
        {"/cut-slowly", 5000, Outcome::Failed, "vorzeitig beendet", -1},
        {"/big", 299, Outcome::Failed, "zu groß", 0},
        {"/big", 300, Outcome::Complete, "", 300},
        {"/big-no-length", 100, Outcome::Failed, "zu groß", -1},
        {"/redirect-here", 5000, Outcome::Complete, "", 5000},
        {"/redirect-away", 5000, Outcome::Failed, "andere Adresse", 0},
    };
    for (const auto &c : cases) {
        const Result r = fetch(at(server, c.path), c.maxBytes);
        EXPECT_EQ(r.outcome, c.outcome) << c.path;
        EXPECT_TRUE(r.errorText.contains(QString::fromUtf8(c.error))) << c.path << ": " << r.errorText.toStdString();
        EXPECT_TRUE(*c.error != '\0' || r.errorText.isEmpty()) << c.path;
        if (c.bytes >= 0) {
            EXPECT_EQ(r.received.size(), c.bytes) << c.path;
        }
        // For every case, including failures, the sink never holds more than the byte limit.
        EXPECT_LE(r.received.size(), c.maxBytes) << c.path;
    }
    EXPECT_EQ(other.requests(QStringLiteral("/ok")), 0) << "no request reached the other server";
}

TEST(HttpDownload, GivesUpWhenNothingArrivesForTheReadTimeOut)
{
    TestHttpServer server;
    TestHttpServer::Response silent;
    silent.silent = true;
    server.serve(QStringLiteral("/silent"), silent);
    // With a read time-out of 300 ms, a server that sends nothing fails with the no-answer text.
    const Result r = fetch(at(server, "/silent"), 100, 300);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.errorText, QStringLiteral("Der Server antwortet nicht mehr."));

    // A slow answer whose pieces come within the time-out is no failure.
    TestHttpServer::Response slow{QByteArray(1000, 's')};
    slow.chunkBytes = 100;
    // 100-byte pieces every 100 ms: each gap is within 300 ms, so the whole 1000 bytes, taking
    // about a second, still complete.
    slow.chunkDelayMsecs = 100;
    server.serve(QStringLiteral("/slow"), slow);
    EXPECT_EQ(fetch(at(server, "/slow"), 1000, 300).outcome, Outcome::Complete);
}

TEST(HttpDownload, GivesUpOnAServerThatSendsTooSlowly)
{
    // Each piece comes well within the read time-out, but the whole falls behind the pace.
    TestHttpServer server;
    TestHttpServer::Response trickle{QByteArray(1000, 't')};
    // 10 bytes every 50 ms is about 200 bytes a second, so 1000 bytes would take about five
    // seconds. The download is cut off before then, with fewer than 1000 bytes received.
    trickle.chunkBytes = 10;
    trickle.chunkDelayMsecs = 50;
    server.serve(QStringLiteral("/trickle"), trickle);
    const DownloadPace pace{300, 2000};
    const Result r = fetch(at(server, "/trickle"), 1000, 5000, pace);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.errorText, QStringLiteral("Der Server sendet zu langsam; die Übertragung wurde abgebrochen."));
    EXPECT_LT(r.received.size(), 1000);

    // Fast enough for the same pace.
    TestHttpServer::Response brisk{QByteArray(1000, 'b')};
    brisk.chunkBytes = 250;
    // 250-byte pieces 20 ms apart deliver the 1000 bytes in four pieces, which stays within the
    // same pace.
    brisk.chunkDelayMsecs = 20;
    server.serve(QStringLiteral("/brisk"), brisk);
    EXPECT_EQ(fetch(at(server, "/brisk"), 1000, 5000, pace).outcome, Outcome::Complete);
}

TEST(HttpDownload, NoServerAtTheAddress)
{
    // The port belongs to a server destroyed at the end of the block, so nothing listens there
    // when fetch connects.
    quint16 freePort = 0;
    {
        TestHttpServer gone;
        freePort = gone.port();
    }
    const Result r = fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/Updates.ini").arg(freePort)), 100);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.errorText, QStringLiteral("Der Server ist nicht erreichbar."));
}

TEST(HttpDownload, CancelEndsTheTransferAtOnce)
{
    TestHttpServer server;
    TestHttpServer::Response slow{QByteArray(100000, 's')};
    slow.chunkBytes = 1000;
    slow.chunkDelayMsecs = 20;
    server.serve(QStringLiteral("/slow"), slow);

    QNetworkAccessManager network;
    HttpDownload download(network);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QSignalSpy finished(&download, &HttpDownload::finished);
    QSignalSpy progress(&download, &HttpDownload::progress);
    download.start(at(server, "/slow"), &sink, 200000);
    // Waits for at least two progress signals. The second argument of the latest one is the total,
    // here the 100000 bytes the server announced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.size() >= 2; }, 10000));
    EXPECT_EQ(progress.last().at(1).toLongLong(), 100000) << "the announced size";
    download.cancel();
    // cancel reports at once: finished has fired exactly once, with Cancelled, before control
    // returns. After waiting 100 ms there is still no second signal, and less than the whole body
    // was written.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().value<Outcome>(), Outcome::Cancelled);
    EXPECT_FALSE(download.running());
    QTest::qWait(100);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_LT(sink.data().size(), 100000);
}

} // namespace
