// The main window's components: tool bar, menus, context menu and their state at start.
#include "dialogs/encryption_window.h"
#include "support/gui_main_window.h"
#include "support/gui_modal.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

using namespace lexora;
using namespace lexora::test;

namespace {

// Fixture for the layout tests: runs the base SetUp first, then start(), so each test begins with
// a window that is already up and nothing changed by the test.
class LayoutTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
    }
};

// Tests and helpers look widgets up by these object names with findChild, so renaming one makes
// those lookups return nullptr.
TEST_F(LayoutTest, ComponentsCarryTheirNames)
{
    EXPECT_EQ(window->objectName(), "TQZS_LXD_Form");
    // metaObject()->className() reports the namespace-qualified class name, so the expected string
    // includes the namespace.
    EXPECT_EQ(window->metaObject()->className(), QByteArray("lexora::MainWindow"));
    // Each name is streamed into the failure message so a failing lookup says which component is
    // missing.
    for (const char *name : {"TreeView_Items", "Splitter", "Panel1", "PaintBox_Info", "StatusBar",
                             "ToolBar", "MainMenu", "PopupMenu_Items"})
        EXPECT_NE(window->findChild<QObject *>(name), nullptr) << name;
    EXPECT_NE(window->findChild<QWebEngineView *>("WebBrowser"), nullptr);
    // Checks the width of the splitter's first pane at start.
    EXPECT_EQ(window->findChild<QSplitter *>("Splitter")->sizes().value(0), 280);
}

TEST_F(LayoutTest, ToolBarButtonsInOrderWithTheirHints)
{
    // One expected toolbar slot; a separator row leaves the hint unused and enabled false.
    struct Button {
        const char *name; // nullptr: a separator
        const char *hint;
        bool enabled;
    };
    // Rows run in toolbar order, so index i in this table must match action i of the toolbar.
    const Button buttons[] = {
        {"ToolButton_New", "Neue Datenbank erstellen", true},
        {"ToolButton_Open", "Vorhandene Datenbank öffnen", true},
        {"ToolButton_Save", "Datenbank speichern", true},
        {nullptr, nullptr, false},
        {"ToolButton_Undo", "Die letzte Änderung der Datenbank rückgängig machen", false},
        {"ToolButton_Redo", "Die zuletzt rückgängig gemachte Änderung wiederherstellen", false},
        {nullptr, nullptr, false},
        {"ToolButton_NewKey", "Neuen Schlüssel erstellen", true},
        {"ToolButton_NewItem", "Neuen Eintrag erstellen", true},
        {"ToolButton_DelItem", "Eintrag löschen", false},
        {"ToolButton_NewWindow", "Eintrag in eigenem Fenster anzeigen", false},
        {"ToolButton_CopyText", "Im Anzeigebereich markierten Text in die Zwischenablage kopieren",
         false},
        {"ToolButton_CopyCode", "Code des markierten Eintrags in die Zwischenablage kopieren",
         false},
        {nullptr, nullptr, false},
        {"ToolButton_Search", "Nach Einträgen und Schlüsseln suchen", true},
        {nullptr, nullptr, false},
        {"ToolButton_Tray", "Ablagemappe anzeigen/verbergen", true},
        {nullptr, nullptr, false},
        {"ToolButton_HideMainWindow", "Hauptfenster verbergen (F3)", false},
    };
    const QList<QAction *> actions = window->findChild<QToolBar *>("ToolBar")->actions();
    // ASSERT rather than EXPECT: with a different count the loop below would index past the table.
    ASSERT_EQ(actions.size(), int(std::size(buttons)));
    for (int i = 0; i < actions.size(); ++i) {
        const Button &b = buttons[i];
        // For separator rows only the separator flag is checked; the rest of the row is ignored.
        if (!b.name) {
            EXPECT_TRUE(actions[i]->isSeparator()) << "position " << i;
            continue;
        }
        // QToolBar makes a widget for each added action, and widgetForAction returns it. The
        // object name and enabled state are read from that widget, while the hints and icon come
        // from the action.
        QWidget *widget = window->findChild<QToolBar *>("ToolBar")->widgetForAction(actions[i]);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->objectName(), b.name);
        // The same hint must appear as status tip and tool tip.
        EXPECT_EQ(actions[i]->statusTip(), QString::fromUtf8(b.hint)) << b.name;
        EXPECT_EQ(actions[i]->toolTip(), QString::fromUtf8(b.hint)) << b.name;
        EXPECT_FALSE(actions[i]->icon().isNull()) << b.name;
        // The search comes with its window; until then it stays disabled. The others wait for a
        // selected item or an open item window.
        EXPECT_EQ(widget->isEnabled(), b.enabled) << b.name;
    }
}

