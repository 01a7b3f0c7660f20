/*
 * Holds the main window's commands as one constant table, each row with an object name, a caption
 * with its '&' accelerator, a status hint, a shortcut, an icon index and start flags. MainWindow
 * turns each row into a QAction in table order. It later finds those actions again by the object
 * name given here, so menus, tool bar, tree menu and handlers all refer to commands through these
 * names. mainWindowCommand looks a row up by name with a linear search.
 */
#include "mainwindow/command_table.h"

#include <algorithm>
#include <cstring>

namespace lexora {

namespace {

constexpr QKeyCombination none{}; // Qt::Key_unknown: no shortcut
// A negative icon index marks a row without icon; createCommands sets an icon only for indices of
// 0 or more.
constexpr int noIcon = -1;
// Usable in constant expressions so table rows can use it: ctrl(Qt::Key_N) gives Ctrl+N for
// "MenuItem_New".
constexpr QKeyCombination ctrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); }

using C = Command;
// Captions and hints are UTF-16 literals that createCommands reads with QString::fromUtf16. A
// nullptr hint leaves the action without status tip and with a tooltip made from the caption.
// Checkable rows start checked, and DisabledAtStart rows start disabled. The single Ctrl+Y given
// to MenuItem_Redo is replaced in createCommands by two shortcuts. A name lookup returns the first
// row with that name.
const Command kCommands[] = {
    // Datei
    {"MenuItem_New", u"&Neu", u"Neue Datenbank erstellen", ctrl(Qt::Key_N), ImgNew, C::None},
    {"MenuItem_Open", u"Ö&ffnen", u"Vorhandene Datenbank öffnen", ctrl(Qt::Key_O), ImgOpen, C::None},
    {"MenuItem_Save", u"&Speichern", u"Datenbank speichern", ctrl(Qt::Key_S), ImgSave, C::None},
    {"MenuItem_SaveAs", u"Speichern &unter", u"Datenbank unter neuem Namen speichern",
     QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S), noIcon, C::None},
    {"MenuItem_SaveAsTemplate", u"Als &Vorlage speichern", u"Datenbank als Vorlage speichern", none,
     noIcon, C::None},
    {"MenuItem_ExportBrowserContent", u"Browser-Inhalt exportieren",
     u"Den aktuellen Inhalt des Browser-Fensters in eine HTML-Datei exportieren", none, noIcon,
     C::None},
    {"MenuItem_ExportDatabase", u"Gesamte Datenbank exportieren",
     u"Den gesamten Inhalt der Datenbank in eine HTML-Datei exportieren", none, noIcon,
     C::None},
    {"MenuItem_Import", u"Datenbank importieren",
     u"Daten aus anderen Datenbanken in die aktuelle Datenbank importieren", none, noIcon,
     C::None},
    {"MenuItem_Exit", u"Be&enden", u"Programm beenden", QKeyCombination(Qt::AltModifier, Qt::Key_F4),
     noIcon, C::None},
    // Bearbeiten. Undo and redo name their step; these are their captions with none to take.
    {"MenuItem_Undo", u"&Rückgängig", u"Die letzte Änderung der Datenbank rückgängig machen",
     ctrl(Qt::Key_Z), ImgUndo, C::DisabledAtStart},
    {"MenuItem_Redo", u"&Wiederherstellen",
     u"Die zuletzt rückgängig gemachte Änderung wiederherstellen", ctrl(Qt::Key_Y), ImgRedo,
     C::DisabledAtStart},
    {"MenuItem_IncludedFiles", u"Eingebundene Dateien",
     u"Eingebundene Dateien hinzufügen, umbenennen oder entfernen", none, noIcon, C::None},
    {"MenuItem_Search", u"Suchen", u"Nach Einträgen und Schlüsseln suchen", ctrl(Qt::Key_F),
     ImgSearch, C::None},
    {"MenuItem_CopyText", u"Markierten Text kopieren",
     u"Im Anzeigebereich markierten Text in die Zwischenablage kopieren", ctrl(Qt::Key_C),
     ImgCopyText, C::DisabledAtStart},
    {"MenuItem_CopyCode", u"Code kopieren",
     u"Code des markierten Eintrags in die Zwischenablage kopieren",
     QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_C), ImgCopyCode,
     C::DisabledAtStart},
    // Ansicht
    {"MenuItem_SortCriteriums", u"Sortierkriterien...", nullptr, none, noIcon, C::None},
    {"MenuItem_ShowInfo", u"Informationen anzeigen",
     u"Informationen zum markierten Eintrag anzeigen/verbergen", none, noIcon, C::Checkable},
    {"Editierfelder1", u"Editierfelder...", u"Anzeigeeinstellungen der Editierfelder", none,
     noIcon, C::None},
    // Optionen
    {"MenuItem_Templates", u"Vorlagen (HTML, CSS)",
     u"HTML- und CSS-Vorlagen erstellen, bearbeiten oder löschen", none, noIcon, C::None},
    {"MenuItem_LXDTemplates", u"Standard-Vorlage", u"Standard-Datenbank-Vorlage auswählen", none,
     noIcon, C::None},
    {"MenuItem_OpenLast", u"Letzte Datenbank beim Start laden",
     u"Automatisch beim Starten des Programms die zuletzt geöffnete Datei laden", none, noIcon,
     C::Checkable},
    {"MenuItem_Encryption", u"Verschlüsselung",
     u"Verschlüsselung aktivieren oder deaktivieren und Passwort festlegen", none, noIcon, C::None},
    {"MenuItem_Backups", u"Sicherungskopien...",
     u"Vor dem Speichern aufbewahrte Dateien anzeigen und öffnen", none, noIcon, C::None},
    // ?
    {"MenuItem_BalloonHelp", u"Ballon-Hilfe...", u"Infos zur Ballon-Hilfe anzeigen", none, noIcon,
     C::None},
    {"MenuItem_Info", u"Info", u"Programminformationen", none, noIcon, C::None},
    // Tool bar
    {"ToolButton_NewKey", u"Neuer Schlüssel", u"Neuen Schlüssel erstellen", none, ImgKey, C::None},
    {"ToolButton_NewItem", u"Neuer Eintrag", u"Neuen Eintrag erstellen", none, ImgItem, C::None},
    {"ToolButton_DelItem", u"Eintrag löschen", u"Eintrag löschen", none, ImgDelete, C::DisabledAtStart},
    {"ToolButton_NewWindow", u"Eintrag in eigenem Fenster", u"Eintrag in eigenem Fenster anzeigen",
     none, ImgNewWindow, C::DisabledAtStart},
    {"ToolButton_Tray", u"Ablagemappe", u"Ablagemappe anzeigen/verbergen", none, ImgTray, C::None},
    {"ToolButton_HideMainWindow", u"Hauptfenster verbergen", u"Hauptfenster verbergen (F3)", none,
     ImgHideMainWindow, C::DisabledAtStart},
    // The tree's context menu
    {"MenuItem_NewTopKey", u"Neuer Schlüssel auf der höchsten Ebene", nullptr, none, ImgKey, C::None},
    {"MenuItem_NewKey", u"Neuer Schlüssel auf dieser Ebene", nullptr, none, ImgKey, C::None},
    {"MenuItem_NewSubKey", u"Neuer untergeordneter Schlüssel", nullptr, none, ImgKey, C::None},
    {"MenuItem_NewTopItem", u"Neuer Eintrag auf der höchsten Ebene", nullptr, none, ImgItem, C::None},
    {"MenuItem_NewItem", u"Neuer Eintrag auf dieser Ebene", nullptr, none, ImgItem, C::None},
    {"MenuItem_NewSubItem", u"Neuer untergeordneter Eintrag", nullptr, none, ImgItem, C::None},
    // Beside the mouse's double click and drag: the same for the keyboard.
    {"MenuItem_EditItem", u"Bearbeiten", u"Den markierten Eintrag bearbeiten",
     ctrl(Qt::Key_E), noIcon, C::None},
    {"MenuItem_AddToTray", u"In die Ablagemappe", u"Die markierten Elemente in die Ablagemappe legen",
     ctrl(Qt::Key_M), ImgTray, C::None},
    {"MenuItem_RenameItem", u"Eintrag umbenennen", nullptr, none, noIcon, C::None},
    {"MenuItem_DelItem", u"Eintrag löschen", nullptr, none, ImgDelete, C::None},
};

} // namespace

// Gives all rows in table order; MainWindow creates its actions in this order.
std::span<const Command> mainWindowCommands()
{
    return kCommands;
}

// Compares text with strcmp, so any string with the same characters finds the row, not only the
// table's own pointer. The name must be one of the table's, since the iterator find_if returns is
// dereferenced directly.
const Command &mainWindowCommand(const char *name)
{
    return *std::find_if(std::begin(kCommands), std::end(kCommands),
                         [name](const Command &c) { return std::strcmp(c.name, name) == 0; });
}

} // namespace lexora
