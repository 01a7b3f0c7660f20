/*
 * Entry point of lexora-cli. Each verb is added through registerVerb to a map keyed by its name.
 * main takes the first argument as the verb's name, hands the remaining arguments to that verb's
 * run function and returns its status. A missing or unknown verb gives status 2, and an Error
 * thrown by the verb gives status 1.
 */
#include "verbs.h"

#include "heap/huge_pages.h"
#include "support/error.h"

#include <QCoreApplication>
#include <QMap>

#include <cstdio>

namespace lexora::cli {
namespace {

QMap<QString, Verb> &registry()
{
    // The map is a function-local static, so it is constructed on first use and registerVerb works
    // whenever it is called, even during static initialization.
    static QMap<QString, Verb> verbs;
    return verbs;
}

void printUsage(FILE *to)
{
    std::fprintf(to, "Aufruf: lexora-cli VERB [ARGUMENTE]\n\n");
    // QMap returns its values in key order, so the usage lines come out sorted by verb name.
    for (const Verb &verb : allVerbs())
        std::fprintf(to, "  lexora-cli %s %s\n", verb.name, verb.usage);
}

} // namespace

bool registerVerb(const Verb &verb)
{
    registry().insert(QString::fromLatin1(verb.name), verb);
    return true;
}

const Verb *findVerb(const QString &name)
{
    auto it = registry().constFind(name);
    // The pointer goes into the map itself and stays valid only while the map is not changed.
    return it == registry().constEnd() ? nullptr : &it.value();
}

QList<Verb> allVerbs()
{
    return registry().values();
}

} // namespace lexora::cli

int main(int argc, char *argv[])
{
    lexora::useHugePagesForTheHeap();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lexora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEXORA_VERSION));
    QStringList args = app.arguments().mid(1);
    // Calling with no arguments is a usage error (stderr, status 2); an explicit --help or -h is a
    // success (stdout, status 0).
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        lexora::cli::printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        std::printf("lexora-cli %s\n", LEXORA_VERSION);
        return 0;
    }
    const lexora::cli::Verb *verb = lexora::cli::findVerb(args.first());
    if (!verb) {
        std::fprintf(stderr, "lexora-cli: unbekannter Befehl \"%s\"\n", qPrintable(args.first()));
        lexora::cli::printUsage(stderr);
        return 2;
    }
    // Only lexora::Error is turned into a message and status 1; any other exception leaves main
    // uncaught.
    try {
        return verb->run(args.mid(1));
    } catch (const lexora::Error &e) {
        std::fprintf(stderr, "lexora-cli: %s\n", e.what());
        return 1;
    }
}
