#include "setup/home_folder.h"

#include "database/default_database.h"
#include "database/file_format.h"
#include "support/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace lexora {

namespace {

QString withSeparator(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    return path.endsWith(u'/') ? path : path + u'/';
}

// The default database an installed program carries, or the built-in one.
QByteArray startingTemplates(const QString &programFolder)
{
    QFile installed(programFolder + QStringLiteral("/../share/lexora/Default.lxd"));
    if (installed.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = installed.readAll();
        // A plain database file's first bytes: a broken package file does not become templates.
        if (startsAsPlainDatabase(bytes))
            return bytes;
    }
    return DefaultDatabaseBytes();
}

} // namespace

QString homeFolder(const QString &executableFolder)
{
    const QString overridden = qEnvironmentVariable("LEXORA_HOME");
    if (!overridden.isEmpty())
        return withSeparator(overridden);
    const QDir program(executableFolder);
    if (program.exists(QStringLiteral("Settings.ini")) || program.exists(QStringLiteral("Templates")))
        return withSeparator(executableFolder);
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/Lexora"));
}

QString setUpTemplatesFolder(const QString &homeFolder, const QString &programFolder)
{
    const QString folder = withSeparator(homeFolder + QStringLiteral("/Templates"));
    if (QFileInfo::exists(folder))
        return folder;
    if (!QDir().mkpath(folder))
        throw Error(Error::Kind::IoError, QStringLiteral("Der Ordner \"%1\" konnte nicht erstellt werden.")
                        .arg(QDir::toNativeSeparators(folder)));
    try {
        WriteDefaultDatabase(folder + QStringLiteral("Default.lxd"), startingTemplates(programFolder));
    } catch (const Error &) {
        // Without the file the folder must not stay: the next start would not write it again.
        QDir(folder).removeRecursively();
        throw;
    }
    return folder;
}

} // namespace lexora
