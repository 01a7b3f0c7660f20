/*
 * Registers the program with the Linux desktop for the current user, and removes that registration
 * again. TQZSetup works out the per-user paths under the generic data folder and generates the
 * desktop entry and the shared-mime-info package. registerProgram writes these, together with the
 * embedded SVG icon, only where the content differs, then refreshes the desktop caches. If a
 * desktop entry exists in share/applications next to the program's folder, registerProgram does
 * nothing and uninstall only tells the user to use the package manager. uninstall asks first,
 * deletes each per-user file, refreshes the caches and throws one Error listing every file it
 * could not delete.
 */
#include "setup/desktop_registration.h"

#include "setup/maker.h"
#include "support/error.h"
#include "support/user_prompt.h"
#include "update/update_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstddef>

namespace lexora {

namespace embedded {
// The icon's bytes; programIconSvg wraps them without copying.
extern const unsigned char program_icon[];
extern const std::size_t program_icon_size;
} // namespace embedded

namespace {

// The user's writable generic data folder (under XDG, usually ~/.local/share); every per-user file
// is placed below it.
QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// A string value of a desktop entry: its escapes for backslash and control characters.
QString escapeValue(const QString &value)
{
    // Example: a\b becomes a\\b and a line break becomes \n, so the value stays on one line of the
    // entry.
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Writes bytes to path unless the file holds them already; true when it wrote.
bool writeIfChanged(const QString &path, const QByteArray &bytes)
{
    QFile current(path);
    // A file that is missing or cannot be read falls through to the write. An identical file is
    // left untouched, so nothing changes and no cache rebuild is triggered.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
        return false;
    // Closes the read handle before QSaveFile replaces the file.
    current.close();
    const auto fail = [&path](const QString &reason) {
        return Error(Error::Kind::IoError, QStringLiteral("Lexora konnte nicht beim Desktop angemeldet werden: Die Datei "
                                    "\"%1\" konnte nicht geschrieben werden (%2).")
                         .arg(QDir::toNativeSeparators(path), reason));
    };
    // mkpath creates every missing parent folder and succeeds if the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw fail(QStringLiteral("der Ordner fehlt"));
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw fail(file.errorString());
    return true;
}

// Runs a desktop cache tool on folder when it is installed; the registration works without it,
// only the desktop learns of the change later.
void refreshCache(const char *tool, const QString &folder)
{
    // findExecutable searches PATH; if the tool or the folder is missing, this returns quietly.
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    if (program.isEmpty() || !QFileInfo::exists(folder))
        return;
    QProcess process;
    // The tool's errors go to this process's stderr and its normal output is thrown away.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {folder});
    // Waits at most 30 s; a tool still running after that is killed rather than left to block the
    // caller.
    if (!process.waitForFinished(30000))
        process.kill();
}

void refreshCaches()
{
    refreshCache("update-mime-database", dataFolder() + QStringLiteral("/mime"));
    refreshCache("update-desktop-database", dataFolder() + QStringLiteral("/applications"));
}

} // namespace

TQZSetup::TQZSetup(QString programPath)
    : DisplayName(QStringLiteral("Lexora")),
      DisplayIcon(QStringLiteral("lexora")),
      DisplayVersion(QStringLiteral(LEXORA_VERSION)),
      Publisher(QLatin1String(maker::kName)),
      URLInfoAbout(QLatin1String(maker::kProgramsPage)),
      HelpLink(QStringLiteral("http://") + QLatin1String(maker::kWebAddress)),
      UninstallParam(QStringLiteral("/uninstall")),
      RegKeyName(QStringLiteral("lexora")),
      QZRegKeyName(QStringLiteral("Lexora")),
      m_programPath(std::move(programPath))
{
    // Example: the path /opt/my app/lexora gives "\"/opt/my app/lexora\" /uninstall", because the
    // space forces quotes.
    UninstallString = desktopExecArgument(m_programPath) + u' ' + UninstallParam;
}

QString TQZSetup::databaseMimeType()
{
    return QStringLiteral("application/x-lexora-database");
}

QString TQZSetup::installedDesktopEntryName()
{
    return QStringLiteral(LEXORA_APP_ID ".desktop");
}

// For a program in /usr/bin this checks /usr/share/applications/<app id>.desktop; cleanPath
// resolves the "..".
bool TQZSetup::isInstalled() const
{
    return QFileInfo::exists(QDir::cleanPath(QFileInfo(m_programPath).absolutePath()
                                             + QStringLiteral("/../share/applications/")
                                             + installedDesktopEntryName()));
}

bool TQZSetup::isUninstallCall(const QStringList &arguments) const
{
    // Only the first argument counts, and it must match UninstallParam exactly, case included.
    return !arguments.isEmpty() && arguments.first() == UninstallParam;
}

QString TQZSetup::desktopEntryFile() const
{
    // RegKeyName names both this file and the mime package, and uninstall deletes both.
    return dataFolder() + QStringLiteral("/applications/") + RegKeyName + QStringLiteral(".desktop");
}

QString TQZSetup::iconFile() const
{
    return dataFolder() + QStringLiteral("/icons/hicolor/scalable/apps/") + DisplayIcon
           + QStringLiteral(".svg");
}

QString TQZSetup::mimePackageFile() const
{
    return dataFolder() + QStringLiteral("/mime/packages/") + RegKeyName + QStringLiteral(".xml");
}

QString TQZSetup::updateSettingsFile() const
{
    return lexora::updateSettingsFile(QZRegKeyName);
}

QByteArray TQZSetup::desktopEntry() const
{
    const QString program = desktopExecArgument(m_programPath);
    QString text;
    // An empty value writes no line at all, so an empty Publisher leaves out X-QZ-Publisher.
    const auto line = [&text](const char *key, const QString &value) {
        if (!value.isEmpty())
            text += QLatin1String(key) + u'=' + escapeValue(value) + u'\n';
    };
    text += QStringLiteral("[Desktop Entry]\n");
    line("Type", QStringLiteral("Application"));
    line("Version", QStringLiteral("1.4"));
    line("Name", DisplayName);
    line("GenericName", QStringLiteral("Wissensdatenbank"));
    line("Comment", QStringLiteral("Notizen, Tipps und Code-Schnipsel in einer Datenbank sammeln"));
    // %f is replaced by a single file path when a file is opened. desktopExecArgument doubled any
    // % in the program path, so that % is not read as a field code.
    line("Exec", program + QStringLiteral(" %f"));
    line("Icon", DisplayIcon);
    line("Terminal", QStringLiteral("false"));
    line("Categories", QStringLiteral("Office;"));
    // List values in a desktop entry end with a semicolon.
    line("MimeType", databaseMimeType() + u';');
    line("StartupNotify", QStringLiteral("true"));
    // The Actions key and the action group below depend on the same condition, so one never
    // appears without the other.
    if (!UninstallString.isEmpty())
        line("Actions", QStringLiteral("Uninstall;"));
    line("X-QZ-DisplayVersion", DisplayVersion);
    line("X-QZ-Publisher", Publisher);
    line("X-QZ-URLInfoAbout", URLInfoAbout);
    line("X-QZ-HelpLink", HelpLink);
    if (!UninstallString.isEmpty()) {
        text += QStringLiteral("\n[Desktop Action Uninstall]\n");
        line("Name", DisplayName + QStringLiteral(" deinstallieren"));
        line("Exec", UninstallString);
    }
    return text.toUtf8();
}

QByteArray TQZSetup::mimePackage() const
{
    // The magic is the four bytes every database file starts with.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2 database</comment>\n"
               "    <comment xml:lang=\"de\">%2-Datenbank</comment>\n"
               "    <icon name=\"%3\"/>\n"
               "    <magic priority=\"60\">\n"
               "      <match type=\"big32\" offset=\"0\" value=\"0xbd9494f1\"/>\n"
               "    </magic>\n"
               "    <glob pattern=\"*.lxd\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(databaseMimeType(), DisplayName.toHtmlEscaped(), DisplayIcon.toHtmlEscaped())
        .toUtf8();
}

void TQZSetup::registerProgram() const
{
    // With a packaged install present, no per-user entry is written, so the desktop does not list
    // the program twice.
    if (isInstalled())
        return;
    writeIfChanged(desktopEntryFile(), desktopEntry());
    writeIfChanged(iconFile(), programIconSvg());
    // Rebuilding the caches takes a moment, so only when something changed or they are missing.
    const bool mimeChanged = writeIfChanged(mimePackageFile(), mimePackage());
    // The cache is rebuilt if the package changed or if mime.cache is missing, for example after
    // the data folder was emptied.
    if (mimeChanged || !QFileInfo::exists(dataFolder() + QStringLiteral("/mime/mime.cache")))
        refreshCaches();
}

TQZSetup::Outcome TQZSetup::uninstall(UserPrompt &prompt) const
{
    // Nothing is deleted here; the Outcome lets the caller tell this case apart from a refusal.
    if (isInstalled()) {
        prompt.message(UserPrompt::Icon::Information, DisplayName,
                       QStringLiteral("%1 wurde über die Paketverwaltung des Systems installiert und "
                                      "wird auch über sie entfernt, zum Beispiel mit „sudo apt "
                                      "remove lexora“. Es wurde nichts geändert.")
                           .arg(DisplayName));
        return Outcome::LeftToPackageManager;
    }
    if (prompt.question(DisplayName,
                        QStringLiteral("Soll %1 wirklich deinstalliert werden?").arg(DisplayName),
                        UserPrompt::Buttons::YesNo, UserPrompt::Icon::Warning)
        != UserPrompt::Answer::Yes)
        return Outcome::Declined;

    QStringList failed;
    // A file that does not exist is not a failure, and one failed removal does not stop the
    // others.
    for (const QString &file :
         {desktopEntryFile(), iconFile(), mimePackageFile(), updateSettingsFile()}) {
        QFile f(file);
        if (f.exists() && !f.remove())
            failed << QDir::toNativeSeparators(file) + QStringLiteral(" (") + f.errorString()
                          + u')';
    }
    // The folder of the maker's settings goes when Lexora's were all it held.
    QDir().rmdir(QFileInfo(updateSettingsFile()).absolutePath());
    // The caches are refreshed before the throw, so the files that were removed take effect even
    // when others failed.
    refreshCaches();
    if (!failed.isEmpty())
        throw Error(Error::Kind::IoError, QStringLiteral("%1 konnte nicht vollständig entfernt werden. Diese Dateien "
                                   "konnten nicht gelöscht werden:\n%2")
                        .arg(DisplayName, failed.join(u'\n')));
    // If UninstallMessage is off, success is reported only through the return value.
    if (UninstallMessage)
        prompt.message(UserPrompt::Icon::Information, QStringLiteral("Deinstallation abgeschlossen"),
                       QStringLiteral("%1 wurde erfolgreich entfernt. Die Programmdatei und evtl. "
                                      "mit diesem Programm erstellte Dateien müssen manuell "
                                      "gelöscht werden.")
                           .arg(DisplayName));
    return Outcome::Removed;
}

QByteArray programIconSvg()
{
    // fromRawData does not copy, which is possible because the embedded array has static storage.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(embedded::program_icon),
                                   qsizetype(embedded::program_icon_size));
}

QString desktopExecArgument(const QString &argument)
{
    // Any of these characters, or an empty argument, makes the argument quoted.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = argument;
    // % is doubled first, in every case, so "50%" becomes "50%%" and is not taken as a field code.
    arg.replace(u'%', QStringLiteral("%%"));
    bool needsQuotes = arg.isEmpty();
    for (const QChar c : std::as_const(arg))
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return arg;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : std::as_const(arg)) {
        // Inside the quotes these four characters get a backslash: a$b becomes "a\$b". escapeValue
        // later doubles the backslash again for the entry's string layer.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

} // namespace lexora