TEST_F(LayoutTest, MenusInOrderWithCaptionsAndShortcuts)
{
    struct Entry {
        const char *name; // nullptr: a separator
        const char *caption;
        const char *shortcut;
        bool enabled;
    };
    // One top-level menu: its title and its entries in display order.
    struct Menu {
        const char *title;
        std::vector<Entry> entries;
    };
    // Menus run left to right as on the menu bar. An empty shortcut string means the entry must
    // have no shortcut.
    const Menu menus[] = {
        {"&Datei",
         {{"MenuItem_New", "&Neu", "Ctrl+N", true},
          {"MenuItem_Open", "Ö&ffnen", "Ctrl+O", true},
          {"MenuItem_Save", "&Speichern", "Ctrl+S", true},
          {"MenuItem_SaveAs", "Speichern &unter", "Ctrl+Shift+S", true},
          {"MenuItem_SaveAsTemplate", "Als &Vorlage speichern", "", true},
          {nullptr, nullptr, nullptr, false},
          {"MenuItem_ExportBrowserContent", "Browser-Inhalt exportieren", "", true},
          {"MenuItem_ExportDatabase", "Gesamte Datenbank exportieren", "", true},
          {nullptr, nullptr, nullptr, false},
          {"MenuItem_Import", "Datenbank importieren", "", true},
          {nullptr, nullptr, nullptr, false},
          {"MenuItem_Exit", "Be&enden", "Alt+F4", true}}},
        {"Bearbeiten",
         {{"MenuItem_Undo", "&Rückgängig", "Ctrl+Z", false},
          {"MenuItem_Redo", "&Wiederherstellen", "Ctrl+Y", false},
          {nullptr, nullptr, nullptr, false},
          {"MenuItem_IncludedFiles", "Eingebundene Dateien", "", true},
          {"MenuItem_Search", "Suchen", "Ctrl+F", true},
          {nullptr, nullptr, nullptr, false},
          {"MenuItem_CopyText", "Markierten Text kopieren", "Ctrl+C", false},
          {"MenuItem_CopyCode", "Code kopieren", "Ctrl+Alt+C", false}}},
        {"Ansicht",
         {{"MenuItem_SortCriteriums", "Sortierkriterien...", "", true},
          {"MenuItem_ShowInfo", "Informationen anzeigen", "", true},
          {"Editierfelder1", "Editierfelder...", "", true}}},
        {"Optionen",
         {{"MenuItem_Templates", "Vorlagen (HTML, CSS)", "", true},
          {"MenuItem_LXDTemplates", "Standard-Vorlage", "", true},
          {"MenuItem_OpenLast", "Letzte Datenbank beim Start laden", "", true},
          {nullptr, nullptr, nullptr, false},
          {"MenuItem_Encryption", "Verschlüsselung", "", true},
          {"MenuItem_Backups", "Sicherungskopien...", "", true}}},
        {"?",
         {{"MenuItem_BalloonHelp", "Ballon-Hilfe...", "", true},
          {nullptr, nullptr, nullptr, false},
          {"MenuItem_Info", "Info", "", true}}},
    };
    // The menu bar's actions are the top-level menus; each one's menu() holds that menu's entries.
    const QList<QAction *> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), int(std::size(menus)));
    for (int m = 0; m < bar.size(); ++m) {
        EXPECT_EQ(bar[m]->text(), QString::fromUtf8(menus[m].title));
        const QList<QAction *> entries = bar[m]->menu()->actions();
        // ASSERT so that a missing or extra entry stops this menu before entries are read out of
        // range.
        ASSERT_EQ(entries.size(), int(menus[m].entries.size())) << menus[m].title;
        for (int i = 0; i < entries.size(); ++i) {
            const Entry &e = menus[m].entries[std::size_t(i)];
            if (!e.name) {
                EXPECT_TRUE(entries[i]->isSeparator()) << menus[m].title << " " << i;
                continue;
            }
            EXPECT_EQ(entries[i]->objectName(), e.name);
            EXPECT_EQ(entries[i]->text(), QString::fromUtf8(e.caption)) << e.name;
            // Comparing QKeySequence values rather than strings. An empty string gives an empty
            // sequence, so "" checks that no shortcut is set.
            EXPECT_EQ(entries[i]->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)))
                << e.name;
            EXPECT_EQ(entries[i]->isEnabled(), e.enabled) << e.name;
        }
    }
    // Status tips are checked by name in a separate table. Only the entries listed here are
    // checked; the other entries' tips are not checked by this test.
    const struct {
        const char *name;
        const char *hint;
    } hints[] = {
        {"MenuItem_SaveAs", "Datenbank unter neuem Namen speichern"},
        {"MenuItem_SaveAsTemplate", "Datenbank als Vorlage speichern"},
        {"MenuItem_ExportBrowserContent",
         "Den aktuellen Inhalt des Browser-Fensters in eine HTML-Datei exportieren"},
        {"MenuItem_ExportDatabase", "Den gesamten Inhalt der Datenbank in eine HTML-Datei exportieren"},
        {"MenuItem_Import", "Daten aus anderen Datenbanken in die aktuelle Datenbank importieren"},
        {"MenuItem_Exit", "Programm beenden"},
        {"MenuItem_IncludedFiles", "Eingebundene Dateien hinzufügen, umbenennen oder entfernen"},
        {"Editierfelder1", "Anzeigeeinstellungen der Editierfelder"},
        {"MenuItem_Templates", "HTML- und CSS-Vorlagen erstellen, bearbeiten oder löschen"},
        {"MenuItem_LXDTemplates", "Standard-Datenbank-Vorlage auswählen"},
        {"MenuItem_OpenLast", "Automatisch beim Starten des Programms die zuletzt geöffnete Datei laden"},
        {"MenuItem_Encryption", "Verschlüsselung aktivieren oder deaktivieren und Passwort festlegen"},
        {"MenuItem_Backups", "Vor dem Speichern aufbewahrte Dateien anzeigen und öffnen"},
        {"MenuItem_BalloonHelp", "Infos zur Ballon-Hilfe anzeigen"},
        {"MenuItem_Info", "Programminformationen"},
        {"MenuItem_ShowInfo", "Informationen zum markierten Eintrag anzeigen/verbergen"},
    };
    for (const auto &h : hints)
        EXPECT_EQ(window->findChild<QAction *>(h.name)->statusTip(), QString::fromUtf8(h.hint)) << h.name;
    // ShowInfo must be a toggle. OpenLast starts checked here, following the start settings.
    EXPECT_TRUE(window->findChild<QAction *>("MenuItem_ShowInfo")->isCheckable());
    EXPECT_TRUE(window->findChild<QAction *>("MenuItem_OpenLast")->isChecked());
}

