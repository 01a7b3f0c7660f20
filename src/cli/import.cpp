// lexora-cli import TARGET SOURCE... --parts html,css,new,existing,files
// [--from lxd|markdown|cherrytree] [--output OUT]: merges other databases, folders of Markdown
// files or CherryTree files into TARGET and saves the result to TARGET or OUT.
#include "cli_document.h"
#include "verbs.h"

#include "exchange/import.h"
#include "sorting/sort_criteria.h"
#include "support/error.h"

#include <cstdio>

namespace lexora::cli {
namespace {

// The rows of the import window's element list that each name of --parts checks.
struct PartName {
    const char *name;
    std::size_t row;
};
constexpr PartName kPartNames[] = {
    {"html", 1}, {"css", 2}, {"new", 4}, {"existing", 5}, {"files", 7},
};

LoadParts parseParts(const QString &text)
{
    std::array<bool, ImportElements.size()> checked{};
    for (const QString &name : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto it = std::find_if(std::begin(kPartNames), std::end(kPartNames),
                                     [&](const PartName &p) { return name.trimmed() == QLatin1String(p.name); });
        if (it == std::end(kPartNames))
            throw Error(Error::Kind::InvalidInput, QStringLiteral("Unbekannter Teil \"%1\" in --parts; erlaubt sind html, css, "
                                       "new, existing und files.")
                            .arg(name));
        checked[it->row] = true;
    }
    return importLoadParts(checked);
}

ImportSource parseSource(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("lxd"))
        return ImportSource::Database;
    if (text == QLatin1String("markdown"))
        return ImportSource::MarkdownFolder;
    if (text == QLatin1String("cherrytree"))
        return ImportSource::CherryTree;
    throw Error(Error::Kind::InvalidInput,
                QStringLiteral("Unbekannte Quellart \"%1\" in --from; erlaubt sind lxd, markdown und "
                               "cherrytree.")
                    .arg(text));
}

// The sources in the order given, each once; database files without the extension ".lxd" only
// when the user agrees, as in the import window.
QStringList sourceList(const QStringList &paths, ImportSource source, UserPrompt &prompt)
{
    if (source == ImportSource::Database) {
        ImportFileList files;
        files.AddImportFiles(paths, prompt);
        return files.files();
    }
    QStringList unique;
    for (const QString &path : paths)
        if (!unique.contains(path))
            unique.append(path);
    return unique;
}

int runImport(const QStringList &arguments)
{
    QStringList args = arguments;
    const DocumentOptions documentOptions = takeDocumentOptions(args);
    const LoadParts parts = parseParts(takeOption(args, QStringLiteral("--parts")));
    const ImportSource source = parseSource(takeOption(args, QStringLiteral("--from")));
    const QString output = takeOption(args, QStringLiteral("--output"));
    if (args.size() < 2) {
        std::fprintf(stderr, "Aufruf: lexora-cli import ZIEL QUELLE... --parts "
                             "html,css,new,existing,files [--from lxd|markdown|cherrytree] "
                             "[--output AUSGABE] [--password-file DATEI]\n");
        return 2;
    }

    CliDocument opened(documentOptions);
    opened.open(args.at(0));
    const QStringList sources = sourceList(args.mid(1), source, opened.prompt());
    // A damaged source throws: nothing is saved, so TARGET stays as it was.
    opened.document().setSortCriteria(DefaultSortCriteria());
    const ImportResult result = opened.document().importDatabases(sources, parts, source);
    if (result.inputError)
        throw Error(Error::Kind::InvalidInput, result.inputError->message);
    // The final message has named the refused sources. When none was imported there is nothing
    // to save; when some were, the others are saved, but the status still tells of the failure.
    if (result.refused.size() == sources.size())
        return 1;
    opened.save(output.isEmpty() ? args.at(0) : output);
    return result.refused.isEmpty() ? 0 : 1;
}

} // namespace

LEXORA_CLI_VERB("import",
                "TARGET SOURCE... --parts html,css,new,existing,files [--from lxd|markdown|cherrytree] "
                "[--output OUT] [--password-file FILE]",
                runImport)

} // namespace lexora::cli
