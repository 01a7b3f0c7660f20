/*
 * Builds the objects the windows share and the main window, in an order where each object exists
 * before anything that is handed it, and then wires the main window's commands, the requests
 * between windows and the update component to their handlers. Most dialogs are made only on first
 * use, parented to the main window; the ones with settings get them applied at creation and store
 * them back each time they finish. The main window's first show loads the code field settings and
 * then opens the first database and offers recovery copies. endWithoutQuestions ends the program
 * without the save question, after writing a recovery copy of unsaved changes.
 */
#include "app/window_manager.h"

#include "about/about_box.h"
#include "app/file_commands.h"
#include "app/item_windows.h"
#include "browser/browser_view.h"
#include "codefield/code_field_settings.h"
#include "codefield/code_tool_bar.h"
#include "database/win1252.h"
#include "dialogs/progress_window.h"
#include "document/auto_recovery.h"
#include "document/document.h"
#include "document/file_change_watcher.h"
#include "document/recovery_copies.h"
#include "editor/display_settings_window.h"
#include "editor/item_editor.h"
#include "exchange/browser_content_export.h"
#include "exchange/html_export_window.h"
#include "exchange/import_window.h"
#include "files/backups_window.h"
#include "files/included_files_window.h"
#include "help/balloons.h"
#include "mainwindow/main_window.h"
#include "mainwindow/tree_model.h"
#include "mainwindow/tree_view.h"
#include "render/item_link.h"
#include "search/displayed_text_prefill.h"
#include "search/search_engine.h"
#include "search/search_window.h"
#include "settings/sort_settings.h"
#include "setup/home_folder.h"
#include "setup/instance_folder.h"
#include "setup/open_file_record.h"
#include "setup/user_name.h"
#include "sorting/sort_criteria_window.h"
#include "support/error.h"
#include "support/failure_report.h"
#include "support/status_hints.h"
#include "support/topmost_windows.h"
#include "support/user_prompt.h"
#include "templates/template_manager.h"
#include "tray/tray_window.h"
#include "update/update_file.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QToolBar>

#include <cstdio>
#include <functional>
#include <utility>

