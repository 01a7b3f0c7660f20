// The real program under a long run of random user actions: menu commands, tool buttons, keys,
// clicks and drags in the tree, typing, opening and closing every window, saving and opening
// files. Nothing may crash or hang, no window may show a node the database no longer has, and
// every file saved on the way must load again with the same tree.
//
// LEXORA_ROBUST_SEED and LEXORA_ROBUST_ACTIONS choose the run; the seed is printed first, so that
// a failure can be replayed.
#include "app/item_windows.h"
#include "app/window_manager.h"
#include "codefield/code_field.h"
#include "database/open_database.h"
#include "database/win1252.h"
#include "document/document.h"
#include "itemwindow/item_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/tree_model.h"
#include "mainwindow/tree_view.h"
#include "search/search_results_model.h"
#include "search/search_scope_model.h"
#include "support/database_fixtures.h"
#include "support/file_dialogs.h"
#include "support/scoped_env.h"
#include "support/progress.h"
#include "support/user_prompt.h"
#include "tray/tray_model.h"
#include "tray/tray_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace lexora::test {
namespace {

using Random = std::mt19937_64;

// Draws evenly from 0 to count - 1; with count 3 it returns 0, 1 or 2. Count must be at least one,
// so callers pass a fixed size or check for an empty set first.
int pick(Random &random, int count)
{
    return int(std::uniform_int_distribution<int>(0, count - 1)(random));
}

// True with the given percent chance: with percent 30 it is true when pick returns 0 to 29, which
// is 30 of 100 outcomes; 0 is never true and 100 always.
bool chance(Random &random, int percent)
{
    return pick(random, 100) < percent;
}

// Answers every question at random; passwords are one fixed word or none.
class RandomPrompt : public UserPrompt {
public:
    explicit RandomPrompt(Random &random) : m_random(random) {}

    void message(Icon, const QString &, const QString &) override {}
    Answer question(const QString &, const QString &, Buttons buttons, Icon) override
    {
        // For a yes/no question, 0 or 1 is turned straight into an Answer, so the result is
        // whichever two enumerators have those values.
        if (buttons == Buttons::YesNo)
            return Answer(pick(m_random, 2));
        // A question with three buttons gets Cancel as its third choice when the buttons are
        // YesNoCancel. Any other kind gets Discard.
        const Answer third = buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Discard;
        const Answer answers[] = {Answer::Yes, Answer::No, third};
        return answers[pick(m_random, 3)];
    }
    QByteArray password(const QString &, const QString &) override
    {
        return chance(m_random, 80) ? QByteArray("robust") : QByteArray();
    }
    std::optional<QString> input(const QString &, const QString &, const QString &preset) override
    {
        // One input in five is cancelled; otherwise the preset gets a number from 0 to 99 added,
        // so "Neu" becomes for example "Neu42".
        if (chance(m_random, 20))
            return std::nullopt;
        return preset + QString::number(pick(m_random, 100));
    }

private:
    // This is a reference to the test's generator, so answers draw from the same sequence as the
    // actions and a seed replays them too.
    Random &m_random;
};

// The prompt of the check that reads a saved file again: the password it was saved with.
class KnownPasswordPrompt : public UserPrompt {
public:
    explicit KnownPasswordPrompt(QByteArray password) : m_password(std::move(password)) {}
    // Messages are kept so that a failed read can show them in its assertion.
    void message(Icon, const QString &, const QString &text) override { messages.append(text); }
    Answer question(const QString &, const QString &, Buttons, Icon) override { return Answer::No; }
    QByteArray password(const QString &, const QString &) override { return m_password; }

    QStringList messages;

private:
    QByteArray m_password;
};

// File dialogs that answer with files in one temporary folder, or are cancelled now and then.
class TemporaryFolderDialogs : public FileDialogs {
public:
    TemporaryFolderDialogs(Random &random, const QString &folder) : m_random(random), m_folder(folder)
    {
    }

