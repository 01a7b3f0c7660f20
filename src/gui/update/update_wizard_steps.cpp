// The update wizard's steps: check, download, installation, settings page, closing.
#include "update/update_wizard.h"

#include "support/error.h"
#include "support/user_prompt.h"
#include "text/date_value.h"
#include "update/download_progress.h"
#include "update/install_preparation.h"
#include "update/script_run.h"
#include "update/step_list.h"
#include "update/update_folder.h"
#include "update/update_server.h"
#include "update/update_settings.h"
#include "update/wizard_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryFile>

namespace lexora {

namespace {

// Caps the update description download at 1 << 20 = 1,048,576 bytes; Button_CheckClick passes it
// to m_http->start as the limit for that transfer.
constexpr qint64 kMaxDescriptionBytes = 1 << 20;
// Caps the archive download at 1,073,741,824 bytes; the 1 is widened to qint64 before the shift,
// so the value is computed as a 64-bit number.
constexpr qint64 kMaxArchiveBytes = qint64(1) << 30;

// The values are the indices of the pages in Pages and of the titles in
// wizard_texts::stepTitles(), so their order must match both. Button_NextClick moves on by adding
// 1, and done() tests against Completion, so the order of the steps matters as well. SettingsPage
// is never reached that way: Button_SettingsClick shows it directly and sets its own title.
enum Step { Welcome, Check, Result, Download, Install, Completion, SettingsPage };

QString noUpdateText()
{
    return QStringLiteral(
        "Es stehen keine neuen Updates zur Verfügung. Klicken Sie auf \"Beenden\", "
        "um den Assistenten zu verlassen.");
}

// The %1 receives the change list that changeList builds from the description's news and the
// program's date.
QString updateFoundText(const QString &changes)
{
    return QStringLiteral("Es stehen neue Updates zum Download bereit.\n\n"
                          "Die Updates beheben folgende Probleme bzw. stellen folgende neue "
                          "Funktionen zur Verfügung:\n%1\n\n"
                          "Klicken Sie auf \"Weiter\", um die Updates jetzt herunterzuladen.")
        .arg(changes);
}

// Shown after a failed or cancelled download; its "Erneut versuchen" matches the label
// downloadFinished then puts on CancelDownload.
QString downloadCutOffText()
{
    return QStringLiteral(
        "Der Download wurde nicht vollendet.\n\n"
        "Klicken Sie auf \"Erneut versuchen\", um den Download erneut zu starten.\n"
        "Klicken Sie auf \"Abbrechen\", um den Assistenten zu beenden.");
}

QString downloadCompleteText()
{
    return QStringLiteral("Die Update-Dateien wurden erfolgreich heruntergeladen. Klicken Sie auf "
                          "\"Weiter\", um die Updates zu installieren.");
}

QString archiveMissingText()
{
    return QStringLiteral("Die Installationsdateien wurden nicht gefunden. Klicken Sie auf "
                          "\"Abbrechen\" und versuchen Sie es später noch einmal.");
}

// Takes the current style's standard icon at 32 by 32; prepareInstallation uses it to replace the
// install page's icon.
QPixmap systemIcon(QStyle::StandardPixmap icon)
{
    return QApplication::style()->standardIcon(icon).pixmap(32, 32);
}

} // namespace

// FormShow resets every flag and page before exec(), so a wizard that is shown a second time
// starts again on the Welcome step.
void UpdateWizard::showFor(const UpdateJob &job)
{
    FormShow(job);
    exec();
}

void UpdateWizard::FormShow(const UpdateJob &job)
{
    m_job = job;
    // m_server stays empty when the stored server gives no URL; Button_CheckClick then only shows
    // the no-connection message.
    m_server = updateServerUrl(UpdateSettings(m_job.settingsFile).updateServer());
    QFont bold = PerCent->font();
    bold.setBold(true);
    PerCent->setFont(bold);
    // Centres the dialog on the parent's screen, or on the primary screen when there is no parent;
    // nothing moves when neither gives a screen.
    const QScreen *screen =
        parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    if (screen)
        move(screen->geometry().center() - rect().center());

    WizardStep = Welcome;
    Notebook_StdButtons->setCurrentIndex(0);
    Button_Settings->setVisible(true);
    Button_Next->setEnabled(true);
    Button_Cancel->setEnabled(true);
    Button_Next->setText(wizard_texts::next());
    Button_Next->setDefault(true);
    Button_Check->setEnabled(true);
    // Every flag that later steps set is cleared here, so nothing carries over from an earlier
    // showing.
    m_installPrepared = UpdatesAvailable = CancelRequested = DownloadAborted = false;
    m_leftWithoutUpdate = m_endRequested = m_closeWhenStopped = m_settingsShowing = false;
    // What an earlier showing of this run changed on the pages starts afresh as well.
    CancelDownload->setVisible(true);
    Label3->setText(wizard_texts::installReady());
    // prepareInstallation may have put the critical icon here; the icon from Image_Icon1 restores
    // the normal look.
    Image_Icon2->setPixmap(Image_Icon1->pixmap());
    showStep();
    Button_Next->setFocus();
}

// Switches the page, the title and the process display together; the page index and the title
// index are both the step number.
void UpdateWizard::showStep()
{
    Pages->setCurrentIndex(WizardStep);
    Panel_Title->setText(wizard_texts::stepTitles().value(WizardStep));
    PaintBox_Process->setCurrent(WizardStep);
}

void UpdateWizard::Button_NextClick()
{
    // WizardStep advances before the switch, and the switch works on the old step s. In the
    // default branch, done() therefore already sees the step after Completion and asks for the
    // program to end.
    const int s = WizardStep;
    WizardStep = s + 1;
    switch (s) {
    case Welcome:
        Button_Next->setEnabled(false); // the check page has its own button
        break;
    case Check:
        if (UpdatesAvailable) {
            Label_CheckResult->setText(
                updateFoundText(changeList(m_description.news, m_job.programDate)));
        } else {
            Button_Next->setText(wizard_texts::finish());
            Button_Cancel->setEnabled(false);
            Label_CheckResult->setText(noUpdateText());
        }
        Button_Next->setEnabled(true);
        break;
    case Result:
        // No update: the button now reads "Beenden". m_leftWithoutUpdate makes FormDestroy store
        // the next due date. WizardStep is Download at this point, below Completion, so closing
        // here does not end the program.
        if (!UpdatesAvailable) {
            m_leftWithoutUpdate = true;
            done(Accepted);
            return;
        }
        // Each new download, the first or a retry through CancelDownloadClick, starts with an
        // empty bar.
        Status->setValue(0);
        break;
    case Download:
        break;
    case Install:
        prepareInstallation();
        // When preparation fails, prepareInstallation has set WizardStep back to Install, so the
        // page stays where it is.
        if (!m_installPrepared)
            return;
        break;
    default:
        done(Accepted);
        return;
    }
    // checkFinished can get here while the settings page is open; the page is then left in place,
    // and leaveSettings shows the current step later. The process display still moves on at once.
    if (!m_settingsShowing)
        showStep();
    PaintBox_Process->setCurrent(WizardStep);
    // The download starts as soon as the Download step is entered, whether from Next or from a
    // retry.
    if (WizardStep == Download && UpdatesAvailable)
        startDownload();
}

// Nothing is marked as running until the server, the network, the private folder and the temporary
// file have all been checked. Each failure leaves the check button enabled, so the user can try
// again.
void UpdateWizard::Button_CheckClick()
{
    if (!m_server || !HttpDownload::networkMayBeUp())
        return showNoConnection();
    try {
        TempFolder = privateUpdateFolder();
    } catch (const Error &e) {
        return showError(e.message());
    }
    // QTemporaryFile fills in the trailing XXXXXX itself. A new check replaces the object that
    // held the previous description.
    m_descriptionFile = std::make_unique<QTemporaryFile>(TempFolder + QStringLiteral("$QZXXXXXX"));
    if (!m_descriptionFile->open())
        return showError(QStringLiteral("Im Ordner „%1“ kann keine Datei angelegt werden: %2")
                             .arg(TempFolder, m_descriptionFile->errorString()));
    UpdatesAvailable = true;
    // m_checkRunning lets downloadStarted and downloadProgress ignore signals from the description
    // transfer, because the same m_http object carries both transfers.
    m_checkRunning = true;
    Button_Check->setEnabled(false);
    m_http->start(descriptionUrl(*m_server), m_descriptionFile.get(), kMaxDescriptionBytes);
}

// Runs when the description transfer ends. It re-enables the check button and closes the dialog if
// a close was requested meanwhile. Any outcome other than Complete counts as no connection. A
// complete one is parsed and moves the wizard on to Result.
void UpdateWizard::checkFinished(HttpDownload::Outcome outcome)
{
    m_checkRunning = false;
    Button_Check->setEnabled(true);
    if (m_closeWhenStopped)
        return done(Rejected);
    if (outcome != HttpDownload::Outcome::Complete) {
        UpdatesAvailable = false;
        return showNoConnection();
    }
    // The download left the file position at the end; reading starts again from the first byte.
    m_descriptionFile->seek(0);
    m_description = readUpdateDescription(m_descriptionFile->readAll(), m_job.programName, today());
    UpdatesAvailable = updateAvailable(m_description, m_job.programDate);
    // Advances from Check to Result exactly as the Next button would, and writes the result text
    // for the outcome.
    Button_NextClick();
}

// The archive is written into TempFolder under the job's zip file name. If that file cannot be
// opened, its error is left in StatusLabel and the path for a failed transfer runs, so the page
// offers a retry.
void UpdateWizard::startDownload()
{
    Button_Next->setEnabled(false);
    CancelDownload->setText(wizard_texts::cancelDownload());
    CancelDownload->setVisible(true);
    Label_Download->setText(wizard_texts::downloading());
    // A range of 0..1 shows an empty bar rather than a busy indicator until downloadStarted
    // reports the real size.
    Status->setRange(0, 1);
    Status->setValue(0);
    PerCent->clear();
    StatusLabel->clear();
    TimeLeft->clear();
    m_archive.setFileName(TempFolder + m_job.zipFileName);
    if (!m_archive.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        StatusLabel->setText(m_archive.errorString());
        return downloadFinished(HttpDownload::Outcome::Failed);
    }
    // The timer is measured from here; downloadTimeLeft uses its elapsed time for the estimate.
    m_downloadStart.start();
    DownloadRunning = true;
    m_http->start(archiveUrl(*m_server, m_description.file), &m_archive, kMaxArchiveBytes);
}

void UpdateWizard::downloadStarted(qint64 total)
{
    if (m_checkRunning)
        return;
    // Without an announced size there is nothing to measure progress against.
    Status->setRange(0, int(std::max<qint64>(1, total)));
}

// Without a known total there is no percentage or time left to compute, so the labels keep their
// last text.
void UpdateWizard::downloadProgress(qint64 received, qint64 total)
{
    if (m_checkRunning || total <= 0)
        return;
    Status->setValue(int(received));
    PerCent->setText(downloadPercent(received, total));
    StatusLabel->setText(downloadStatus(received, total));
    TimeLeft->setText(downloadTimeLeft(received, total, m_downloadStart.elapsed()));
}

// Runs when the archive transfer ends, successfully or not. A non-Complete outcome marks the
// download aborted and deletes the file. A pending close is carried out before the page is
// updated. Otherwise the page offers either a retry or the Next button.
void UpdateWizard::downloadFinished(HttpDownload::Outcome outcome)
{
    m_archive.close();
    DownloadRunning = false;
    if (outcome != HttpDownload::Outcome::Complete) {
        DownloadAborted = true;
        // A partial archive must never be taken for a whole one.
        QFile::remove(m_archive.fileName());
        // The transfer's error text is shown only for Failed and only when there is one. Otherwise
        // StatusLabel keeps what was there, such as the open error from startDownload.
        if (outcome == HttpDownload::Outcome::Failed && !m_http->errorText().isEmpty())
            StatusLabel->setText(m_http->errorText());
        TimeLeft->clear();
    }
    if (m_closeWhenStopped)
        return done(Rejected);
    Label_Download->setText(DownloadAborted ? downloadCutOffText() : downloadCompleteText());
    if (DownloadAborted) {
        CancelDownload->setText(wizard_texts::retryDownload());
    } else {
        CancelDownload->setVisible(false);
        Button_Next->setEnabled(true);
        Button_Next->setFocus();
    }
}

// Only an explicit Yes confirms; any other answer lets the download go on.
bool UpdateWizard::confirmCancelDownload()
{
    return m_prompt.question(QStringLiteral("Lexora"),
                             QStringLiteral("Soll der Download wirklich abgebrochen werden?"),
                             UserPrompt::Buttons::YesNo)
           == UserPrompt::Answer::Yes;
}

// One button with two roles. While a download runs, it cancels after confirmation. Afterwards it
// retries: the step is set back to Result, and the Next logic advances to Download, resets the bar
// and starts again.
void UpdateWizard::CancelDownloadClick()
{
    if (DownloadRunning) {
        if (confirmCancelDownload()) {
            CancelRequested = true;
            m_http->cancel();
        }
        return;
    }
    WizardStep = Result;
    DownloadAborted = CancelRequested = false;
    Button_NextClick();
}

// A running transfer, whether check or download, is cancelled first. The dialog closes only when
// checkFinished or downloadFinished sees m_closeWhenStopped. The files that the transfer writes
// into are members of the wizard.
void UpdateWizard::Button_CancelClick()
{
    if (DownloadRunning && !confirmCancelDownload())
        return;
    if (m_http->running()) {
        CancelRequested = true;
        m_closeWhenStopped = true;
        m_http->cancel();
        return;
    }
    done(Rejected);
}

// QDialog calls reject() for the Escape key. On the settings page, Escape leaves that page without
// saving.
void UpdateWizard::reject()
{
    // Escape: the cancel button of the button page that is showing, when it is enabled.
    if (m_settingsShowing)
        leaveSettings();
    else if (Button_Cancel->isEnabled())
        Button_CancelClick();
}

// Closing the window takes the same path as the cancel button, including the confirmation during a
// download and the wait for a running transfer.
void UpdateWizard::closeEvent(QCloseEvent *event)
{
    event->ignore();
    Button_CancelClick();
}

// WizardStep reaches Completion only after a successful preparation. From then on, Beenden and any
// other way of closing both set m_endRequested.
void UpdateWizard::done(int result)
{
    // Closing the last step, by "Beenden" or otherwise, ends the program.
    if (WizardStep >= Completion)
        m_endRequested = true;
    QDialog::done(result);
}

// Builds the paths from the program file's folder (with a trailing slash), TempFolder and the
// program file. result starts as ArchiveMissing, so after an exception the error message is shown
// and the page also shows the missing-files text. A result that is neither Prepared nor
// ArchiveMissing keeps the label but gets the critical icon.
void UpdateWizard::prepareInstallation()
{
    const BatchPaths paths{QFileInfo(m_job.programFile).absolutePath() + u'/', TempFolder,
                           m_job.programFile};
    InstallPreparation result = InstallPreparation::ArchiveMissing;
    try {
        result =
            lexora::prepareInstallation(paths, m_job.zipFileName, CheckBox_Restart->isChecked());
    } catch (const Error &e) {
        showError(e.message());
    }
    if (result == InstallPreparation::Prepared) {
        m_installPrepared = true;
        Button_Next->setText(wizard_texts::finish());
        // Past this point there is nothing to cancel; only Beenden remains.
        Button_Cancel->setEnabled(false);
        return;
    }
    // The wizard stays on this step: closing it now must not end the program.
    WizardStep = Install;
    if (result == InstallPreparation::ArchiveMissing)
        Label3->setText(archiveMissingText());
    Image_Icon2->setPixmap(systemIcon(QStyle::SP_MessageBoxCritical));
    // With Next disabled, the user can only leave by cancelling, which does not end the program.
    Button_Next->setEnabled(false);
}

// Fills the settings page from the stored values. It changes the title, the button page and the
// visible page, but not WizardStep; leaveSettings returns to the step.
void UpdateWizard::Button_SettingsClick()
{
    const UpdateSettings store(m_job.settingsFile);
    (store.noUpdate() ? RadioButton_NoAutoUpdt : RadioButton_AutoUpdt)->setChecked(true);
    // 28 days is used when no interval is stored.
    SpinEdit_AutoUpdt->setValue(store.updateInterval().value_or(28));
    // Called directly, so that the interval controls match the radio button just set, whatever
    // signal the slot is connected to.
    RadioButton_AutoUpdtClick();
    const std::optional<QUrl> server = updateServerUrl(store.updateServer());
    // The plain-HTTP warning appears only for a server that gives a URL and uses unencrypted HTTP.
    Label_PlainHttp->setVisible(server && isPlainHttp(*server));
    if (server)
        Label_PlainHttp->setText(
            QStringLiteral("Hinweis: Der Update-Server „%1“ wird über unverschlüsseltes HTTP "
                           "erreicht. Wer die Verbindung mitlesen oder verändern kann, kann Ihnen "
                           "ein falsches Update unterschieben. Tragen Sie „https://“ ein, wenn der "
                           "Server es anbietet.")
                .arg(server->toString()));
    m_settingsShowing = true;
    Button_Settings->setVisible(false);
    Panel_Title->setText(wizard_texts::settingsTitle());
    Notebook_StdButtons->setCurrentIndex(1);
    Pages->setCurrentIndex(SettingsPage);
    Button_SettingsSave->setDefault(true);
}

void UpdateWizard::RadioButton_AutoUpdtClick()
{
    const bool interval = RadioButton_AutoUpdt->isChecked();
    Label_AutoUpdt1->setEnabled(interval);
    SpinEdit_AutoUpdt->setEnabled(interval);
    Label_AutoUpdt2->setEnabled(interval);
}

// Choosing never removes the stored interval and sets the no-update flag. Otherwise the spin box's
// value is stored. If saving fails, the error is shown and the settings page stays open.
void UpdateWizard::Button_SettingsSaveClick()
{
    UpdateSettings store(m_job.settingsFile);
    const bool never = RadioButton_NoAutoUpdt->isChecked();
    if (never)
        store.removeUpdateInterval();
    else
        store.setUpdateInterval(SpinEdit_AutoUpdt->value());
    store.setNoUpdate(never);
    try {
        store.save();
    } catch (const Error &e) {
        return showError(e.message());
    }
    leaveSettings();
}

// showStep restores the page and title of the current step, which may have changed while the
// settings were open.
void UpdateWizard::leaveSettings()
{
    m_settingsShowing = false;
    showStep();
    Notebook_StdButtons->setCurrentIndex(0);
    Button_Settings->setVisible(true);
    Button_Next->setDefault(true);
}

void UpdateWizard::showNoConnection()
{
    m_prompt.message(UserPrompt::Icon::Warning, QStringLiteral("Internetverbindung erforderlich"),
                     QStringLiteral("Es besteht keine Internetverbindung."));
}

void UpdateWizard::showError(const QString &text)
{
    m_prompt.message(UserPrompt::Icon::Error, QStringLiteral("Lexora"), text);
}

void UpdateWizard::FormDestroy()
{
    m_descriptionFile.reset();
    if (m_job.settingsFile.isEmpty())
        return;
    if (m_installPrepared || m_leftWithoutUpdate) {
        UpdateSettings store(m_job.settingsFile);
        store.setDueDate(nextDueDate(today(), store.updateInterval()));
        try {
            store.save();
        } catch (const Error &e) {
            showError(e.message());
        }
    }
    const QString script = TempFolder + QStringLiteral("Update.bat");
    if (m_installPrepared && QFile::exists(script) && !runScriptAfterExit(script))
        showError(QStringLiteral("Das Installationsskript konnte nicht gestartet werden."));
}

} // namespace lexora
