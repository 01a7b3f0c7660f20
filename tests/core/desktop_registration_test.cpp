/*
 * Tests how the program announces itself to the desktop: TQZSetup, given a program path, writes a
 * desktop entry, an icon and a MIME package below XDG_DATA_HOME, and uninstall asks through a
 * UserPrompt before removing what it wrote. The fixture points XDG_DATA_HOME and XDG_CONFIG_HOME
 * into a temporary folder, so no test touches the real user folders. Where installed desktop tools
 * are available, they check that the entry is valid and that database files map to the program. A
 * program whose prefix already holds an installed desktop entry registers nothing and leaves
 * uninstalling to the package manager.
 */
#include "setup/desktop_registration.h"

#include "support/error.h"

#include "support/database_fixtures.h"
#include "support/scoped_env.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;
using lexora::test::readFileBytes;
using lexora::test::ScopedEnv;
using lexora::test::ScriptedPrompt;
using lexora::test::writeFileBytes;

namespace {

// Members are initialized in the order declared: the folder first, then the environment variables
// that point into it, then the program path and the setup. The setup is therefore built with the
// variables already set, and on teardown the variables are restored before the folder is removed.
class DesktopRegistration : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Runs a desktop tool as a desktop session would, with the temporary folders as the user's.
    QString runTool(const QString &tool, const QStringList &arguments, int *exitCode = nullptr)
    {
        // The desktop session variables are removed and D-Bus is disabled, so the tools read only
        // the temporary folders and cannot reach a running session.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        process.setProcessEnvironment(env);
        // Merging the two output channels lets anything the tool writes to stderr count as output.
        // The tool gets 30 seconds to finish, and its output is returned trimmed.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, arguments);
        EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
        if (exitCode)
            *exitCode = process.exitCode();
        return QString::fromUtf8(process.readAll()).trimmed();
    }

    QTemporaryDir m_dir;
    ScopedEnv m_data{"XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data"))};
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config"))};
    const QString m_program = m_dir.filePath(QStringLiteral("Meine Programme/lexora"));
    TQZSetup m_setup{m_program};
};