namespace lexora {

WindowManager::WindowManager(const QString &homeFolder, UserPrompt &prompt,
                             FileDialogs &fileDialogs, QObject *parent)
    : QObject(parent), m_homeFolder(homeFolder), m_prompt(prompt), m_fileDialogs(fileDialogs)
{
    // The templates folder is set up from the home folder and the program's own folder.
    m_templatesFolder = setUpTemplatesFolder(m_homeFolder, QCoreApplication::applicationDirPath());
    m_topmostWindows = std::make_unique<TopmostWindows>();
    m_instance = std::make_unique<InstanceFolder>(m_homeFolder);
    m_openFile = std::make_unique<OpenFileRecord>(*m_instance);
    m_progress = std::make_unique<ProgressWindow>();
    m_balloons = std::make_unique<Balloons>();
    m_statusHints = std::make_unique<StatusHints>();
    // The document needs this instance's included-files folder and the progress window, so both
    // are made before it.
    m_document = std::make_unique<Document>(m_instance->includedFilesFolder(), userName(),
                                            m_prompt, *m_progress);
    m_document->setOpenFileRecord(m_openFile.get());
    m_fileChangeWatcher = std::make_unique<FileChangeWatcher>(*m_document);
    m_searchEngine = std::make_unique<SearchEngine>(m_document->database());
    m_textPrefill = std::make_unique<DisplayedTextPrefill>(*m_document, *m_searchEngine);
    // Recovery copies are kept per instance, which is why the instance folder must already exist
    // here.
    m_autoRecovery = std::make_unique<AutoRecovery>(
        *m_document, RecoveryCopies(RecoveryCopies::standardFolder()), instanceNumber());
    // Told on the terminal: a box every minute would be worse than a copy missed.
    connect(m_autoRecovery.get(), &AutoRecovery::copyFailed, this, [](const QString &message) {
        std::fprintf(stderr, "lexora: %s\n", qUtf8Printable(message));
    });
    m_codeFieldSettings = std::make_unique<CodeFieldSettings>();
    // The menus reach the database through the document at each call instead of holding it.
    m_codeMenus = std::make_unique<CodeMenus>(
        [this]() -> const Database & { return m_document->database(); });
    m_mainWindow = std::make_unique<MainWindow>(*m_document, m_settings, m_prompt, m_requests,
                                                   m_homeFolder + QStringLiteral("Settings.ini"));
    // Connected before connectMainWindow, which links firstShown to start; Qt calls the slots of
    // one signal in the order they were connected, so the code field settings are loaded before
    // the first database opens.
    connectCodeFields();
    connectMainWindow();
    connectRequests();
    connectUpdates();
    // The tool bar function creates the item editor on first use, since itemEditor() makes it
    // lazily.
    m_itemWindows = std::make_unique<ItemWindows>(
        *m_document, *m_mainWindow, *m_codeFieldSettings, *m_codeMenus,
        [this]() -> const QToolBar & { return itemEditor().toolBar(); });
    connect(m_itemWindows.get(), &ItemWindows::itemLinkClicked, this, &WindowManager::followItemLink);
    // Last, because the command table uses m_fileCommands from connectMainWindow and
    // m_itemWindows.
    connectCommands();
}

WindowManager::~WindowManager() = default;

// The number of this instance's folder; it tells recovery copies of running instances apart.
int WindowManager::instanceNumber() const
{
    return m_instance->number();
}

void WindowManager::connectMainWindow()
{
    MainWindow &window = *m_mainWindow;
    // Parented to the main window, which deletes it.
    m_fileCommands = new FileCommands(*m_document, m_settings, m_prompt, m_fileDialogs,
                                      m_templatesFolder, &window);
    connect(&window, &MainWindow::databaseFileDropped, m_fileCommands,
            [this](const QString &file) { m_fileCommands->OpenDatabase(file, false); });
    // Closing the main window asks about unsaved changes first; endWithoutQuestions clears this
    // query.
    window.setCloseQuery([this] { return m_fileCommands->ConfirmSaveChanges(); });
    connect(&window, &MainWindow::firstShown, this, &WindowManager::start);
    connect(window.browser(), &BrowserView::itemLinkClicked, this, &WindowManager::followItemLink);
}

void WindowManager::followItemLink(const QByteArray &name)
{
    // Links whose name matches no item only bring up a message, with the name's bytes read as
    // Windows-1252 for display.
    const Node *item = findLinkedItem(m_document->database(), name);
    if (!item) {
        m_prompt.message(UserPrompt::Icon::Information, QStringLiteral("Lexora"),
                         QStringLiteral("Die Datenbank enthält keinen Eintrag „%1“.")
                             .arg(win1252::toUnicode(name)));
        return;
    }
    m_mainWindow->selectNode(item);
    m_mainWindow->ShowSelected();
}

void WindowManager::connectUpdates()
{
    // Parented to the main window; its action is added there so the action's shortcut works in
    // that window.
    m_update = new TQZUpdateFile(m_prompt, m_mainWindow.get());
    m_mainWindow->addAction(m_update->action());
    // The wizard's last step on Ctrl+U: the program ends as usual, with the question about
    // unsaved changes; the script runs only after that.
    connect(m_update, &TQZUpdateFile::programEndRequested, m_mainWindow.get(), &QWidget::close);
}

bool WindowManager::startUp()
{
    // A true result from AutomaticUpdate means the program is to stop, so startUp returns false.
    return !m_update->AutomaticUpdate({}, false, 0);
}

void WindowManager::atProgramEnd()
{
    m_update->finish();
}

void WindowManager::endWithoutQuestions()
{
    // Set first, so hasEnded already holds while the steps below run their own event handling.
    m_ended = true;
    // A recovery copy is written only when there is something unsaved. A failed write is reported
    // on the terminal and the program still ends.
    if (m_document->isModified()) {
        try {
            m_autoRecovery->writeNow();
        } catch (const Error &e) {
            std::fprintf(stderr, "lexora: %s\n", qUtf8Printable(e.message()));
        }
    }
    // Without a query, close cannot be vetoed by a question that no one answers.
    m_mainWindow->setCloseQuery({});
    // The close event writes the settings, also of a hidden main window.
    m_mainWindow->close();
    // Every event loop ends, also that of a question still up, which no one will answer.
    QCoreApplication::exit(0);
}

void WindowManager::connectCodeFields()
{
    // The main window reads "Settings.ini" at its first show and writes these values back at the
    // end, so they are kept up to date here whenever they change.
    connect(m_mainWindow.get(), &MainWindow::firstShown, this, [this] {
        // A dialog made before the first show is handed the settings that were just read.
        m_codeFieldSettings->load(m_settings);
        if (m_itemEditor)
            m_itemEditor->applySettings(m_settings);
        if (m_templateManager)
            m_templateManager->applySettings(m_settings);
    });
    // Each change is stored at once, so whatever the main window writes at the end is current.
    connect(m_codeFieldSettings.get(), &CodeFieldSettings::changed, this,
            [this] { m_codeFieldSettings->store(m_settings); });
}

void WindowManager::connectCommands()
{
    FileCommands &files = *m_fileCommands;
    ItemWindows &windows = *m_itemWindows;
    // Looked up once; the balloon help command is given this tool bar.
    auto *toolBar = m_mainWindow->findChild<QToolBar *>(QStringLiteral("ToolBar"));
    // Each entry pairs a command name of the main window with its handler; adding a command means
    // adding a row here.
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"MenuItem_New", [&files] { files.MenuItem_NewClick(); }},
        {"MenuItem_Open", [&files] { files.MenuItem_OpenClick(); }},
        {"MenuItem_Save", [&files] { files.MenuItem_SaveClick(); }},
        {"MenuItem_SaveAs", [&files] { files.MenuItem_SaveAsClick(); }},
        {"MenuItem_SaveAsTemplate", [&files] { files.MenuItem_SaveAsTemplateClick(); }},
        {"MenuItem_LXDTemplates", [&files] { files.MenuItem_LXDTemplatesClick(); }},
        {"MenuItem_Encryption", [&files] { files.MenuItem_EncryptionClick(); }},
        {"MenuItem_Backups", [this] { showBackups(); }},
        {"MenuItem_ExportBrowserContent",
         [this] { browserContentExport().MenuItem_ExportBrowserContentClick(*m_mainWindow->browser()); }},
        {"MenuItem_ExportDatabase", [this] { exportWindow().exec(); }},
        {"MenuItem_Import", [this] { importWindow().exec(); }},
        {"MenuItem_IncludedFiles", [this] { includedFiles().exec(); }},
        {"MenuItem_Search", [this] { search().showSearch(); }},
        {"MenuItem_SortCriteriums", [this] { sortCriteria().execute(); }},
        {"Editierfelder1", [this] { showDisplaySettings(); }},
        {"MenuItem_Templates", [this] { templateManager().exec(); }},
        {"MenuItem_BalloonHelp", [this, toolBar] { m_balloons->MenuItem_BalloonHelpClick(toolBar); }},
        {"MenuItem_Info",
         [this] {
             aboutBox().showAbout(QStringLiteral("Lexora"), QStringLiteral("2005"),
                                  m_mainWindow->windowIcon());
         }},
        {"ToolButton_NewWindow", [&windows] { windows.ToolButton_NewWindowClick(); }},
        {"ToolButton_HideMainWindow", [&windows] { windows.ToolButton_HideMainWindowClick(); }},
        {"ToolButton_Tray", [this] { tray().setVisible(!tray().isVisible()); }},
    };
    // Connected with this object as context, so the handlers stop when the manager is destroyed.
    for (const auto &[name, handler] : commands)
        connect(m_mainWindow->command(name), &QAction::triggered, this, handler);
}