    // Opening picks one of the databases already saved in the folder, so only files this run wrote
    // are ever opened.
    std::optional<QString> openDatabase(QWidget *) override { return savedFile(); }
    std::optional<QStringList> openDatabases(QWidget *) override
    {
        const std::optional<QString> file = savedFile();
        // Opening several files still returns only one, or nothing when savedFile gives none.
        return file ? std::optional<QStringList>(QStringList{*file}) : std::nullopt;
    }
    std::optional<QString> openMarkdownFolder(QWidget *) override { return std::nullopt; }
    std::optional<QString> saveDatabase(QWidget *, const QString &) override
    {
        // One save in ten is cancelled. The rest go to one of four names, db0.lxd to db3.lxd, so
        // later saves overwrite earlier files.
        if (chance(m_random, 10))
            return std::nullopt;
        return m_folder + QStringLiteral("/db%1.lxd").arg(pick(m_random, 4));
    }
    QStringList openIncludedFiles(QWidget *) override
    {
        // Each included file is written fresh with 0 to 1999 bytes of 'x'. If the open fails, the
        // name is returned all the same.
        const QString file = m_folder + QStringLiteral("/bild%1.txt").arg(pick(m_random, 3));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray(pick(m_random, 2000), 'x'));
        return {file};
    }
    std::optional<QString> saveHtml(QWidget *, Overwrite) override
    {
        if (chance(m_random, 10))
            return std::nullopt;
        return m_folder + QStringLiteral("/seite%1.html").arg(pick(m_random, 2));
    }

private:
    std::optional<QString> savedFile()
    {
        // The folder is listed again on each call, so files saved earlier in the run become
        // choices.
        const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.lxd")}, QDir::Files);
        // With no file yet, or one time in ten, the dialog counts as cancelled.
        if (files.isEmpty() || chance(m_random, 10))
            return std::nullopt;
        return m_folder + QLatin1Char('/') + files[pick(m_random, int(files.size()))];
    }

    Random &m_random;
    QString m_folder;
};

// The last actions, for the report of a failure; shared with the watchdog thread.
class ActionLog {
public:
    // Called on the test thread at the start of each action, while the watchdog thread reads the
    // same state under the mutex.
    void add(std::string action)
    {
        std::lock_guard lock(m_mutex);
        m_last.push_back(std::move(action));
        // Only the last 20 actions are kept: the 21st add drops the oldest.
        if (m_last.size() > 20)
            m_last.pop_front();
        // The start time marks an action as running until done clears it. The button action calls
        // add again in the middle of its action, which restarts this clock and counts one more
        // action.
        m_started = std::chrono::steady_clock::now();
        ++m_count;
    }
    void done()
    {
        std::lock_guard lock(m_mutex);
        m_started.reset();
    }
    std::string report() const
    {
        std::lock_guard lock(m_mutex);
        std::ostringstream out;
        out << "the last actions (up to action " << m_count << "):\n";
        for (const std::string &action : m_last)
            out << "  " << action << '\n';
        return out.str();
    }
    // How long the running action has taken; zero when none runs.
    std::chrono::seconds running() const
    {
        std::lock_guard lock(m_mutex);
        if (!m_started)
            return {};
        // The result is whole seconds, truncated: 61.9 s reports 61.
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now()
                                                                - *m_started);
    }

private:
    mutable std::mutex m_mutex;
    std::deque<std::string> m_last;
    std::optional<std::chrono::steady_clock::time_point> m_started;
    long m_count = 0;
};

