/*
 * Builds the sample databases the benchmarks open, the same on every run. Each fill first loads
 * the default database's templates into the given database. It then adds generated items in a
 * fixed tree of keys and sub-keys, or random included files, all drawn from a generator with a
 * fixed seed. The writers save the filled database, encrypted only when a password is given.
 */
#include "support/sample_databases.h"

#include "database/default_database.h"
#include "database/file_format.h"
#include "support/error.h"
#include "support/progress.h"
#include "support/user_prompt.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <array>

namespace lexora::bench {
namespace {

// Answers nothing: the default database asks for nothing.
class SilentPrompt : public UserPrompt {
public:
    // A message would end the fill with an Error carrying its text instead of going by unseen;
    // questions are cancelled and a password request gets empty bytes.
    void message(Icon, const QString &, const QString &text) override { throw Error(Error::Kind::InvalidInput, text); }
    Answer question(const QString &, const QString &, Buttons, Icon) override { return Answer::Cancel; }
    QByteArray password(const QString &, const QString &) override { return {}; }
};

// The default database is written to a temporary folder and only its HTML and CSS templates and
// its defaults and tray are loaded; the items made afterwards take db.DefaultHTMLTemplate and
// db.DefaultCSSTemplate from that load.
void loadDefaultTemplates(Database &db)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Default.lxd"));
    WriteDefaultDatabase(file);
    SilentPrompt prompt;
    NoProgress progress;
    LoadDatabase(db, file, lpHTMLTemplates | lpCSSTemplates | lpDefaultsAndTray, prompt, progress);
}

constexpr std::array<const char *, 24> kWords = {
    "Datenbank", "Eintrag", "Vorlage", "Schleife", "Funktion", "Variable", "Fenster", "Tabelle",
    "Zeiger", "Speicher", "Datei", "Ordner", "Liste", "Suche", "Ergebnis", "Abfrage",
    "Klasse", "Objekt", "Methode", "Parameter", "R\xFC" "ckgabe", "Fehler", "Ausnahme", "Text",
};

Text word(QRandomGenerator &random)
{
    // bounded(24) yields 0 to 23, so every index is in the array.
    return Text(kWords[random.bounded(int(kWords.size()))]);
}

// About size bytes of simple HTML made of words.
Text codeOf(QRandomGenerator &random, int size, bool umlaut)
{
    Text code;
    code.reserve(size + 32);
    code += "<p>";
    // Words are added until the text reaches size - 4 bytes, so the last word can run past it;
    // reserving 32 extra bytes covers that, and left(size) cuts the result to at most size bytes,
    // so the closing tag stays only when the text ended short enough.
    while (code.size() < size - 4) {
        code += word(random);
        // About one separator in 12 closes the paragraph with CRLF and opens a new one.
        code += random.bounded(12) == 0 ? "</p>\r\n<p>" : " ";
    }
    if (umlaut)
        code += "\xE4";
    code += "</p>";
    return code.left(size);
}

} // namespace

void fillItemDatabase(Database &db, int itemCount, int codeSize)
{
    loadDefaultTemplates(db);
    QRandomGenerator random(20240601);
    // Keys of 20 sub-keys of 100 items each.
    constexpr int kPerSubKey = 100;
    constexpr int kSubKeys = 20;
    Node *key = nullptr;
    Node *subKey = nullptr;
    for (int i = 0; i < itemCount; ++i) {
        // A new top-level key every 2,000 items and a new sub-key every 100: item 4,100 starts
        // sub-key 41 under key 2.
        if (i % (kPerSubKey * kSubKeys) == 0)
            key = db.topLevel().appendChild("Schl\xFC" "ssel " + Text::number(i / (kPerSubKey * kSubKeys)));
        if (i % kPerSubKey == 0)
            subKey = key->appendChild(word(random) + " " + Text::number(i / kPerSubKey));
        Node *node = subKey->appendChild(word(random) + " " + word(random) + " " + Text::number(i));
        auto item = std::make_unique<TTipItem>();
        // Every tenth item gets the extra non-ASCII byte.
        item->Code = codeOf(random, codeSize, i % 10 == 0);
        // Created cycles through 1,500 values, and Modified lies 0 to 29 after it; two items in
        // three are created by Anna, those with i divisible by 3 by Bernd.
        item->Created = 44000 + i % 1500;
        item->Modified = item->Created + i % 30;
        item->CreatedBy = i % 3 ? "Anna" : "Bernd";
        item->ModifiedBy = "Anna";
        item->HTMLTemplate = db.DefaultHTMLTemplate;
        item->CSSTemplate = db.DefaultCSSTemplate;
        item->AutoFormat = i % 2 == 0;
        node->setItem(std::move(item));
    }
}

void fillIncludedFilesDatabase(Database &db, qint64 totalBytes)
{
    loadDefaultTemplates(db);
    Node *node = db.topLevel().appendChild("Dateien");
    node->setItem(std::make_unique<TTipItem>(TTipItem{"<p>Dateien</p>", 45000, 45000,
                                                      "Anna", "Anna", db.DefaultHTMLTemplate,
                                                      db.DefaultCSSTemplate, true}));
    constexpr qint64 kFileSize = 16 << 20;
    QRandomGenerator random(4711);
    // Files of 16 MiB until totalBytes is reached, the last one shorter: 40 MiB gives two full
    // files and one of 8 MiB, and 0 gives none.
    for (int n = 0; qint64(n) * kFileSize < totalBytes; ++n) {
        const qint64 size = std::min(kFileSize, totalBytes - qint64(n) * kFileSize);
        // The whole block is filled in 32-bit words before it is cut to size, so the count handed
        // to fillRange is always whole.
        QByteArray block(kFileSize, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        block.truncate(size);
        db.IncludedFiles.push_back(
            std::make_unique<TInclFile>(TInclFile{"Bild" + Text::number(n) + ".bin", std::move(block)}));
    }
}

void writeDatabase(Database &db, const QString &fileName, const QByteArray &password)
{
    // An empty password saves the database unencrypted.
    db.Encrypted = !password.isEmpty();
    db.Password = password;
    NoProgress progress;
    SaveDatabase(db, fileName, false, progress);
}

void writeItemDatabase(const QString &fileName, const QByteArray &password, int itemCount, int codeSize)
{
    Database db;
    fillItemDatabase(db, itemCount, codeSize);
    writeDatabase(db, fileName, password);
}

void writeIncludedFilesDatabase(const QString &fileName, const QByteArray &password, qint64 totalBytes)
{
    QTemporaryDir dir;
    Database db;
    // The included files live in a temporary folder that is removed when the function returns,
    // after the save.
    db.IncludedFilesFolder = dir.path() + QLatin1Char('/');
    fillIncludedFilesDatabase(db, totalBytes);
    writeDatabase(db, fileName, password);
}

} // namespace lexora::bench