ItemEditor &WindowManager::itemEditor()
{
    // Made once and kept; every later call returns the same editor.
    if (!m_itemEditor) {
        m_itemEditor = new ItemEditor(*m_document, *m_codeMenus, *m_codeFieldSettings,
                                  m_mainWindow.get());
        m_itemEditor->applySettings(m_settings);
        // Stores the editor's settings, such as the wrap state the search window reads, every time
        // the dialog closes.
        connect(m_itemEditor, &QDialog::finished, this,
                [this] { m_itemEditor->storeSettings(m_settings); });
    }
    return *m_itemEditor;
}

void WindowManager::showDisplaySettings()
{
    // Made on first use and reused; it works on the shared code field settings.
    if (!m_displaySettings)
        m_displaySettings = new DisplaySettingsWindow(*m_codeFieldSettings, m_mainWindow.get());
    m_displaySettings->exec();
}

AboutBox &WindowManager::aboutBox()
{
    if (!m_aboutBox)
        m_aboutBox = new AboutBox(m_mainWindow.get());
    return *m_aboutBox;
}

HtmlExportWindow &WindowManager::exportWindow()
{
    if (!m_exportWindow)
        m_exportWindow = new HtmlExportWindow(*m_document, m_prompt, *m_progress, m_fileDialogs,
                                     m_mainWindow.get());
    return *m_exportWindow;
}