// Ends the process with the seed and the last actions when one action takes too long.
class Watchdog {
public:
    Watchdog(const ActionLog &log, quint64 seed, std::chrono::seconds limit)
        : m_thread([this, &log, seed, limit] {
              // The lock is held except while waiting, so m_stop is always read under it; wait_for
              // releases the lock for up to one second.
              std::unique_lock lock(m_mutex);
              while (!m_stop) {
                  // Wakes each second, or at once when the destructor notifies; a spurious wakeup
                  // only causes an extra check.
                  m_wake.wait_for(lock, std::chrono::seconds(1));
                  // With a 60 s limit, an action that has run 61 s triggers the abort. Since the
                  // check runs once per second, a hang is caught about a second after it passes
                  // the limit.
                  if (log.running() > limit) {
                      std::cerr << "HANG: an action took longer than " << limit.count()
                                << " s; seed " << seed << '\n'
                                << log.report() << std::flush;
                      // abort ends the whole process, because a hung action holds the test thread
                      // and no assertion there could report it.
                      std::abort();
                  }
              }
          })
    {
    }
    // m_stop is set under the lock before the notify, so the thread cannot miss the wake between
    // checking the flag and starting to wait.
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // join waits for the loop's current pass. The log must outlive this object, because the
        // thread holds a reference to it.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the rest is ready
};

quint64 envNumber(const char *name, quint64 fallback)
{
    bool ok = false;
    // A variable that is unset, or not a number such as abc, fails the conversion and gives the
    // fallback.
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// The tree as text: one line per node with its level, kind, title and code.
void describe(const Node &parent, int level, QByteArray &out)
{
    for (const Node &child : parent.children()) {
        out += QByteArray(level, ' ') + (child.isItem() ? "I " : "K ") + child.name();
        if (child.isItem())
            out += " | " + child.item()->Code;
        out += '\n';
        describe(child, level + 1, out);
    }
}

// Starts at the top level with level 0. Two databases give the same text only if kinds, titles,
// codes and order all match.
QByteArray describe(const Database &db)
{
    QByteArray out;
    describe(db.topLevel(), 0, out);
    return out;
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    // Open popup menus are top-level widgets too, so they are left out of the windows that actions
    // work in.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow() && !qobject_cast<QMenu *>(widget))
            windows.append(widget);
    return windows;
}

// A visible, enabled control of kind T in any open window that also passes usable, picked at
// random; null when there is none.
template <typename T>
T *anyControl(Random &random, const std::function<bool(const T *)> &usable = {})
{
    QList<T *> controls;
    for (QWidget *window : visibleWindows())
        for (T *control : window->findChildren<T *>())
            if (control->isVisible() && control->isEnabled() && (!usable || usable(control)))
                controls.append(control);
    // With no match, this returns null without drawing, so pick is never called with zero.
    return controls.isEmpty() ? nullptr : controls[pick(random, int(controls.size()))];
}

class Robustness : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both temporary folders must exist; without them the run would save and read files
        // elsewhere.
        ASSERT_TRUE(homeDir.isValid());
        ASSERT_TRUE(saveDir.isValid());
        // The defaults give 1000 actions from a fixed seed, so every run without the variables is
        // the same.
        seed = envNumber("LEXORA_ROBUST_SEED", 20261210);
        actions = envNumber("LEXORA_ROBUST_ACTIONS", 1000);
        std::cout << "robustness run: LEXORA_ROBUST_SEED=" << seed
                  << " LEXORA_ROBUST_ACTIONS=" << actions << std::endl;
        random.seed(seed);
    }

    void TearDown() override
    {
        // SetUp may have stopped at a failed assertion before the application was made.
        if (!app)
            return;
        // The modified flag is cleared first, so closing the main window has no unsaved changes
        // left to ask about.
        app->document().setModified(false);
        app->mainWindow().close();
        app.reset();
    }

    // Modal windows are answered as they come, so that no action blocks.
    void answerModalsAtRandom()
    {
        // The timer is parented to the main window, so it is deleted along with it when app is
        // reset.
        auto *timer = new QTimer(&app->mainWindow());
        timer->setInterval(20);
        // The timer also fires inside the event loop that a modal dialog runs, which is how an
        // action that opened one gets unblocked.
        QObject::connect(timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                chance(modalRandom, 30) ? dialog->accept() : dialog->reject();
            else
                modal->close();
        });
        timer->start();
    }

    MainWindow &main() { return app->mainWindow(); }
    Document &doc() { return app->document(); }

    std::vector<std::pair<std::string, std::function<void()>>> actionTable();
    void undoAndRedoEverything();
    void checkNodesShown();
    void checkSavedFile();

    QTemporaryDir homeDir;
    QTemporaryDir saveDir;
    // Recovery copies and backups stay in the run's own folder.
    const ScopedEnv stateHome{"XDG_STATE_HOME", homeDir.filePath(QStringLiteral("state"))};
    const ScopedEnv dataHome{"XDG_DATA_HOME", homeDir.filePath(QStringLiteral("data"))};
    quint64 seed = 0;
    quint64 actions = 0;
    Random random;
    // This is a separate generator with its own fixed seed, used only for answering modal windows.
    Random modalRandom{1};
    std::unique_ptr<RandomPrompt> prompt;
    std::unique_ptr<TemporaryFolderDialogs> dialogs;
    // Members are destroyed in reverse order, so app goes before the dialogs and prompt it refers
    // to.
    std::unique_ptr<WindowManager> app;
    ActionLog log;
    // The saved file last checked and its time, so that each save is read once.
    QString checkedFile;
    QDateTime checkedTime;
    int filesChecked = 0;
    // The database as it was opened or made, which undoing every step must give back.
    std::string opened;
    int undoneToOpened = 0;
};

