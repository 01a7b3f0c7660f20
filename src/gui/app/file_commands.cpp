/*
 * Puts the user's side around the document's open, new and save operations: the question about
 * unsaved changes, file dialogs, the template choice, and a message for each Error thrown. run is
 * the one place where an Error is caught and shown; every command goes through it. openWith leads
 * a refused open on to New. The template and encryption windows are made on first use with
 * m_parent as their Qt parent.
 */
#include "app/file_commands.h"

#include "dialogs/encryption_window.h"
#include "dialogs/template_choice_window.h"
#include "document/document.h"
#include "settings/settings.h"
#include "support/error.h"
#include "support/file_dialogs.h"
#include "support/user_prompt.h"

namespace lexora {

FileCommands::FileCommands(Document &document, Settings &settings, UserPrompt &prompt,
                           FileDialogs &dialogs, QString templatesFolder, QWidget *parent)
    : QObject(parent),
      m_document(document),
      m_settings(settings),
      m_prompt(prompt),
      m_dialogs(dialogs),
      m_templatesFolder(std::move(templatesFolder)),
      m_parent(parent)
{
}

FileCommands::~FileCommands() = default;

bool FileCommands::run(const std::function<void()> &command)
{
    // Only Error is caught; any other exception passes on to the caller.
    try {
        command();
        return true;
    } catch (const Error &e) {
        m_prompt.message(UserPrompt::Icon::Error, QStringLiteral("Lexora"), e.message());
        return false;
    }
}

std::optional<QString> FileCommands::chooseSaveFile()
{
    return m_dialogs.saveDatabase(m_parent);
}

TemplateChoiceWindow &FileCommands::form5()
{
    // Made with m_parent as parent, so Qt deletes it with the parent; the default destructor does
    // not.
    if (!m_form5)
        m_form5 = new TemplateChoiceWindow(m_parent);
    return *m_form5;
}

bool FileCommands::ConfirmSaveChanges()
{
    // No when the save failed and was reported, or when the document's answer is not to go on.
    bool mayGoOn = false;
    return run([&] { mayGoOn = m_document.confirmSaveChanges([this] { return chooseSaveFile(); }); })
           && mayGoOn;
}

void FileCommands::OpenDatabase(const QString &fileName, bool askForFile)
{
    if (!ConfirmSaveChanges())
        return;
    QString file = fileName;
    if (askForFile) {
        const std::optional<QString> chosen = m_dialogs.openDatabase(m_parent);
        if (!chosen)
            return;
        file = *chosen;
    }
    // Without askForFile, fileName is opened as given.
    openWith([&] { return m_document.open(file); });
}

void FileCommands::openWith(const std::function<Document::OpenResult()> &open)
{
    // Starts as Opened, so an open that threw and was reported does not lead on to New.
    Document::OpenResult result = Document::OpenResult::Opened;
    run([&] { result = open(); });
    // A refused file leaves an empty database; the user chooses what to start from.
    if (result == Document::OpenResult::Refused)
        MenuItem_NewClick();
}

void FileCommands::OpenBackup(const QString &backup)
{
    if (!ConfirmSaveChanges())
        return;
    openWith([&] { return m_document.recover(backup, QString()); });
}

void FileCommands::MenuItem_NewClick()
{
    if (!ConfirmSaveChanges())
        return;
    const std::optional<QString> chosen =
        form5().choose(QStringLiteral("Neue Datenbank"), m_templatesFolder, m_settings.DefTemplate);
    if (!chosen)
        return;
    // An empty choice starts the database from no template file; any other is taken as a name in
    // the templates folder.
    run([&] { m_document.newDatabase(chosen->isEmpty() ? QString() : m_templatesFolder + *chosen); });
}

void FileCommands::MenuItem_SaveClick()
{
    run([this] { m_document.save([this] { return chooseSaveFile(); }); });
}

void FileCommands::MenuItem_SaveAsClick()
{
    // Save As asks for no confirmation first; cancelling the dialog does nothing.
    if (const std::optional<QString> chosen = chooseSaveFile())
        run([&] { m_document.saveAs(*chosen); });
}

void FileCommands::MenuItem_SaveAsTemplateClick()
{
    if (const std::optional<QString> chosen = m_dialogs.saveDatabase(m_parent, m_templatesFolder))
        run([&] { m_document.saveAsTemplate(*chosen, m_templatesFolder); });
}

void FileCommands::MenuItem_LXDTemplatesClick()
{
    if (const std::optional<QString> chosen = form5().choose(
            QStringLiteral("Standard-Vorlage"), m_templatesFolder, m_settings.DefTemplate))
        m_settings.DefTemplate = *chosen;
}

void FileCommands::MenuItem_EncryptionClick()
{
    // Made on first use and kept for later calls, parented to m_parent.
    if (!m_form8)
        m_form8 = new EncryptionWindow(m_parent);
    m_form8->editEncryption(m_document);
}

} // namespace lexora
