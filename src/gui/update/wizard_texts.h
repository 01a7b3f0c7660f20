/*
 * Titles and button labels that the wizard shows in more than one place, each returned as a fresh
 * string.
 */
#pragma once

#include <QString>
#include <QStringList>

// The wizard's texts that more than one part of it shows.
namespace lexora::wizard_texts {

// The order and indices match the Step values from Welcome to Completion. There are six entries
// and no title for the settings page, which uses settingsTitle().
inline QStringList stepTitles()
{
    return {QStringLiteral("Willkommen"), QStringLiteral("Auf neue Updates prüfen"),
            QStringLiteral("Ergebnis der Prüfung"), QStringLiteral("Download der Updates"),
            QStringLiteral("Installieren"), QStringLiteral("Abschließen der Installation")};
}

inline QString settingsTitle() { return QStringLiteral("Einstellungen"); }
inline QString next() { return QStringLiteral("Weiter >"); }
// Other texts refer to this label by name, such as noUpdateText's "Beenden".
inline QString finish() { return QStringLiteral("Beenden"); }
// The & marks B as the button's Alt shortcut, following Qt's convention.
inline QString cancelDownload() { return QStringLiteral("Download ab&brechen"); }
inline QString retryDownload() { return QStringLiteral("Erneut versuchen"); }

inline QString downloading()
{
    return QStringLiteral("Die Updates werden jetzt heruntergeladen. Bitte warten Sie, bis der "
                          "Download abgeschlossen ist, oder klicken Sie auf \"Download abbrechen\", "
                          "wenn Sie die Updates zu einer anderen Zeit herunterladen wollen.");
}

inline QString installReady()
{
    return QStringLiteral("Das Update kann jetzt installiert werden.\n"
                          "Klicken Sie auf \"Weiter\", um den Vorgang fortzusetzen und die "
                          "Installation durchzuführen.\n\n"
                          "Aktivieren Sie das Kontrollfeld \"Programm automatisch neu starten\", um "
                          "die Anwendung nach der Installation sofort neu zu starten.");
}

} // namespace lexora::wizard_texts
