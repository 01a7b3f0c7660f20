// lexora-cli resave IN OUT: loads a database and saves it again, with its own encryption or the
// one --encrypt names.
#include "cli_document.h"
#include "verbs.h"

#include "support/error.h"

#include <optional>

namespace lexora::cli {
namespace {

// A default-constructed value means no encryption.
struct Encryption {
    bool on = false;
    EncryptionMode mode = EncryptionMode::Compatible;
};

// An empty value means the option was not given: nullopt keeps the database's own encryption,
// while "none" returns encryption switched off.
std::optional<Encryption> parseEncryption(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    if (value == QLatin1String("none"))
        return Encryption{};
    if (value == QLatin1String("compatible"))
        return Encryption{true, EncryptionMode::Compatible};
    if (value == QLatin1String("strong"))
        return Encryption{true, EncryptionMode::Strong};
    throw Error(Error::Kind::InvalidInput, QStringLiteral("Unbekannte Verschlüsselung \"%1\": erlaubt sind strong, "
                               "compatible und none.").arg(value));
}

int runResave(const QStringList &arguments)
{
    QStringList args = arguments;
    const DocumentOptions options = takeDocumentOptions(args);
    const std::optional<Encryption> encryption =
        parseEncryption(takeOption(args, QStringLiteral("--encrypt")));
    requireArguments(args, 2, QStringLiteral("resave IN OUT [--encrypt strong|compatible|none] "
                                             "[--password-file DATEI]"));
    CliDocument opened(options);
    opened.open(args.at(0));
    if (encryption) {
        // An encrypted database keeps its password; a plain one asks for the new one.
        SecretBytes password = opened.db().Password;
        // A prompt is shown only when encryption is switched on and no password is stored; with
        // --password-file the prompt reads the file instead of the terminal.
        if (encryption->on && password.isEmpty())
            password = SecretBytes::taking(opened.prompt().password(
                QStringLiteral("Passwort"),
                QStringLiteral("Geben Sie das Passwort ein, mit dem die Datei \"%1\" verschlüsselt "
                               "werden soll.").arg(args.at(1))));
        // The password can still be empty, for example when the terminal input ends before a line
        // is read.
        if (encryption->on && password.isEmpty())
            throw Error(Error::Kind::InvalidInput, QStringLiteral("Ohne Passwort kann die Datei nicht verschlüsselt werden."));
        // Switching encryption off passes an empty password, so the stored one is dropped.
        opened.document().setEncryption(encryption->on, encryption->mode,
                                        encryption->on ? password : SecretBytes());
        // TerminalPrompt prints this warning to stderr; it does not stop the save.
        if (encryption->on && encryption->mode == EncryptionMode::Compatible)
            opened.prompt().message(
                UserPrompt::Icon::Warning, QStringLiteral("Warnung"),
                QStringLiteral("Die kompatible Verschlüsselung schützt nur vor einem flüchtigen "
                               "Blick: Wer die Datei \"%1\" hat, kann sie ohne das Passwort lesen. "
                               "Verwenden Sie \"--encrypt strong\", um sie wirklich zu schützen.")
                    .arg(args.at(1)));
    }
    // save applies CliDocument's overwrite checks, so OUT may be the same file as IN.
    opened.save(args.at(1));
    return 0;
}

} // namespace

LEXORA_CLI_VERB("resave", "IN OUT [--encrypt strong|compatible|none] [--password-file FILE]",
                runResave)

} // namespace lexora::cli