// A node picked in tree order, so that a seed repeats its run, as the tree's model hands it to
// the windows.
Node *randomNode(Random &random, const Database &db, const TreeModel &model)
{
    // The node is picked by its position in preorder rather than through the view, so the choice
    // depends only on the database and the seed. The model then maps it to the node pointer it
    // hands to the windows.
    const std::vector<const Node *> nodes = db.preorder();
    if (nodes.empty())
        return nullptr;
    return model.nodeOf(model.indexOf(nodes[std::size_t(pick(random, int(nodes.size())))]));
}

QString randomText(Random &random)
{
    // The pieces mix tags, wiki brackets, a comment opener, a percent sign, a tab, a newline and
    // non-ASCII characters.
    static const QString pieces[] = {QStringLiteral("<b>"), QStringLiteral("äöü"),
                                     QStringLiteral("Text "), QStringLiteral("\n"),
                                     QStringLiteral("[["), QStringLiteral("]]"),
                                     QStringLiteral("<!--"), QStringLiteral("%"), QStringLiteral("\t"),
                                     QStringLiteral("€"), QStringLiteral("x")};
    QString text;
    // Adds one to six pieces: pick returns 0 to 5, and the loop counts down from there to 0.
    for (int i = pick(random, 6); i >= 0; --i)
        text += pieces[pick(random, int(std::size(pieces)))];
    return text;
}

