/*
 * Shared steps of the verbs that show one node's page. The database is opened and the node is
 * looked up by its path. The page is built, and every included file the page links to is written
 * into the database's included-files folder. The result is printed as UTF-8.
 */
#include "node_page.h"

#include "cli_document.h"

#include "database/included_file_copies.h"
#include "database/node_path.h"
#include "database/win1252.h"
#include "render/page_builder.h"
#include "support/error.h"

#include <cstdio>
#include <set>

namespace lexora::cli {

const Node &nodeAt(const Database &db, const QString &path)
{
    // Node names are held in Windows-1252, so the path from the command line is converted before
    // the lookup.
    const Node *node = FindNodeByPath(db, win1252::fromUnicode(path));
    if (!node)
        throw Error(Error::Kind::InvalidInput, QStringLiteral("Es gibt kein Element \"%1\".").arg(path));
    return *node;
}

Text nodePageOf(const QStringList &arguments, const QString &usage)
{
    QStringList args = arguments;
    const DocumentOptions options = takeDocumentOptions(args);
    requireArguments(args, 2, usage);
    CliDocument opened(options);
    opened.open(args.at(0));
    // The files the page shows are written into the files folder under their own names, so that
    // the page can be read with them.
    const Database &db = opened.db();
    // A set records each linked name once, so a file linked several times on the page is written
    // only once.
    std::set<Text> used;
    const IncludedFileLinks links{win1252::fromUnicode(db.IncludedFilesFolder), &used};
    // BuildNodePage fills used through links while it builds the page, so the set is complete only
    // after this call.
    const Text page = BuildNodePage(db, nodeAt(db, args.at(1)), &links);
    // The files are written after the page is built; the first failed write throws, and the page
    // is not returned.
    for (const Text &name : used)
        if (!writeExportedFile(*db.FindIncludedFile(name), db.IncludedFilesFolder))
            throw Error(Error::Kind::IoError, QStringLiteral("Die eingebundene Datei \"%1\" kann nicht in den Ordner \"%2\" geschrieben werden.")
                            .arg(win1252::toUnicode(name), db.IncludedFilesFolder));
    return page;
}

void printText(const Text &text)
{
    // Windows-1252 text is converted to UTF-8 for the terminal and flushed, so it reaches stdout
    // before anything printed to stderr afterwards.
    const QByteArray utf8 = win1252::toUtf8(text);
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stdout);
    std::fflush(stdout);
}

} // namespace lexora::cli