TEST_F(LayoutTest, HintsReachTheStatusBar)
{
    // showStatusText sends a status tip event to the window, and QMainWindow shows that tip in its
    // status bar.
    QAction *save = window->findChild<QAction *>("MenuItem_Save");
    save->showStatusText(window);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Datenbank speichern");
}

// Checks that the encryption dialog writes its choices into the open database.
TEST_F(LayoutTest, TheEncryptionWindowSetsTheDatabasesSetting)
{
    // The handler is registered before the action is triggered, because the dialog runs modally
    // inside trigger() and would otherwise block the test.
    whenModal([](QWidget *modal) {
        auto *form = qobject_cast<EncryptionWindow *>(modal);
        ASSERT_NE(form, nullptr);
        // click() toggles the check box through its clicked signal, as a user's click would.
        form->CheckBox_Encryption->click();
        form->Edit_Password->setText("geheim");
        // accept() ends the dialog with an accepted result, which lets trigger() return.
        form->accept();
    });
    window->findChild<QAction *>("MenuItem_Encryption")->trigger();
    EXPECT_TRUE(db().Encrypted);
    EXPECT_EQ(db().Password, "geheim");
    // Changing the encryption settings does not mark the database as modified.
    EXPECT_FALSE(db().DatabaseModified);
}

} // namespace
