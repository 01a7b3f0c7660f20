// Fuzz target of the strong container's reader. An input that begins like a container is loaded
// as the file itself (header, key check, chunks, of either version); any other input is taken as
// the plain database bytes, wrapped into an intact container with the fuzz password (in turn
// with either chunk cipher) and loaded, so that damaged content behind valid encryption is read
// too. Each is loaded whole and merged into what that
// load left. Nothing may crash, hang or raise a sanitizer report, and a refused or damaged
// container must leave the database as it was.
#include "seeds.h"

#include "database/file_format.h"
#include "database/strong_container.h"
#include "support/error.h"
#include "support/progress.h"
#include "support/user_prompt.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class FuzzPrompt : public lexora::UserPrompt {
public:
    void message(Icon, const QString &, const QString &) override {}
    Answer question(const QString &, const QString &, Buttons, Icon) override { return Answer::Cancel; }
    QByteArray password(const QString &, const QString &) override { return lexora::fuzz::kPassword; }
};

const QTemporaryDir &workDir()
{
    static const QTemporaryDir dir;
    return dir;
}

// Whether the input is a container whose header names a costlier key derivation than the cheap
// one that the program would still pay without asking. That cost is spent in libsodium alone and
// ends in the key check's refusal, which a changed salt reaches just as well; skipping such
// inputs keeps the run in the program's own code.
bool derivesAtLength(QByteArrayView input)
{
    QBuffer buffer;
    buffer.setData(input.toByteArray());
    buffer.open(QIODevice::ReadOnly);
    const std::optional<lexora::StrongHeader> header = lexora::StrongHeader::read(buffer);
    const lexora::KdfParams own = lexora::KdfParams::calibrated();
    return header && header->kdf != lexora::fuzz::kCheapKdf && header->kdf.opsLimit <= 4 * own.opsLimit
           && header->kdf.memLimitKiB <= 4 * own.memLimitKiB;
}

bool writeInput(const QString &fileName, const std::uint8_t *data, std::size_t size)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArrayView input(data, qsizetype(size));
    if (lexora::strong::isContainer(input))
        return !derivesAtLength(input) && file.write(input.data(), input.size()) == input.size();
    static const auto key =
        lexora::StrongKey::derive(lexora::SecretBytes(lexora::fuzz::kPassword), lexora::fuzz::kCheapKdf);
    lexora::StrongWriter container(file, key, 64,
                                   size % 2 ? lexora::ChunkCipher::Kind::Aes256Gcm
                                            : lexora::ChunkCipher::Kind::XChaCha20Poly1305);
    return container.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
           && container.write(input.data(), input.size()) == input.size() && container.finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString fileName = workDir().filePath(QStringLiteral("input.lxd"));
    if (!writeInput(fileName, data, size))
        return 0;
    lexora::Database db;
    db.IncludedFilesFolder = workDir().filePath(QStringLiteral("files/"));
    QDir().mkpath(db.IncludedFilesFolder);
    FuzzPrompt prompt;
    lexora::NoProgress progress;
    for (lexora::LoadParts parts :
         {lexora::lpAll, lexora::LoadParts(lexora::lpHTMLTemplates | lexora::lpNewEntries
                                            | lexora::lpExistingEntries | lexora::lpIncludedFiles)}) {
        const std::size_t before = db.topLevel().children().size() + db.IncludedFiles.size()
                                   + db.HTMLTemplates.size();
        try {
            lexora::LoadDatabase(db, fileName, parts, prompt, progress);
        } catch (const lexora::Error &e) {
            // A refused container keeps nothing of itself; intact encryption around damaged
            // content is an ordinary damaged database.
            if (e.kind() == lexora::Error::Kind::Tampered
                && db.topLevel().children().size() + db.IncludedFiles.size() + db.HTMLTemplates.size() != before)
                std::abort();
        }
    }
    return 0;
}
