#pragma once

#include "document/backups.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace lexora {

struct Settings;

// "Sicherungskopien": the backups kept before every save, newest first, to open one of them as
// an unnamed database; and the two settings of the safety net, how many backups of each file
// stay and after how many idle seconds unsaved changes get their recovery copy.
class BackupsWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupsWindow(QWidget *parent = nullptr);

    // Shows the backups and settings modally. "OK" and "Öffnen" keep the settings edited;
    // returns the backup chosen with "Öffnen" (or a double click), else nothing.
    std::optional<QString> edit(const std::vector<Backups::Backup> &backups, Settings &settings);

    QLabel *Label_Backups = nullptr;
    QTreeWidget *ListView_Backups = nullptr;
    QPushButton *Button_Open = nullptr;
    QSpinBox *SpinBox_BackupCount = nullptr;
    QSpinBox *SpinBox_RecoveryInterval = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_Cancel = nullptr;

private:
    void fill(const std::vector<Backups::Backup> &backups);
    std::optional<QString> chosenBackup() const;
};

} // namespace lexora