// A plain path is written as it is. Spaces or non-ASCII characters cause quoting, and inside the
// quotes $, " and backslash get a backslash. A percent sign is doubled even without quotes, so
// that it is not read as a field code, and an empty argument becomes "".
TEST(DesktopExecArgument, QuotesAndEscapesWhatTheDesktopWouldReadOtherwise)
{
    const struct {
        const char *argument;
        const char *written;
    } cases[] = {
        {"/usr/bin/lexora", "/usr/bin/lexora"},
        {"/opt/Meine Programme/lexora", "\"/opt/Meine Programme/lexora\""},
        {"/opt/a$b/lexora", "\"/opt/a\\$b/lexora\""},
        {"/opt/\"x\"/lexora", "\"/opt/\\\"x\\\"/lexora\""},
        {"/opt/back\\slash", "\"/opt/back\\\\slash\""},
        {"/opt/100%/lexora", "/opt/100%%/lexora"}, // no field code
        {"/opt/ä ö/lexora", "\"/opt/ä ö/lexora\""},
        {"", "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(desktopExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.written))
            << c.argument;
}

// The match is case-sensitive, needs the slash and counts only in first place; any arguments after
// it do not matter.
TEST_F(DesktopRegistration, OnlyTheExactFirstArgumentUninstalls)
{
    const struct {
        QStringList arguments;
        bool uninstalls;
    } cases[] = {
        {{QStringLiteral("/uninstall")}, true},
        {{QStringLiteral("/uninstall"), QStringLiteral("x.lxd")}, true},
        {{}, false},
        {{QStringLiteral("/Uninstall")}, false},
        {{QStringLiteral("uninstall")}, false},
        {{QStringLiteral("x.lxd"), QStringLiteral("/uninstall")}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m_setup.isUninstallCall(c.arguments), c.uninstalls) << c.arguments.join(u' ').toStdString();
}

TEST_F(DesktopRegistration, WritesEntryIconAndMimeTypeBelowTheDataFolder)
{
    m_setup.registerProgram();
    EXPECT_EQ(m_setup.desktopEntryFile(), path(QStringLiteral("data/applications/lexora.desktop")));
    EXPECT_EQ(m_setup.iconFile(), path(QStringLiteral("data/icons/hicolor/scalable/apps/lexora.svg")));
    EXPECT_EQ(m_setup.mimePackageFile(), path(QStringLiteral("data/mime/packages/lexora.xml")));

    const QString entry = QString::fromUtf8(readFileBytes(m_setup.desktopEntryFile()));
    // The program path contains a space, so the entry must quote it in both Exec lines.
    const QString program = QStringLiteral("\"") + m_program + u'"';
    // Each expected line must appear as a whole line of the entry, not just as part of one.
    for (const QString &line : {QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                                QStringLiteral("Name=Lexora"), QStringLiteral("Icon=lexora"),
                                QStringLiteral("Exec=") + program + QStringLiteral(" %f"),
                                QStringLiteral("MimeType=application/x-lexora-database;"),
                                QStringLiteral("X-QZ-DisplayVersion=1.1.0.0"),
                                QStringLiteral("X-QZ-Publisher=QZ-Software"),
                                QStringLiteral("Actions=Uninstall;"),
                                QStringLiteral("[Desktop Action Uninstall]"),
                                QStringLiteral("Exec=") + program + QStringLiteral(" /uninstall")})
        EXPECT_TRUE(entry.split(u'\n').contains(line)) << line.toStdString() << "\n" << entry.toStdString();
    // The Comment key must be present; its text is not checked.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nComment=")));

    // The icon must be a byte-for-byte copy of the one in the source tree.
    EXPECT_EQ(readFileBytes(m_setup.iconFile()),
              readFileBytes(QStringLiteral(LEXORA_SOURCE_DIR "/resources/lexora.svg")));
    const QString mime = QString::fromUtf8(readFileBytes(m_setup.mimePackageFile()));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.lxd\"/>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<comment xml:lang=\"de\">Lexora-Datenbank</comment>")));

    // The next start with another version brings the entry up to date.
    TQZSetup newer(m_program);
    newer.DisplayVersion = QStringLiteral("1.2.0.0");
    newer.registerProgram();
    EXPECT_TRUE(QString::fromUtf8(readFileBytes(m_setup.desktopEntryFile()))
                    .contains(QStringLiteral("\nX-QZ-DisplayVersion=1.2.0.0\n")));
}

TEST_F(DesktopRegistration, DesktopToolsAcceptTheEntryAndKnowTheDatabaseType)
{
    m_setup.registerProgram();

    // Skipped if the validator is missing; the installed-entry test below asserts instead.
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validate.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    int exitCode = -1;
    const QString complaints = runTool(validate, {m_setup.desktopEntryFile()}, &exitCode);
    EXPECT_EQ(exitCode, 0) << complaints.toStdString();
    EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();

    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed (package xdg-utils)";
    // The assertion message expects registration to have run update-mime-database, leaving
    // mime.cache in the data folder.
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("data/mime/mime.cache"))))
        << "update-mime-database did not run (package shared-mime-info)";
    // One file has the database extension and arbitrary contents; the other has no extension and
    // these bytes. Both must map to the database type, the first by its name and the second by its
    // contents.
    const QByteArray database = QByteArray::fromHex("bd9494f1") + QByteArray(20, '\x01');
    writeFileBytes(path(QStringLiteral("Wissen.lxd")), "beliebiger Inhalt");
    writeFileBytes(path(QStringLiteral("ohne Endung")), database);
    for (const char *file : {"Wissen.lxd", "ohne Endung"})
        EXPECT_EQ(runTool(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"),
                                    path(QLatin1String(file))}),
                  TQZSetup::databaseMimeType())
            << file;
    // The registered entry must also be the default application for that type.
    EXPECT_EQ(runTool(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                                TQZSetup::databaseMimeType()}),
              QStringLiteral("lexora.desktop"));
}

