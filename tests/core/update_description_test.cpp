/*
 * Tests the update check's pure helpers: reading one program's section from an INI-style
 * description, with fixed defaults and a cap on the news text; deciding whether an update is
 * available from the description date and the program file's date; filtering news into a change
 * list; and turning the update server setting into the URLs of the description and the archive. A
 * fixed "today" keeps every expected default independent of the clock.
 */
#include "update/update_description.h"
#include "update/update_server.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace lexora;

namespace {

DateTime day(int y, int m, int d)
{
    // DateTime counts days from 30 Dec 1899, with the time of day as a fraction, so day(1899, 12,
    // 31) is 1.0 and noon adds 0.5.
    return DateTime(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

const DateTime kToday = day(2024, 5, 20);

TEST(UpdateDescription, ReadsTheProgramsSection)
{
    // The section name matches regardless of case ("[lexora]" for "Lexora"), keys may be lower
    // case with spaces around "=", and CRLF line ends are accepted. The earlier "[Other]" section
    // is ignored despite its later date. News items are split on commas or spaces outside quotes,
    // and a doubled quote inside quotes gives one quote, as the third item shows.
    const UpdateDescription d = readUpdateDescription(
        "[Other]\nDate=01.01.2030\nFile=other.zip\n\n"
        "[lexora]\r\ndate = 1.6.2005\r\nFile=LX-1.2.zip\r\n"
        "News=\"01.06.2005: Suche schneller\",15.03.2005:Kleinigkeiten \"20.05.2005: \"\"B\"\"\"\r\n",
        QStringLiteral("Lexora"), kToday);
    EXPECT_TRUE(d.sectionFound);
    EXPECT_EQ(d.date, day(2005, 6, 1));
    EXPECT_EQ(d.file, QStringLiteral("LX-1.2.zip"));
    EXPECT_EQ(d.news, (QStringList{QStringLiteral("01.06.2005: Suche schneller"),
                                   QStringLiteral("15.03.2005:Kleinigkeiten"),
                                   QStringLiteral("20.05.2005: \"B\"")}));
}

TEST(UpdateDescription, MissingValuesTakeTheirDefaults)
{
    // Whenever nothing usable is found, the date falls back to today and the news to the single
    // entry "keine Angaben gefunden". Only DD.MM.YYYY dates that exist count. Bytes are read as
    // Windows-1252 unless a UTF-8 byte order mark comes first.
    const struct {
        const char *name;
        QByteArray ini;
        bool section;
        DateTime date;
        QStringList news;
    } cases[] = {
        {"no section", "[Andere]\nDate=01.01.2030\n", false, kToday, {QStringLiteral("keine Angaben gefunden")}},
        {"empty section", "[Lexora]\n", true, kToday, {QStringLiteral("keine Angaben gefunden")}},
        {"unreadable date", "[Lexora]\nDate=2005-06-01\n", true, kToday, {QStringLiteral("keine Angaben gefunden")}},
        {"impossible date", "[Lexora]\nDate=31.02.2005\n", true, kToday, {QStringLiteral("keine Angaben gefunden")}},
        {"Windows-1252 text", "[Lexora]\nDate=02.01.2024\nNews=\"02.01.2024: \xC4nderung f\xFCr \xDF\"\n", true,
         day(2024, 1, 2), {QStringLiteral("02.01.2024: Änderung für ß")}},
        {"UTF-8 text with byte order mark", "\xEF\xBB\xBF[Lexora]\nNews=\"02.01.2024: Änderung\"\n", true, kToday,
         {QStringLiteral("02.01.2024: Änderung")}},
    };
    for (const auto &c : cases) {
        const UpdateDescription d = readUpdateDescription(c.ini, QStringLiteral("Lexora"), kToday);
        EXPECT_EQ(d.sectionFound, c.section) << c.name;
        EXPECT_EQ(d.date, c.date) << c.name;
        EXPECT_EQ(d.news, c.news) << c.name;
    }
}

TEST(UpdateDescription, AVeryLongNewsTextIsCut)
{
    // 1 MiB of news in one entry, and many short entries: both end at the limit with "…".
    const QByteArray one = "[Lexora]\nNews=\"01.06.2005: " + QByteArray(1 << 20, 'x') + "\"\n";
    // 100000 quoted entries of about 24 bytes each give about 2.4 MB, far beyond the limit, so the
    // cut must also happen across entry boundaries.
    QByteArray many = "[Lexora]\nNews=";
    for (int i = 0; i < 100000; ++i)
        many += "\"01.06.2005: Punkt " + QByteArray::number(i) + "\",";
    many += "\n";
    for (const QByteArray &ini : {one, many}) {
        const UpdateDescription d = readUpdateDescription(ini, QStringLiteral("Lexora"), kToday);
        ASSERT_FALSE(d.news.isEmpty());
        // The +1 leaves room for the "…" appended after the cut.
        EXPECT_LE(d.news.join(QString()).size(), MaxNewsLength + 1);
        EXPECT_TRUE(d.news.last().endsWith(u'…')) << d.news.last().right(20).toStdString();
        EXPECT_TRUE(d.news.first().contains(QStringLiteral("01.06.2005: "))) << d.news.first().left(20).toStdString();
    }
    // A text at the limit stays whole.
    const UpdateDescription whole = readUpdateDescription(
        "[Lexora]\nNews=" + QByteArray(MaxNewsLength, 'y') + "\n", QStringLiteral("Lexora"), kToday);
    // Exactly MaxNewsLength characters are kept whole, with no "…".
    EXPECT_EQ(whole.news, QStringList{QString(MaxNewsLength, u'y')});
}

TEST(UpdateDescription, AvailableWhenNotOlderThanTheProgramByFullDateValue)
{
    // The description date is compared with the program file's full date value, time of day
    // included: equal values count as available, so a program written at 00:00 on the
    // description's day still gets the update, but one written at noon that day does not.
    UpdateDescription d;
    d.sectionFound = true;
    d.file = QStringLiteral("LX.zip");
    d.date = day(2005, 3, 15);
    const struct {
        const char *name;
        DateTime program;
        bool available;
    } cases[] = {
        {"program a day older", day(2005, 3, 14) + 0.5, true},
        {"program file of the same day at 00:00", day(2005, 3, 15), true},
        {"program file written at noon of the same day", day(2005, 3, 15) + 0.5, false},
        {"program a day newer", day(2005, 3, 16), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(updateAvailable(d, c.program), c.available) << c.name;

    // Without an archive name, or without the section, no update is offered, whatever the dates.
    UpdateDescription noFile = d;
    noFile.file.clear();
    EXPECT_FALSE(updateAvailable(noFile, day(2000, 1, 1))) << "an update without archive";
    UpdateDescription noSection = d;
    noSection.sectionFound = false;
    EXPECT_FALSE(updateAvailable(noSection, day(2000, 1, 1)));
}

TEST(ChangeList, ListsEntriesNotFromADayBeforeTheProgram)
{
    // Program at 18:00 on 15 Mar 2005. Entries are compared by whole day, unlike updateAvailable,
    // so a same-day entry is kept and one from the day before is dropped. Each kept entry becomes
    // "- " plus the entry plus a newline.
    const DateTime program = day(2005, 3, 15) + 0.75;
    EXPECT_EQ(changeList({QStringLiteral("01.01.2004: A"), QStringLiteral("01.06.2005: B")}, program),
              QStringLiteral("- 01.06.2005: B\n"));
    EXPECT_EQ(changeList({QStringLiteral("15.03.2005: same day"), QStringLiteral("14.03.2005: day before")},
                         program),
              QStringLiteral("- 15.03.2005: same day\n"));
    // Entries without a readable date tell something and are kept.
    EXPECT_EQ(changeList({QStringLiteral("keine Angaben gefunden"), QStringLiteral("Mai 2005: C"),
                          QString()},
                         program),
              QStringLiteral("- keine Angaben gefunden\n- Mai 2005: C\n- \n"));
    EXPECT_EQ(changeList({}, program), QString());
}

// Accepted: a bare host or host:port with surrounding spaces trimmed, http or https in any case,
// and a bracketed IPv6 address. https is the default, and the description always lies at
// /Updates.ini. Refused: an empty setting, other schemes, user info, a path, a query, a missing
// host and a port above 65535.
TEST(UpdateServer, NamesHostPortAndScheme)
{
    const struct {
        const char *setting;
        const char *description; // empty: refused
    } cases[] = {
        {"updates.example.org", "https://updates.example.org/Updates.ini"},
        {"  127.0.0.1:8080 ", "https://127.0.0.1:8080/Updates.ini"},
        {"http://updates.example.org:81/", "http://updates.example.org:81/Updates.ini"},
        {"HTTPS://updates.example.org", "https://updates.example.org/Updates.ini"},
        {"https://[::1]:8443", "https://[::1]:8443/Updates.ini"},
        {"", ""},
        {"ftp://updates.example.org", ""},
        {"file:///etc", ""},
        {"http://user:pw@updates.example.org", ""},
        {"updates.example.org/sub", ""},
        {"updates.example.org?x=1", ""},
        {"http://", ""},
        {"updates.example.org:99999", ""},
    };
    for (const auto &c : cases) {
        const std::optional<QUrl> server = updateServerUrl(QString::fromUtf8(c.setting));
        // An empty expected description marks a setting that must be refused.
        if (*c.description == '\0') {
            // The streamed text is built only when the expectation fails, that is when server
            // holds a value, so the dereference happens only then.
            EXPECT_FALSE(server) << c.setting << " gave " << server->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(server) << c.setting;
        EXPECT_EQ(descriptionUrl(*server).toString(), QString::fromUtf8(c.description)) << c.setting;
        EXPECT_EQ(isPlainHttp(*server), QString::fromUtf8(c.description).startsWith(QStringLiteral("http:")))
            << c.setting;
    }
}

TEST(UpdateServer, ArchiveNameIsOnePathSegment)
{
    const QUrl server = *updateServerUrl(QStringLiteral("http://127.0.0.1:8080"));
    // The archive lies under /Updates/, and its name is percent-encoded as a single path segment:
    // "/", "?" and "#" are escaped, so a name cannot climb out of the folder or add a query or
    // fragment.
    EXPECT_EQ(archiveUrl(server, QStringLiteral("LX 1.2.zip")).toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:8080/Updates/LX%201.2.zip"));
    EXPECT_EQ(archiveUrl(server, QStringLiteral("../secret?x#y")).toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:8080/Updates/..%2Fsecret%3Fx%23y"));
}

} // namespace