// Typing as the keyboard delivers it, umlauts and the euro sign included.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // A newline is sent as a Return key press instead of text.
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        // A tab is sent as Key_Tab. Every other character goes as Key_unknown with the character
        // as its text, which is how umlauts and the euro sign arrive.
        QKeyEvent press(QEvent::KeyPress, c == QLatin1Char('\t') ? Qt::Key_Tab : Qt::Key_unknown,
                        Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        // sendEvent delivers each event at once, so press and release are handled in order before
        // the next character.
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

std::vector<std::pair<std::string, std::function<void()>>> Robustness::actionTable()
{
    std::vector<std::pair<std::string, std::function<void()>>> table;
    // Every command of the menus and the tool bar but ending the program and hiding the main
    // window (the run would have no window left to drive).
    for (const char *name :
         {"MenuItem_New", "MenuItem_Open", "MenuItem_Save", "MenuItem_SaveAs",
          "MenuItem_SaveAsTemplate", "MenuItem_ExportBrowserContent", "MenuItem_ExportDatabase",
          "MenuItem_Import", "MenuItem_IncludedFiles", "MenuItem_Search", "MenuItem_CopyText",
          "MenuItem_CopyCode", "MenuItem_SortCriteriums", "MenuItem_ShowInfo", "Editierfelder1",
          "MenuItem_Templates", "MenuItem_LXDTemplates", "MenuItem_Encryption",
          "MenuItem_BalloonHelp", "MenuItem_Info", "ToolButton_NewKey", "ToolButton_NewItem",
          "ToolButton_DelItem", "ToolButton_NewWindow", "ToolButton_Tray", "MenuItem_NewTopKey",
          "MenuItem_NewKey", "MenuItem_NewSubKey", "MenuItem_NewTopItem", "MenuItem_NewItem",
          "MenuItem_NewSubItem", "MenuItem_RenameItem", "MenuItem_DelItem", "MenuItem_Undo",
          "MenuItem_Redo"}) {
        // The name is captured by value and points to a string literal, so it stays valid after
        // the loop.
        table.emplace_back(std::string("command ") + name, [this, name] {
            QAction *action = main().command(name);
            // ASSERT only leaves this lambda; the main loop then stops on HasFailure.
            ASSERT_NE(action, nullptr) << name;
            // Disabled commands are skipped, just as a user could not trigger them.
            if (action->isEnabled())
                action->trigger();
        });
    }
    table.emplace_back("key in the tree", [this] {
        static const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                   Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Delete,
                                   Qt::Key_Return, Qt::Key_F2, Qt::Key_Escape, Qt::Key_Insert,
                                   Qt::Key_Space, Qt::Key_A};
        const auto key = Qt::Key(keys[pick(random, int(std::size(keys)))]);
        const auto modifiers = chance(random, 20) ? Qt::ControlModifier : Qt::NoModifier;
        QTest::keyClick(main().treeView(), key, modifiers);
    });
    table.emplace_back("click in the tree", [this] {
        Node *node = randomNode(random, doc().database(), *main().treeModel());
        if (!node)
            return;
        // The row is scrolled into view first, so the click lands on the node's visible row.
        const QModelIndex index = main().treeModel()->indexOf(node);
        main().treeView()->scrollTo(index);
        const QPoint at = main().treeView()->visualRect(index).center();
        const auto modifiers = chance(random, 25) ? Qt::ControlModifier : Qt::NoModifier;
        if (chance(random, 15))
            QTest::mouseDClick(main().treeView()->viewport(), Qt::LeftButton, modifiers, at);
        else
            QTest::mouseClick(main().treeView()->viewport(), Qt::LeftButton, modifiers, at);
    });
    table.emplace_back("select in the tree", [this] {
        QItemSelectionModel *selection = main().treeView()->selectionModel();
        // The selection is cleared and then one to four nodes are added; the same node may be
        // picked twice.
        selection->clearSelection();
        for (int i = pick(random, 3); i >= 0; --i)
            if (Node *node = randomNode(random, doc().database(), *main().treeModel()))
                selection->setCurrentIndex(main().treeModel()->indexOf(node),
                                           QItemSelectionModel::Select);
    });
    table.emplace_back("drag in the tree", [this] {
        // One drag in five has no target node, and the drop happens only when the drag-over
        // accepts.
        Node *target = chance(random, 20) ? nullptr : randomNode(random, doc().database(), *main().treeModel());
        if (main().TreeView_ItemsDragOver(target))
            main().TreeView_ItemsDragDrop(target);
    });
    table.emplace_back("drag into the tray", [this] {
        TrayWindow &tray = app->tray();
        // Drops into the tray only while the tray is shown and accepts the tree as the source.
        if (tray.isVisible() && tray.ListView_TrayDragOver(main().treeView()))
            tray.ListView_TrayDragDrop();
    });
    table.emplace_back("type into a code field", [this] {
        if (CodeField *field = anyControl<CodeField>(random))
            typeText(field, randomText(random));
    });
    table.emplace_back("type into a line", [this] {
        QLineEdit *line =
            anyControl<QLineEdit>(random, [](const QLineEdit *l) { return !l->isReadOnly(); });
        if (!line)
            return;
        // Newlines are removed from the text, and Return is pressed separately three times in ten.
        typeText(line, randomText(random).remove(QLatin1Char('\n')));
        if (chance(random, 30))
            QTest::keyClick(line, Qt::Key_Return);
    });
    table.emplace_back("press a button", [this] {
        QAbstractButton *button = anyControl<QAbstractButton>(random);
        if (!button)
            return;
        // The button is logged before the click, because the click may block in a modal or close
        // its window.
        log.add("  button " + button->objectName().toStdString() + " \""
                + button->text().toStdString() + "\" in "
                + button->window()->objectName().toStdString());
        button->click();
    });
    table.emplace_back("close a window", [this] {
        QList<QWidget *> windows = visibleWindows();
        // The main window is never closed here; the main loop shows it again whenever an action
        // has hidden it.
        windows.removeAll(&main());
        if (!windows.isEmpty())
            windows[pick(random, int(windows.size()))]->close();
    });
    table.emplace_back("let events run", [] { QTest::qWait(30); });
    table.emplace_back("undo every step, then redo them", [this] { undoAndRedoEverything(); });
    return table;
}