TEST_F(DesktopRegistration, AFolderThatCannotBeMadeIsReported)
{
    // A file stands where the data folder should be, so the folders below it cannot be made. This
    // ScopedEnv overrides the fixture's value for this test only.
    writeFileBytes(path(QStringLiteral("keine-daten")), "a file where a folder should be");
    const ScopedEnv data("XDG_DATA_HOME", path(QStringLiteral("keine-daten")));
    // registerProgram must throw; returning normally fails the test.
    try {
        m_setup.registerProgram();
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Lexora konnte nicht beim Desktop angemeldet werden")))
            << e.message().toStdString();
    }
}

TEST_F(DesktopRegistration, UninstallRemovesOnlyWhatTheRegistrationAndUpdatesWrote)
{
    // Both answers are tried, each with its own temporary folders.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        QTemporaryDir dir;
        const ScopedEnv data("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")));
        const ScopedEnv config("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
        m_setup.registerProgram();
        // What the user has made and other programs of the maker keep.
        const QMap<QString, QByteArray> kept = {
            {dir.filePath(QStringLiteral("data/Lexora/Settings.ini")), "[View]\nF1_Info=1\n"},
            {dir.filePath(QStringLiteral("data/Lexora/Templates/Default.lxd")), "Vorlage"},
            {dir.filePath(QStringLiteral("data/Lexora/Wissen.lxd")), "Datenbank"},
            {dir.filePath(QStringLiteral("data/applications/anderes.desktop")),
             "[Desktop Entry]\nType=Application\nName=Anderes\nExec=anderes\n"},
            {dir.filePath(QStringLiteral("config/QZ/Anderes.ini")), "[General]\n"},
        };
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            QDir().mkpath(QFileInfo(it.key()).absolutePath());
            writeFileBytes(it.key(), it.value());
        }
        // The update settings file is written as it would be after an update check, and it counts
        // among the files to remove.
        writeFileBytes(m_setup.updateSettingsFile(), "[General]\nUpdateInterval=14\n");
        const QStringList registered = {m_setup.desktopEntryFile(), m_setup.iconFile(),
                                        m_setup.mimePackageFile(), m_setup.updateSettingsFile()};

        ScriptedPrompt prompt;
        prompt.answer(yes ? UserPrompt::Answer::Yes : UserPrompt::Answer::No);
        // Yes must give Removed and No must give Declined.
        EXPECT_EQ(m_setup.uninstall(prompt),
                  yes ? TQZSetup::Outcome::Removed : TQZSetup::Outcome::Declined);

        ASSERT_GE(prompt.shown().size(), 1);
        EXPECT_EQ(prompt.shown()[0].kind, QStringLiteral("question"));
        EXPECT_EQ(prompt.shown()[0].text, QStringLiteral("Soll Lexora wirklich deinstalliert werden?"));
        EXPECT_EQ(prompt.shown()[0].icon, UserPrompt::Icon::Warning);
        // The registered files must be gone exactly when the answer was Yes.
        for (const QString &file : registered)
            EXPECT_EQ(QFileInfo::exists(file), !yes) << file.toStdString();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            EXPECT_EQ(readFileBytes(it.key()), it.value()) << it.key().toStdString();
        // Only a completed removal shows a second message; a declined one shows just the question.
        if (yes) {
            ASSERT_EQ(prompt.shown().size(), 2);
            EXPECT_EQ(prompt.shown()[1].caption, QStringLiteral("Deinstallation abgeschlossen"));
            EXPECT_EQ(prompt.shown()[1].icon, UserPrompt::Icon::Information);
            EXPECT_EQ(prompt.shown()[1].text,
                      QStringLiteral("Lexora wurde erfolgreich entfernt. Die Programmdatei und evtl. mit "
                                     "diesem Programm erstellte Dateien müssen manuell gelöscht werden."));
        } else {
            EXPECT_EQ(prompt.shown().size(), 1);
        }
    }
}

