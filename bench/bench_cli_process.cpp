// Whole-process figures of lexora-cli on the 100,000-item sample database, each beside the
// plain tool a user would compare it with: `search` over names and codes against grep -c -F
// over the same file, `resave` against cp followed by fdatasync of the copy. The runs are
// interleaved (one of each per round) and the medians compared, so that a busy moment of the
// machine hits both sides alike. Targets: both within 3x. Meaningful in a Release build only.
#include "support/sample_databases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 3.0;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Where the runs print to. Not the null device: GNU grep notices it and stops at the first hit.
QString g_outputFile;

// Wall time of one run of program with arguments; a failed run ends the benchmark, since its
// time would mean nothing.
double runSeconds(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(g_outputFile);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() > 1)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return double(timer.nsecsElapsed()) / 1e9;
}

// cp of source to copy, then fdatasync of the copy: a resave flushes its file before it
// replaces the old one.
double copySyncedSeconds(const QString &source, const QString &copy)
{
    QElapsedTimer timer;
    timer.start();
    runSeconds(QStringLiteral("cp"), {source, copy});
    const int fd = ::open(QFile::encodeName(copy).constData(), O_RDWR);
    if (fd >= 0) {
        fdatasync(fd);
        ::close(fd);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Pair {
    std::vector<double> ours, theirs;
};

// Runs ours and theirs alternately, kRounds times each, after one untimed warm-up of both.
Pair interleave(const std::function<double()> &ours, const std::function<double()> &theirs)
{
    ours();
    theirs();
    Pair pair;
    for (int round = 0; round < kRounds; ++round) {
        pair.ours.push_back(ours());
        pair.theirs.push_back(theirs());
    }
    return pair;
}

bool report(const char *what, const char *against, const Pair &pair)
{
    const double ours = median(pair.ours), theirs = median(pair.theirs);
    const bool met = ours <= kTarget * theirs;
    std::printf("  %-34s %7.3f s   %-22s %7.3f s   %5.2fx  (target %.0fx: %s)\n", what, ours, against,
                theirs, ours / theirs, kTarget, met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString cli = QStringLiteral(LEXORA_CLI_PATH);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("items.lxd"));
    const QString copy = dir.filePath(QStringLiteral("copy.lxd"));
    g_outputFile = dir.filePath(QStringLiteral("output.txt"));
    lexora::bench::writeItemDatabase(file);
    std::printf("lexora-cli as a whole process, %d items, %.1f MB, medians of %d interleaved runs\n",
                lexora::bench::kItemCount, double(QFile(file).size()) / (1 << 20), kRounds);

    // A word of the sample names and codes with an umlaut, so that both sides find many hits.
    const QString word = QStringLiteral("Rückgabe");
    const Pair search = interleave(
        [&] {
            return runSeconds(cli, {QStringLiteral("search"), file, word, QStringLiteral("--places"),
                                    QStringLiteral("names,codes")});
        },
        [&] { return runSeconds(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-F"), word, file}); });
    const Pair resave = interleave(
        [&] { return runSeconds(cli, {QStringLiteral("resave"), file, copy}); },
        [&] {
            QFile::remove(copy);
            return copySyncedSeconds(file, copy);
        });

    bool met = report("search names,codes", "grep -c -F", search);
    met = report("resave", "cp + fdatasync", resave) && met;
    return met ? 0 : 1;
}
