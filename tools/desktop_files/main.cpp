// Writes the files an installed Lexora gives the desktop, from the same code that registers a
// program run from its build folder: the desktop entry (without the "Uninstall" action, since
// the package manager removes an installed program), the MIME package of database files and the
// program icon as SVG and as 48 and 128 pixel PNG files.
//   lexora_desktop_files OUTPUT_FOLDER
#include "setup/desktop_registration.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "lexora_desktop_files: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

bool writeIcon(const QString &path, int size)
{
    QSvgRenderer svg(lexora::programIconSvg());
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    if (svg.isValid() && image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "lexora_desktop_files: %s: not written\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: lexora_desktop_files AUSGABEORDNER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + u'/';
    QDir().mkpath(out);
    // Found through PATH: the package puts it into the system's program folder.
    lexora::TQZSetup setup(QStringLiteral("lexora"));
    setup.UninstallString.clear();
    const bool written = writeFile(out + lexora::TQZSetup::installedDesktopEntryName(), setup.desktopEntry())
                         && writeFile(out + setup.RegKeyName + QStringLiteral(".xml"), setup.mimePackage())
                         && writeFile(out + setup.DisplayIcon + QStringLiteral(".svg"), lexora::programIconSvg())
                         && writeIcon(out + QStringLiteral("48.png"), 48)
                         && writeIcon(out + QStringLiteral("128.png"), 128);
    return written ? 0 : 1;
}