ImportWindow &WindowManager::importWindow()
{
    if (!m_importWindow)
        m_importWindow = new ImportWindow(*m_document, m_prompt, m_fileDialogs, m_mainWindow.get());
    return *m_importWindow;
}

BrowserContentExport &WindowManager::browserContentExport()
{
    if (!m_browserContentExport)
        m_browserContentExport = new BrowserContentExport(*m_document, m_prompt, m_fileDialogs,
                                                          m_mainWindow.get());
    return *m_browserContentExport;
}

void WindowManager::connectRequests()
{
    // What the editor changes reaches every window through the document.
    connect(&m_requests, &WindowRequests::editItem, this,
            [this](Node *node) { itemEditor().EditItem(node); });
    connect(&m_requests, &WindowRequests::showNode, m_mainWindow.get(), [this](const Node *node) {
        m_mainWindow->selectNode(node);
        m_mainWindow->ShowSelected();
    });
}

TrayWindow &WindowManager::tray()
{
    if (!m_tray) {
        MainWindow &window = *m_mainWindow;
        // The tree's selection in the order in which it was made.
        const auto selection = [&window] {
            QList<Node *> nodes;
            for (const QModelIndex &index : window.treeView()->selectionModel()->selectedIndexes())
                nodes.append(window.treeModel()->nodeOf(index));
            return nodes;
        };
        // The tray gets the tree view together with a function that reads the current selection
        // each time it is called.
        m_tray = new TrayWindow(*m_document, m_requests, {window.treeView(), selection}, &window);
    }
    return *m_tray;
}

SearchWindow &WindowManager::search()
{
    if (!m_search) {
        MainWindow &window = *m_mainWindow;
        const auto selection = [&window] { return window.selectedNodes(); };
        // Every entry is a function, so the search window reads the selection, the selected node,
        // the editor font and the wrap setting at the moment it needs them.
        SearchWindowLinks links{
            {window.treeView(), selection},
            [&window] { return window.selectedNode(); },
            [this] { return m_codeFieldSettings->font(CodeFieldSettings::ItemEditorFont); },
            // The item editor's wrap button, stored whenever the editor closes.
            [this] { return m_settings.F2_Wrap; },
        };
        m_search = new SearchWindow(*m_document, *m_searchEngine, *m_textPrefill, m_requests,
                                    std::move(links), &window);
    }
    return *m_search;
}

SortCriteriaWindow &WindowManager::sortCriteria()
{
    if (!m_sortCriteria)
        m_sortCriteria = new SortCriteriaWindow(*m_document, m_settings, m_mainWindow.get());
    return *m_sortCriteria;
}

void WindowManager::start()
{
    // Sorting and safety settings are put in place before the document opens its first database.
    m_document->setSortCriteria(sortCriteriaFromSettings(m_settings));
    applySafetySettings();
    // Three candidates are handed over: the command-line file, the last file when OpenLast is set,
    // and the default template's full path when one is named; an empty string stands for no
    // candidate.
    m_document->start({m_startFile, m_settings.OpenLast ? m_settings.LastFile : QString(),
                       m_settings.DefTemplate.isEmpty()
                           ? QString()
                           : m_templatesFolder + m_settings.DefTemplate});
    // Asked after the document has started.
    offerRecovery();
}