TEST_F(DesktopRegistration, AFileThatCannotBeRemovedIsReportedInsteadOfSuccess)
{
    m_setup.registerProgram();
    // A folder in the entry's place cannot be removed as a file, whoever runs the test.
    ASSERT_TRUE(QFile::remove(m_setup.desktopEntryFile()));
    ASSERT_TRUE(QDir().mkpath(m_setup.desktopEntryFile()));
    writeFileBytes(m_setup.desktopEntryFile() + QStringLiteral("/inhalt"), "x");

    ScriptedPrompt prompt;
    prompt.answer(UserPrompt::Answer::Yes);
    // uninstall must throw an Error that names the entry in native separators.
    try {
        m_setup.uninstall(prompt);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(m_setup.desktopEntryFile())))
            << e.message().toStdString();
    }
    // No success message is shown after the failure.
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_setup.iconFile())); // the rest is still removed
}

} // namespace

// An installed program (its prefix holds the installed desktop entry) writes nothing below the
// user's data folder at the start, and "/uninstall" leaves the removal to the package manager
// and changes nothing, not even the registration a build folder's program left there.
TEST_F(DesktopRegistration, AnInstalledProgramNeitherRegistersNorUninstalls)
{
    // The prefix is two levels above the program, so "prefix/bin/lexora" looks for the installed
    // entry below "prefix/share/applications".
    const QString prefix = path(QStringLiteral("prefix"));
    const TQZSetup installed(prefix + QStringLiteral("/bin/lexora"));
    // Until that entry exists, the program counts as not installed.
    EXPECT_FALSE(installed.isInstalled());
    const QString entry = prefix + QStringLiteral("/share/applications/") + TQZSetup::installedDesktopEntryName();
    QDir().mkpath(QFileInfo(entry).absolutePath());
    writeFileBytes(entry, installed.desktopEntry());
    ASSERT_TRUE(installed.isInstalled());
    // The fixture's program, in the temporary folder, has no such entry and so is not installed.
    EXPECT_FALSE(m_setup.isInstalled());

    // An installed program must create nothing below the data folder.
    installed.registerProgram();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("data")))) << "wrote below XDG_DATA_HOME";

    // The build-folder program registers itself here so that the installed program's uninstall can
    // be shown to leave those files in place.
    m_setup.registerProgram();
    QDir().mkpath(QFileInfo(m_setup.updateSettingsFile()).absolutePath());
    writeFileBytes(m_setup.updateSettingsFile(), "[General]\nUpdateInterval=14\n");
    const QStringList registered = {m_setup.desktopEntryFile(), m_setup.iconFile(),
                                    m_setup.mimePackageFile(), m_setup.updateSettingsFile()};
    ScriptedPrompt prompt;
    // Only an information message is shown, and every registered file still exists afterwards.
    EXPECT_EQ(installed.uninstall(prompt), TQZSetup::Outcome::LeftToPackageManager);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].kind, QStringLiteral("message"));
    EXPECT_EQ(prompt.shown()[0].icon, UserPrompt::Icon::Information);
    EXPECT_EQ(prompt.shown()[0].text,
              QStringLiteral("Lexora wurde über die Paketverwaltung des Systems installiert und wird auch "
                             "über sie entfernt, zum Beispiel mit „sudo apt remove lexora“. Es wurde nichts "
                             "geändert."));
    for (const QString &file : registered)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// The installed desktop entry is the registered one without the "Uninstall" action, which the
// package manager takes over; the desktop's validator accepts both.
TEST_F(DesktopRegistration, TheInstalledEntryHasNoUninstallAction)
{
    // A bare program name needs no quoting; clearing UninstallString drops the Uninstall action
    // from the entry.
    TQZSetup installed(QStringLiteral("lexora"));
    installed.UninstallString.clear();
    const QByteArray entry = installed.desktopEntry();
    EXPECT_TRUE(entry.contains("\nExec=lexora %f\n"));
    EXPECT_FALSE(entry.contains("Actions="));
    EXPECT_FALSE(entry.contains("[Desktop Action"));
    const QString file = path(QStringLiteral("installed.desktop"));
    writeFileBytes(file, entry);
    int exitCode = -1;
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Unlike the earlier tool test, a missing validator fails this test instead of skipping it.
    ASSERT_FALSE(validator.isEmpty());
    EXPECT_EQ(runTool(validator, {file}, &exitCode), QString());
    EXPECT_EQ(exitCode, 0);
}
