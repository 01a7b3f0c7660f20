// Speed of the desktop program: the start up to the main window showing the standard template
// database (target: under 1.5 s), the page of a selected 100 KB item (target: under 100 ms), and
// for orientation the opening of the 100,000-item database in the window and a selection in it.
// Run it with a display (xvfb-run) in a Release build.

#include "browser/browser_view.h"
#include "app/window_manager.h"
#include "document/document.h"
#include "mainwindow/main_window.h"
#include "mainwindow/tree_model.h"
#include "support/file_dialogs.h"
#include "support/gui/gui_application.h"
#include "support/gui_prompt.h"
#include "support/sample_databases.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace lexora;

namespace {

// Lets events run until done() holds; false after timeoutMs.
template <class Done>
bool waitFor(Done done, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Milliseconds from selecting node until its page has loaded.
double timeSelection(MainWindow &window, const Node *node)
{
    bool shown = false;
    const QMetaObject::Connection c = QObject::connect(window.browser(), &BrowserView::documentShown,
                                                       [&] { shown = true; });
    QElapsedTimer t;
    t.start();
    window.selectNode(node);
    const bool ok = waitFor([&] { return shown; });
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QObject::disconnect(c);
    return ok ? ms : -1;
}

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures summarize(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

std::vector<const Node *> items(const Database &db)
{
    std::vector<const Node *> out;
    for (const Node *n : db.preorder())
        if (n->isItem())
            out.push_back(n);
    return out;
}

const char *verdict(bool met)
{
    return met ? "ok" : "TOO SLOW";
}

} // namespace

int main(int argc, char **argv)
{
    // The same program started again only to see how long loading its libraries takes.
    if (argc > 1 && std::strcmp(argv[1], "--just-load") == 0)
        return 0;
    QElapsedTimer sinceMain;
    sinceMain.start();
    const auto app = bench::startGuiApplication(argc, argv);
    QTemporaryDir home;
    GuiPrompt prompt;
    QtFileDialogs dialogs;

    // Start: a first start in an empty home folder, which also writes the template folder.
    WindowManager windows(home.path() + QLatin1Char('/'), prompt, dialogs);
    Document &document = windows.document();
    MainWindow *window = &windows.mainWindow();
    window->show();
    waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    QCoreApplication::processEvents();
    const double windowMs = double(sinceMain.nsecsElapsed()) / 1e6;
    if (document.database().HTMLTemplates.size() != 5)
        std::printf("warning: the standard template database was not loaded\n");

    QElapsedTimer loadTimer;
    loadTimer.start();
    QProcess again;
    again.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--just-load")});
    again.waitForFinished();
    const double loadMs = double(loadTimer.nsecsElapsed()) / 1e6;
    std::printf("start to main window with the standard template database: %7.1f ms "
                "(program load %.1f ms + window %.1f ms; target under 1500 ms) %s\n",
                loadMs + windowMs, loadMs, windowMs, verdict(loadMs + windowMs < 1500));

    // Items of 1 KB and of 100 KB, each selected in turn with a second one of its size.
    for (const int kb : {1, 100}) {
        const QString file = home.path() + QStringLiteral("/items-%1kb.lxd").arg(kb);
        bench::writeItemDatabase(file, {}, 4, kb * 1024);
        document.open(file);
        std::vector<const Node *> nodes = items(document.database());
        std::vector<double> times;
        for (int round = 0; round < 20; ++round)
            times.push_back(timeSelection(*window, nodes[std::size_t(round) % 2]));
        const Figures f = summarize(times);
        if (kb == 100)
            std::printf("select a 100 KB item until its page is shown: median %6.1f ms, worst "
                        "%6.1f ms (target under 100 ms) %s\n",
                        f.median, f.worst, verdict(f.worst >= 0 && f.median < 100));
        else
            std::printf("select a %d KB item until its page is shown: median %6.1f ms, worst "
                        "%6.1f ms\n", kb, f.median, f.worst);
    }

    // The 100,000-item database in the window.
    {
        const QString file = home.path() + QStringLiteral("/items.lxd");
        bench::writeItemDatabase(file);
        QElapsedTimer t;
        t.start();
        document.open(file);
        QCoreApplication::processEvents();
        const double openMs = double(t.nsecsElapsed()) / 1e6;
        std::vector<const Node *> nodes = items(document.database());
        std::vector<double> times;
        for (int round = 0; round < 10; ++round)
            times.push_back(timeSelection(*window, nodes[std::size_t(round) * nodes.size() / 10]));
        const Figures f = summarize(times);
        std::printf("open the %zu-item database in the window: %7.1f ms; select an item there: "
                    "median %5.1f ms, worst %5.1f ms\n",
                    nodes.size(), openMs, f.median, f.worst);
    }
    document.setModified(false);
    window->close();
    return 0;
}