// Undoing every step gives the database as it was opened, and a save of it reads back so;
// redoing them gives the database as it was before.
void Robustness::undoAndRedoEverything()
{
    // Each undo counts one step, so that redo can replay exactly that many.
    const std::string before = describeDatabase(doc().database());
    int steps = 0;
    for (; doc().canUndo(); ++steps)
        doc().undo();
    // Queued updates of the views run before the views are checked.
    QCoreApplication::processEvents();
    checkNodesShown();
    // The result is compared with opened, which the databaseReplaced handler set when the database
    // was last opened or made.
    ASSERT_EQ(describeDatabase(doc().database()), opened) << "after undoing " << steps << " steps";
    // The save-and-read check runs only for a file with a name that is not encrypted, because the
    // reading prompt is given no password.
    if (!doc().currentFileName().isEmpty() && !doc().database().Encrypted) {
        const QString file = saveDir.filePath(QStringLiteral("undone.lxd"));
        doc().saveAs(file);
        QTemporaryDir files;
        Database loaded;
        // The loaded copy keeps its included files in a temporary folder of its own.
        loaded.IncludedFilesFolder = files.path() + QLatin1Char('/');
        KnownPasswordPrompt passwordPrompt({});
        NoProgress progress;
        ASSERT_EQ(OpenDatabase(loaded, file, passwordPrompt, progress), LoadResult::Read);
        EXPECT_EQ(describe(loaded).toStdString(), describe(doc().database()).toStdString());
    }
    for (int i = 0; i < steps; ++i)
        doc().redo();
    ASSERT_EQ(describeDatabase(doc().database()), before) << "after redoing " << steps << " steps";
    ++undoneToOpened;
}

// Every view of nodes refers only to nodes of the database.
void Robustness::checkNodesShown()
{
    // A set of every node pointer in the database, in which each view's nodes are looked up; null
    // counts as unknown.
    const std::vector<const Node *> all = doc().database().preorder();
    const std::set<const Node *> nodes(all.begin(), all.end());
    const auto known = [&](const Node *node) { return node && nodes.count(node) > 0; };

    TreeModel *tree = main().treeModel();
    // Walks the whole tree model recursively, row by row, starting below the invisible root.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < tree->rowCount(parent); ++row) {
            const QModelIndex index = tree->index(row, 0, parent);
            ASSERT_TRUE(known(tree->nodeOf(index))) << "the tree shows a node that is gone";
            walk(index);
        }
    };
    walk({});
    for (Node *node : main().selectedNodes())
        ASSERT_TRUE(known(node)) << "the tree's selection holds a node that is gone";

    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *itemWindow = qobject_cast<ItemWindow *>(widget)) {
            ASSERT_TRUE(known(itemWindow->node())) << "an item window shows a node that is gone";
        }
        for (TrayModel *tray : widget->findChildren<TrayModel *>())
            for (int row = 0; row < tray->rowCount(); ++row)
                ASSERT_TRUE(known(tray->nodeOf(tray->index(row, 0))))
                    << "the tray lists a node that is gone";
        for (SearchScopeModel *scope : widget->findChildren<SearchScopeModel *>())
            for (const Node *node : scope->entries()) // nullptr: the top level
                ASSERT_TRUE(!node || known(node)) << "the search scope holds a node that is gone";
        for (SearchResultsModel *results : widget->findChildren<SearchResultsModel *>())
            for (const SearchResult &result : results->results())
                ASSERT_TRUE(known(result.node)) << "a search result is a node that is gone";
    }
    for (Node *node : doc().database().TrayNodes)
        ASSERT_TRUE(known(node)) << "the database's tray holds a node that is gone";
}

