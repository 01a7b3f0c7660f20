/*
 * Shows the backup list and the two safety-net settings in one modal dialog, which reports back
 * through edit. edit fills the tree from the given backups, loads the settings into the spin
 * boxes, runs exec, and then writes the spin box values back unless the dialog was cancelled. Each
 * row keeps its file's path under kPathRole, and chosenBackup reads it from the current row.
 * Whether a row is current also decides whether "Öffnen" is enabled. The custom result kOpenBackup
 * is how "Öffnen" and a double click tell edit that a backup should be opened.
 */
#include "files/backups_window.h"

#include "settings/settings.h"
#include "support/dialog_buttons.h"
#include "text/file_size.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lexora {

namespace {

// A result code of its own, distinct from QDialog::Rejected (0) and QDialog::Accepted (1), so that
// exec can tell opening a backup apart from a plain OK.
constexpr int kOpenBackup = 2; // the dialog's result for "Öffnen"
// The row's full path is stored in column 0 under this role, while the column itself shows only
// the file name.
constexpr int kPathRole = Qt::UserRole;

} // namespace

BackupsWindow::BackupsWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BackupsWindow"));
    setWindowTitle(QStringLiteral("Sicherungskopien"));

    Label_Backups = new QLabel(this);
    Label_Backups->setObjectName(QStringLiteral("Label_Backups"));
    ListView_Backups = new QTreeWidget(this);
    ListView_Backups->setObjectName(QStringLiteral("ListView_Backups"));
    ListView_Backups->setHeaderLabels(
        {QStringLiteral("Datei"), QStringLiteral("Gesichert am"), QStringLiteral("Größe")});
    ListView_Backups->setRootIsDecorated(false);
    ListView_Backups->setUniformRowHeights(true);
    ListView_Backups->setMinimumSize(560, 220);
    ListView_Backups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView_Backups->header()->setStretchLastSection(false);
    Label_Backups->setBuddy(ListView_Backups);

    Button_Open = new QPushButton(QStringLiteral("Ö&ffnen"), this);
    Button_Open->setObjectName(QStringLiteral("Button_Open"));
    // Stays disabled until a row is current; the currentItemChanged connection below and fill keep
    // it in step.
    Button_Open->setEnabled(false);
    auto *openRow = new QHBoxLayout;
    openRow->addStretch(1);
    openRow->addWidget(Button_Open);

    auto *settingsGroup = new QGroupBox(QStringLiteral("Einstellungen"), this);
    settingsGroup->setObjectName(QStringLiteral("GroupBox_Settings"));
    SpinBox_BackupCount = new QSpinBox(settingsGroup);
    SpinBox_BackupCount->setObjectName(QStringLiteral("SpinBox_BackupCount"));
    SpinBox_BackupCount->setRange(1, 100);
    SpinBox_RecoveryInterval = new QSpinBox(settingsGroup);
    SpinBox_RecoveryInterval->setObjectName(QStringLiteral("SpinBox_RecoveryInterval"));
    SpinBox_RecoveryInterval->setRange(0, 3600);
    SpinBox_RecoveryInterval->setSuffix(QStringLiteral(" s"));
    // The special text replaces the minimum value 0, so 0 seconds reads as "nie".
    SpinBox_RecoveryInterval->setSpecialValueText(QStringLiteral("nie"));
    auto *settingsLayout = new QFormLayout(settingsGroup);
    settingsLayout->addRow(QStringLiteral("Aufbewahrte Sicherungskopien je &Datei:"), SpinBox_BackupCount);
    settingsLayout->addRow(QStringLiteral("&Wiederherstellungskopie ungespeicherter Änderungen nach:"),
                           SpinBox_RecoveryInterval);

    const DialogButtons buttons = makeDialogButtons(this);
    Button_OK = buttons.accept;
    Button_Cancel = buttons.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label_Backups);
    layout->addWidget(ListView_Backups, 1);
    layout->addLayout(openRow);
    layout->addWidget(settingsGroup);
    layout->addLayout(buttons.row);

    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    // Both ways end exec with kOpenBackup, which edit turns into the chosen path.
    connect(Button_Open, &QPushButton::clicked, this, [this] { done(kOpenBackup); });
    connect(ListView_Backups, &QTreeWidget::itemDoubleClicked, this, [this] { done(kOpenBackup); });
    connect(ListView_Backups, &QTreeWidget::currentItemChanged, this,
            [this] { Button_Open->setEnabled(chosenBackup().has_value()); });
}

std::optional<QString> BackupsWindow::edit(const std::vector<Backups::Backup> &backups,
                                           Settings &settings)
{
    fill(backups);
    SpinBox_BackupCount->setValue(settings.BackupCount);
    SpinBox_RecoveryInterval->setValue(settings.RecoveryInterval);
    const int result = exec();
    // Only a rejection leaves the settings untouched; OK and "Öffnen" both store the edited
    // values.
    if (result == QDialog::Rejected)
        return std::nullopt;
    settings.BackupCount = SpinBox_BackupCount->value();
    settings.RecoveryInterval = SpinBox_RecoveryInterval->value();
    // OK yields no backup even when a row is current.
    return result == kOpenBackup ? chosenBackup() : std::nullopt;
}

void BackupsWindow::fill(const std::vector<Backups::Backup> &backups)
{
    ListView_Backups->clear();
    Label_Backups->setText(backups.empty()
                               ? QStringLiteral("Noch keine Sicherungskopien vorhanden. Sie "
                                                "entstehen, wenn eine Datei überschrieben wird.")
                               : QStringLiteral("&Vor dem Speichern aufbewahrte Dateien:"));
    // Formats the time with the default locale: day, month and four-digit year, then 24-hour time
    // with seconds.
    const QLocale locale;
    QList<QTreeWidgetItem *> rows;
    for (const Backups::Backup &backup : backups) {
        auto *row = new QTreeWidgetItem(
            {QDir::toNativeSeparators(backup.fileName),
             locale.toString(backup.taken, QStringLiteral("dd.MM.yyyy HH:mm:ss")),
             FormatFileSize(backup.size)});
        row->setData(0, kPathRole, backup.path);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    // Rows keep the order of backups; nothing is sorted here.
    ListView_Backups->addTopLevelItems(rows);
    ListView_Backups->resizeColumnToContents(1);
    ListView_Backups->resizeColumnToContents(2);
    // Making the first row current fires currentItemChanged, which enables "Öffnen".
    if (!rows.isEmpty())
        ListView_Backups->setCurrentItem(rows.first());
    // Sets the button for the empty list too, where no row becomes current.
    Button_Open->setEnabled(chosenBackup().has_value());
}

std::optional<QString> BackupsWindow::chosenBackup() const
{
    const QTreeWidgetItem *row = ListView_Backups->currentItem();
    // No current row, as after filling from an empty list, means there is nothing to open.
    if (!row)
        return std::nullopt;
    return row->data(0, kPathRole).toString();
}

} // namespace lexora
