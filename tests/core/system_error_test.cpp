/*
 * Checks that file-system failures reach callers as an Error of kind IoError whose message names
 * the file involved and ends in the German text for the system error number, never in the C
 * library's own text. It also checks that germanErrorText turns Qt's English error texts into the
 * same German texts and passes any text it does not know through unchanged.
 */
#include "database/file_format.h"
#include "database/value_writer.h"
#include "support/database_fixtures.h"
#include "support/error.h"
#include "support/scripted_prompt.h"
#include "support/system_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace lexora;
using namespace lexora::test;

TEST(SystemErrors, CommonFileErrorsEndInGermanAndNameTheFile)
{
    QTemporaryDir dir;
    NoProgress progress;
    ScriptedPrompt prompt;
    // A 256-character name part is longer than the 255-byte name limit of common Linux file
    // systems, so saving there fails with ENAMETOOLONG.
    const QString longName = dir.filePath(QString(256, QLatin1Char('x')) + QStringLiteral(".lxd"));
    const QString notAFolder = dir.filePath(QStringLiteral("keinOrdner"));
    // A plain file stands where a folder is expected, so any path through it fails with ENOTDIR.
    writeFileBytes(notAFolder, "x");

    struct Case {
        const char *what;
        std::function<void()> work;
        QString names;   // what the message must name
        int error;       // whose German text ends it
    };
    const Case cases[] = {
        {"open a missing file", [&] {
             Database db;
             LoadDatabase(db, dir.filePath(QStringLiteral("fehlt.lxd")), lpAll, prompt, progress);
         }, QStringLiteral("fehlt.lxd"), ENOENT},
        {"save under a name too long", [&] {
             Database db;
             SaveDatabase(db, longName, false, progress);
         }, QString(256, QLatin1Char('x')), ENAMETOOLONG},
        {"write to a full disk", [&] {
             // On Linux every write to /dev/full fails with ENOSPC. Unbuffered makes the failure
             // come from the writer's own writes, not from a later flush inside QFile.
             QFile full(QStringLiteral("/dev/full"));
             ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
             ValueWriter writer(full, full.fileName());
             writer.writeString(Text(100000, 'x'));
             writer.flush();
         }, QStringLiteral("/dev/full"), ENOSPC},
        {"save into a folder that is a file", [&] {
             Database db;
             SaveDatabase(db, notAFolder + QStringLiteral("/neu.lxd"), false, progress);
         }, QStringLiteral("keinOrdner"), ENOTDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty optional means the work threw no Error, which fails the case.
        const std::optional<Error> error = thrownError(c.work);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Error::Kind::IoError);
        const QString message = error->message();
        EXPECT_TRUE(message.contains(c.names)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(systemErrorText(c.error))) << message.toStdString();
        // The C library's text for the same number, in the process's locale, must not appear
        // anywhere in the message.
        EXPECT_FALSE(message.contains(QString::fromLocal8Bit(std::strerror(c.error))))
            << message.toStdString();
    }
}

TEST(SystemErrors, QtsEnglishTextsBecomeGermanAndOthersStay)
{
    EXPECT_EQ(germanErrorText(QStringLiteral("No such file or directory")), systemErrorText(ENOENT));
    EXPECT_EQ(germanErrorText(QStringLiteral("No space left on device")), systemErrorText(ENOSPC));
    EXPECT_EQ(germanErrorText(QStringLiteral("File name too long")), systemErrorText(ENAMETOOLONG));
    EXPECT_EQ(germanErrorText(QStringLiteral("Unknown error")), QStringLiteral("Unbekannter Fehler"));
    EXPECT_EQ(germanErrorText(QStringLiteral("Schon deutsch")), QStringLiteral("Schon deutsch"));
}