// A file saved since the last check loads again with the tree that was saved.
void Robustness::checkSavedFile()
{
    const Database &db = doc().database();
    // Only a saved, unmodified file in this run's save folder is read back, since unsaved changes
    // would make the tree differ from the file.
    if (doc().isModified() || db.CurrentFileName.isEmpty()
        || !db.CurrentFileName.startsWith(saveDir.path()))
        return;
    const QDateTime time = QFileInfo(db.CurrentFileName).lastModified();
    // A file already checked with the same modification time is skipped; a later save changes the
    // time, and the file is read again.
    if (db.CurrentFileName == checkedFile && time == checkedTime)
        return;
    checkedFile = db.CurrentFileName;
    checkedTime = time;

    QTemporaryDir files;
    Database loaded;
    loaded.IncludedFilesFolder = files.path() + QLatin1Char('/');
    // The reading prompt gets the password the database holds, so encrypted saves are read back
    // too.
    KnownPasswordPrompt passwordPrompt(db.Password.exposed());
    NoProgress progress;
    // Messages shown during the read are added to the failure output.
    ASSERT_EQ(OpenDatabase(loaded, db.CurrentFileName, passwordPrompt, progress), LoadResult::Read)
        << db.CurrentFileName.toStdString() << ": " << passwordPrompt.messages.join(' ').toStdString();
    ASSERT_EQ(describe(loaded).toStdString(), describe(db).toStdString())
        << "the saved file " << db.CurrentFileName.toStdString() << " reads back differently";
    ++filesChecked;
}

TEST_F(Robustness, RandomUserActionsKeepTheProgramWhole)
{
    prompt = std::make_unique<RandomPrompt>(random);
    dialogs = std::make_unique<TemporaryFolderDialogs>(random, saveDir.path());
    app = std::make_unique<WindowManager>(homeDir.path() + QLatin1Char('/'), *prompt, *dialogs);
    // Every step stays, so that undoing all of them reaches the database as it was opened.
    doc().setUndoLimits(1 << 30, qint64(1) << 40);
    QObject::connect(&doc(), &Document::databaseReplaced,
                     [this] { opened = describeDatabase(doc().database()); });
    main().show();
    // Modal answering starts before the first action, because any action may open a modal and
    // block in it.
    answerModalsAtRandom();
    const auto table = actionTable();

    // The watchdog is started after the setup, so only the actions are timed; it is stopped when
    // the test ends or returns early.
    Watchdog watchdog(log, seed, std::chrono::seconds(60));
    const auto started = std::chrono::steady_clock::now();
    for (quint64 i = 0; i < actions; ++i) {
        // Actions are drawn from random, so one seed gives the same sequence as long as the
        // actions draw the same numbers.
        const auto &[name, act] = table[std::size_t(pick(random, int(table.size())))];
        log.add(std::to_string(i) + ": " + name);
        act();
        // Pending events run before the checks, so the views have taken in the action's changes.
        QCoreApplication::processEvents();
        log.done();
        // Some actions hide the main window; it is shown again so that later actions still have a
        // window.
        if (!main().isVisible())
            main().show();
        checkNodesShown();
        checkSavedFile();
        // Assertions inside actions and checks only leave their own function, so the loop checks
        // for any failure and stops, reporting the seed and the last actions.
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed << ", " << log.report();
            return;
        }
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
    std::cout << actions << " actions in " << seconds << " s, " << filesChecked
              << " saved files read back, " << undoneToOpened << " times undone to the opened state"
              << std::endl;
}

} // namespace
} // namespace lexora::test
