// The safety net's cost on the 100,000-item database (about 100 MB).
// 1. The recovery copy: what it costs the GUI thread (target: under 16 ms), measured as the
//    snapshot the GUI thread takes in steps (the longest step, and all steps together), as the
//    longest gap between the ticks of a 1 ms timer on the GUI thread while a copy is written,
//    and, beside them, the copy taken at once (as at the end of the program); then the worker's
//    time, plain and strongly encrypted.
// 2. A save with its backup against a save without one (target: within 1.3x), interleaved runs.
// Each figure is the median of its runs. Run it in a Release build.

#include "database/database_copy.h"
#include "database/node_path.h"
#include "document/auto_recovery.h"
#include "document/backups.h"
#include "document/document.h"
#include "support/bench_prompt.h"
#include "support/progress.h"
#include "support/sample_databases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lexora;
using namespace std::chrono_literals;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsOf(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct CopyFigures {
    std::vector<double> longestGap; // of the GUI thread's timer while a copy was written
    std::vector<double> written;    // from the start of the copy to its end on the worker
};

// Lets the document's AutoRecovery write runs copies, each after a change, with a 1 ms timer
// ticking on this thread.
CopyFigures copiesWritten(Document &document, AutoRecovery &recovery, int runs)
{
    CopyFigures figures;
    recovery.setInterval(1ms, 0ms);
    for (int run = 0; run < runs; ++run) {
        QEventLoop loop;
        QElapsedTimer sinceTick;
        QElapsedTimer copy;
        double longest = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        const auto done = QObject::connect(&recovery, &AutoRecovery::copyWritten, &loop, &QEventLoop::quit);
        const auto failed = QObject::connect(&recovery, &AutoRecovery::copyFailed, [&](const QString &m) {
            std::fprintf(stderr, "%s\n", qPrintable(m));
            std::exit(1);
        });
        document.renameNode(document.findNode(NodePath(*document.database().topLevel().child(0))),
                            QByteArray::number(run));
        sinceTick.start();
        copy.start();
        ticks.start(1);
        loop.exec();
        figures.written.push_back(double(copy.nsecsElapsed()) / 1e6);
        figures.longestGap.push_back(longest);
        QObject::disconnect(done);
        QObject::disconnect(failed);
    }
    return figures;
}

void reportCopies(const char *what, const CopyFigures &f)
{
    std::printf("%-40s longest GUI stall %6.1f ms, copy written in %7.1f ms\n", what,
                median(f.longestGap), median(f.written));
}

// The snapshot as the recovery copy takes it: steps of AutoRecovery::SnapshotStep.
struct StepFigures {
    std::vector<double> longestStep;
    std::vector<double> allSteps;
};

StepFigures stepwiseSnapshots(const Database &db, int runs)
{
    StepFigures figures;
    for (int run = 0; run < runs; ++run) {
        StepwiseDatabaseCopy copy(db);
        double longest = 0;
        double all = 0;
        bool done = false;
        while (!done) {
            const double step = millisecondsOf([&] { done = copy.step(AutoRecovery::SnapshotStep); });
            longest = std::max(longest, step);
            all += step;
        }
        std::unique_ptr<Database> taken; // freed outside the measured time, as on the worker
        all += millisecondsOf([&] { taken = copy.take(); });
        figures.longestStep.push_back(longest);
        figures.allSteps.push_back(all);
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("items.lxd"));
    bench::writeItemDatabase(file);
    std::printf("the 100,000-item database: %.1f MB\n", double(QFileInfo(file).size()) / (1 << 20));

    bench::BenchPrompt prompt(UserPrompt::Answer::Yes, "bench");
    NoProgress progress;
    Document document(dir.path() + QStringLiteral("/files/"), "bench", prompt, progress);
    if (document.open(file) != Document::OpenResult::Opened)
        return 1;

    std::vector<double> atOnce;
    for (int run = 0; run < 9; ++run) {
        // The copy is freed on the worker, outside the GUI thread's time.
        std::unique_ptr<Database> copy;
        atOnce.push_back(millisecondsOf([&] { copy = document.snapshot(); }));
    }
    const StepFigures steps = stepwiseSnapshots(document.database(), 9);
    std::printf("snapshot in steps: longest step %.1f ms, all steps %.1f ms; at once (end of the "
                "program) %.1f ms\n",
                median(steps.longestStep), median(steps.allSteps), median(atOnce));
    {
        AutoRecovery recovery(document, RecoveryCopies(dir.path() + QStringLiteral("/Recovery/")), 1);
        reportCopies("recovery copy, plain", copiesWritten(document, recovery, 5));
        document.setEncryption(true, EncryptionMode::Strong, SecretBytes("bench"));
        reportCopies("recovery copy, strongly encrypted", copiesWritten(document, recovery, 5));
        document.setEncryption(false, EncryptionMode::Compatible, {});
    }

    // Saves of the same database, with and without keeping the file each replaces.
    std::vector<double> plain, withBackup;
    const Backups backups(dir.path() + QStringLiteral("/Backups/"), Backups::DefaultKeep);
    for (int run = 0; run < 7; ++run) {
        for (bool backup : {false, true}) {
            document.setBackups(backup ? std::optional<Backups>(backups) : std::nullopt);
            document.renameNode(document.findNode(NodePath(*document.database().topLevel().child(0))),
                                QByteArray::number(run));
            (backup ? withBackup : plain).push_back(millisecondsOf([&] {
                if (!document.save([] { return std::nullopt; }))
                    std::exit(1);
            }));
        }
    }
    std::printf("save %.1f ms, save with backup %.1f ms (%.2fx)\n", median(plain),
                median(withBackup), median(withBackup) / median(plain));
    return 0;
}