void WindowManager::applySafetySettings()
{
    m_document->setBackups(Backups(Backups::standardFolder(), m_settings.BackupCount));
    m_autoRecovery->setInterval(std::chrono::seconds(m_settings.RecoveryInterval));
}

void WindowManager::offerRecovery()
{
    const RecoveryCopies copies(RecoveryCopies::standardFolder());
    // A copy that is not taken waits for a later start, out of the way of this instance's own
    // copies: it is never removed without a word.
    bool recovered = false;
    // Once a copy has been opened, the remaining ones are set aside without a question. With
    // copies A, B and C: "Nein" to A sets it aside, "Ja" to B opens it, and C is set aside
    // unasked.
    for (const RecoveryCopies::Copy &copy : copies.pending()) {
        if (recovered) {
            copies.setAside(copy);
            continue;
        }
        const QString which = copy.fileName.isEmpty()
                                  ? QStringLiteral("Für eine unbenannte Datenbank")
                                  : QStringLiteral("Für die Datei „%1“")
                                        .arg(QDir::toNativeSeparators(copy.fileName));
        const QString question =
            QStringLiteral("%1 gibt es ungespeicherte Änderungen vom %2. Sollen sie "
                           "wiederhergestellt werden?")
                .arg(which, copy.written.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        switch (m_prompt.question(QStringLiteral("Lexora"), question,
                                  UserPrompt::Buttons::YesNoDiscard)) {
        case UserPrompt::Answer::Discard:
            copies.discard(copy);
            break;
        case UserPrompt::Answer::Yes:
            try {
                // Counts as recovered only if the document reports the copy as opened; a thrown
                // Error is shown to the user and leaves recovered false.
                recovered = m_document->recover(copy.path, copy.fileName)
                            == Document::OpenResult::Opened;
            } catch (const Error &e) {
                reportFailure(m_prompt, e);
            }
            if (recovered) {
                // Auto-recovery takes the opened copy over as its own.
                m_autoRecovery->adopt(copy);
                break;
            }
            // A failed recovery falls through and sets the copy aside, like a "Nein".
            [[fallthrough]];
        default:
            copies.setAside(copy);
        }
    }
}

TemplateManager &WindowManager::templateManager()
{
    if (!m_templateManager) {
        m_templateManager = new TemplateManager(
            *m_document, *m_codeFieldSettings,
            [this](QWidget *panel) {
                // Copying the editor's tool bar makes the item editor if it does not exist yet.
                return CopyEditorToolBar(*m_codeMenus, itemEditor().toolBar(), panel);
            },
            m_mainWindow.get());
        // Settings are applied at creation and stored each time the dialog finishes, as with the
        // item editor.
        m_templateManager->applySettings(m_settings);
        connect(m_templateManager, &QDialog::finished, this,
                [this] { m_templateManager->storeSettings(m_settings); });
    }
    return *m_templateManager;
}

IncludedFilesWindow &WindowManager::includedFiles()
{
    if (!m_includedFiles)
        m_includedFiles = new IncludedFilesWindow(*m_document, m_fileDialogs, m_mainWindow.get());
    return *m_includedFiles;
}

BackupsWindow &WindowManager::backupsWindow()
{
    if (!m_backupsWindow)
        m_backupsWindow = new BackupsWindow(m_mainWindow.get());
    return *m_backupsWindow;
}

void WindowManager::showBackups()
{
    // The window lists every backup and may change the settings; applySafetySettings runs whether
    // or not a backup was chosen, so changed values take effect at once.
    const std::optional<QString> chosen = backupsWindow().edit(
        Backups(Backups::standardFolder(), m_settings.BackupCount).all(), m_settings);
    applySafetySettings();
    // A chosen backup is opened through the file commands.
    if (chosen)
        m_fileCommands->OpenBackup(*chosen);
}

} // namespace lexora
